// The title and information screens: the product's title box at start-up and on request.
#pragma once
#include <string>
#include <vector>

// Draws the title box (rows 1-11, columns 3-76) and returns after a short pause; key echo is on
// afterwards and the frame attribute current.
void title_screen();
// Draws the information box (rows 0-3, columns 2-77) and waits for any key.
void info_screen();

// The rows of the two boxes as code page 437 bytes (74 and 76 columns).
std::vector<std::string> title_box_rows();
std::vector<std::string> info_box_rows();

// The title and information screens.
#pragma once

void title_screen();
void info_screen();

// What the two printing commands share: writing the chosen block to an open file with every
// write checked, and the red message box with its key.
#pragma once
#include <cstdint>

constexpr const char* kIllegalFileText = "     ILLEGAL FILE NAME !";
constexpr const char* kWriteErrorText = "     CANNOT WRITE FILE !";
constexpr const char* kStackErrorText = "FATAL: Stack Error While Reading Buffer";

// Pops every line of block_stack (the first chosen line first) and writes it to fd as it is.
// After a failed write the remaining lines are popped and freed unwritten; returns false then.
bool write_block(int fd);
// The bytes the block on block_stack takes in a file.
uint64_t block_bytes();
// Pops and frees the block unwritten.
void drop_block();
// The box of bright white on red (blinking on black without colour) over rows 3 to 9, with text
// on row 6; it stays on the screen until the screen is drawn again.
void show_output_box(const char* text);
// Waits for any key; a Ctrl-Break keystroke ends the program.
void wait_output_key();

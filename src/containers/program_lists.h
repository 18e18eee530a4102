// Making the program-wide containers (the main buffer and the two stacks) anew.
#pragma once

// Frees main_buffer, scratch_stack and block_stack when they exist and makes them anew, empty.
void program_lists_reset();

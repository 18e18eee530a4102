// Quit and shutdown.
#pragma once

// 0 when the user went back; otherwise the program ends.
int quit_command();
int save_buffer();
int discard_buffer();

// The browse loop: the one main loop of the program.
#pragma once

[[noreturn]] void browse_loop();

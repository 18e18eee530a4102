// Placeholder terminal platform until the ncurses presenter lands.
#include <unistd.h>
#include <cstdlib>
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/system.h"
// Stands in for the platform's keyboard, screen, clock and process calls with fixed results or no
// action; only standard output and the exit reach the system.
int bios_read_key() { return 0; }
int bios_key_waiting() { return -1; }
bool present_flush() { return true; }
bool present_available() { return true; }
void present_close() {}
void present_suspend() {}
void present_resume() {}
void pause_passes(int64_t) {}
// Two readings always differ by 0, so a loop waiting for this clock to advance would not end.
int64_t clock_micros() { return 0; }
// Nothing is started; -1 is also what run_child in process.cpp returns when execv fails.
int process_run(const std::string&, const std::vector<std::string>&) { return -1; }
void process_exec(const std::string&, const std::vector<std::string>&) {}
void stdout_write(std::string_view t) { if (write(1, t.data(), t.size()) < 0) {} }
void platform_exit(int status) { std::exit(status); }
void platform_install_signals() {}
void platform_ignore_interrupt() {}

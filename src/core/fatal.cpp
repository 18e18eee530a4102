// The fatal-error exit, and the way out when memory runs out where nothing expects it.
#include "core/fatal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/presenter.h"
#include "platform/system.h"

namespace {
// Kept for the way out: freed before the last words are written, so restoring the terminal
// and writing the message find memory even when the program has used up its address space.
constexpr size_t kReserveBytes = size_t{1} << 20;
void* reserve = nullptr;
void (*screen_restore_hook)() = nullptr;

thread_local bool hand_on = false;

void release_reserve() {
  std::free(reserve);
  reserve = nullptr;
}

// An exception that nothing catches: a bad_alloc is the program running out of memory, and
// ends it as every other shortage does; anything else aborts (the crash handler restores the
// terminal).
[[noreturn]] void on_terminate() {
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      fatal_error("Out of String Space");
    } catch (...) {
    }
  }
  std::abort();
}
}  // namespace

void fatal_set_screen_restore(void (*restore)()) { screen_restore_hook = restore; }

void fatal_install_memory_exit() {
  if (!reserve) reserve = std::malloc(kReserveBytes);
  std::set_terminate(on_terminate);
}

FailuresHandedOn::FailuresHandedOn() : was_(hand_on) { hand_on = true; }
FailuresHandedOn::~FailuresHandedOn() { hand_on = was_; }

void fatal_error(std::string_view message) {
  if (hand_on) {
    HandedOnFailure f{};
    const size_t n = std::min(message.size(), sizeof f.message - 1);
    std::memcpy(f.message, message.data(), n);
    throw f;
  }
  release_reserve();
  if (screen_restore_hook) screen_restore_hook();
  present_close();
  stdout_write("ERROR : ");
  stdout_write(message);
  stdout_write("\n");
  platform_exit(1);
}

// Shared bits of the terminal-test tools: argument lookup and the pid file the tests signal.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// The value after the option name, or nullptr when the option is missing.
inline const char* tool_option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

inline bool tool_flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

// Writes the process id to the file named by --pid, so a test can send signals.
inline void tool_write_pid(int argc, char** argv) {
  const char* path = tool_option(argc, argv, "--pid");
  if (!path) return;
  std::string tmp = std::string(path) + ".tmp";
  if (FILE* f = std::fopen(tmp.c_str(), "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
    std::rename(tmp.c_str(), path);
  }
}

// Writes a line to the log named by --log.
inline void tool_log(int argc, char** argv, const std::string& line) {
  const char* path = tool_option(argc, argv, "--log");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

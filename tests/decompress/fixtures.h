// Test support: compressed files made by the system's own tools (gzip, bzip2, xz, zstd, lz4,
// compress), so that the fixtures are what users meet.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "decompress/format.h"

struct PackTool {
  Compression format;
  const char* command;  // reads the text on standard input, writes the compressed file
  const char* name;
  bool checked;  // the format holds a check of the text (a corrupt file can be told)
};
inline const PackTool kPackTools[] = {
    {Compression::kGzip, "gzip -c", "gzip", true},
    {Compression::kBzip2, "bzip2 -c", "bzip2", true},
    {Compression::kXz, "xz -c", "xz", true},
    {Compression::kLzma, "xz --format=lzma -c", "lzma", true},
    {Compression::kZstd, "zstd -q -c", "zstd", true},
    {Compression::kLz4, "lz4 -q -c", "lz4", true},
    {Compression::kLz4, "lz4 -l -q -c", "lz4 legacy", false},
    {Compression::kCompress, "compress -f -c", "compress", false},
};

inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Put in front of a command: the tools are found whatever PATH the test has set.
inline std::string tool_path() { return "PATH=/usr/local/bin:/usr/bin:/bin; "; }

// The text packed by the tool's command into path (false when the tool failed or is missing).
inline bool pack(const PackTool& tool, const std::string& text, const std::string& path) {
  const std::string plain = path + ".plain";
  write_whole(plain, text);
  const std::string cmd =
      tool_path() + std::string(tool.command) + " < '" + plain + "' > '" + path + "'";
  const bool ok = std::system(cmd.c_str()) == 0;
  std::remove(plain.c_str());
  return ok;
}

// Numbered lines "line 1" ... "line n", each ending in a line feed.
inline std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

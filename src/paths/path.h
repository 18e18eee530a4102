// Path: a file specification split into drive, directory, name and extension.
#pragma once
#include <string>
#include <string_view>

struct Path {
  std::string drive;  // always empty on this host
  std::string dir;    // begins with "/" ("/" for the root), or empty
  std::string name;   // the part before the first dot of the last part
  std::string ext;    // the part after that dot, or empty
  std::string last;   // the last part as typed (name and extension whole)
};

Path* path_parse(std::string_view spec);
void path_free(Path* path);

// Finding companion files along PATH, and the current drive.
#pragma once
#include <string>
#include <string_view>

// Looks for name in each PATH entry in turn (entries split on ":", taken as they are, blanks
// included; an empty entry is not searched). Returns 1 when entry + "/" + name exists (dir_out
// then holds that entry), 0 otherwise (dir_out is not touched).
int find_on_path(std::string& dir_out, std::string_view name);
// find_on_path over the given PATH value.
int find_on_path_in(std::string& dir_out, std::string_view name, std::string_view path_value);
// True when something (a file, a directory, a device) exists under the name.
bool file_exists(const std::string& name);
// The current drive: always empty on this host.
std::string current_drive();

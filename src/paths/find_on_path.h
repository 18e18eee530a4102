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
// find_on_path for a program: only absolute entries are searched, since a relative one (".",
// "bin") names a place under the current directory, and programs are never taken from there.
int find_program_on_path(std::string& dir_out, std::string_view name);
int find_program_on_path_in(std::string& dir_out, std::string_view name,
                            std::string_view path_value);
// The directory of the running program, or "" when the system does not say.
std::string program_directory();
// True when something (a file, a directory, a device) exists under the name.
bool file_exists(const std::string& name);
// The current drive: always empty on this host.
std::string current_drive();

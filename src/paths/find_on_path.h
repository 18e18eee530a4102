// Finding companion files along PATH, and the current drive.
#pragma once
#include <string>
#include <string_view>

// 1 when name exists in a PATH entry (dir_out then holds that entry), 0 otherwise.
int find_on_path(std::string& dir_out, std::string_view name);
// The current drive: always empty on this host.
std::string current_drive();

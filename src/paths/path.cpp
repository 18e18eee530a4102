#include "paths/path.h"
Path* path_parse(std::string_view spec) { return new Path{"", "", std::string(spec), "", std::string(spec)}; }
void path_free(Path* path) { delete path; }

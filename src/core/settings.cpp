// The global settings and the program-wide containers.
#include "core/settings.h"

Settings settings;
List* main_buffer = nullptr;
LocalStack* scratch_stack = nullptr;
LocalStack* block_stack = nullptr;

void settings_reset() { settings = Settings{}; }

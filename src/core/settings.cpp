// The global settings and the program-wide stacks.
#include "core/settings.h"

Settings settings;
LocalStack* scratch_stack = nullptr;
LocalStack* block_stack = nullptr;

void settings_reset() { settings = Settings{}; }

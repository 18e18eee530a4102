// The shell command.
#pragma once

void dos_shell();

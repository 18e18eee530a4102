// Print to the printer through the command interpreter.
#pragma once

int print_to_printer();

/*
 * Each menu answers at once without reading a key; -1 makes the main menu skip that command.
 */
#include "menus/popup.h"
int quit_menu() { return 0; }
int search_menu() { return -1; }
int print_menu() { return -1; }
int mark_menu() { return -1; }
int edit_menu() { return -1; }

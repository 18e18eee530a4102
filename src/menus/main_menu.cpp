#include "menus/main_menu.h"
int main_menu() { return 1; }

// The five pop-up menus.
#pragma once

int quit_menu();
int search_menu();
int print_menu();
int mark_menu();
int edit_menu();

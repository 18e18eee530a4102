// The five pop-up menus.
#pragma once

// Each gives the value of the choice made and puts back everything it covered: for the browse
// loop's repaint flag a pop-up counts as kDrawn, which its caller passes on.

int quit_menu();
int search_menu();
int print_menu();
int mark_menu();
int edit_menu();

// The main menu bar.
#pragma once

int main_menu();

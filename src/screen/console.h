// The console: the current attribute, the echo flag, character and string output through the
// BIOS video service, the cursor, the bell, and the key reader with its KeyCodes.
#pragma once
#include <string_view>

#include "screen/keys.h"

// Writes c at the cursor in the current attribute and advances by teletype (wrap, scroll).
int put_char(int c);
// put_char; after a LF also a CR.
int con_putc(int c);
// Text from outside the program (the file's lines and name, typed entries): con_write, except
// that a UTF-8 character is written as that character when UTF-8 is read.
void con_write_text(std::string_view s);
// con_putc of every byte, then a new line.
void con_puts(std::string_view s);
// printf-style output through con_putc.
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a text through con_putc without the new line con_puts adds.
void con_write(std::string_view s);
int get_text_attr();
// Makes a current and returns the previous attribute.
int swap_text_attr(int a);
int clear_screen();
int clear_to_eol();
int cursor_home();
// Scrolls the screen rows top..bottom, columns left..right, up (up true) or down by lines rows,
// the rows it opens blank in attr; 0 lines blanks the whole area.
void scroll_area(bool up, int lines, int attr, int top, int left, int bottom, int right);
// The screen for a fatal error's last words: cleared in the current attribute, the cursor homed.
// Start-up hands it to fatal_set_screen_restore.
void clear_for_exit();

// Keeps the cursor position and the current attribute of its making and puts both back (the
// cursor first) when it goes out of scope: for a command that draws somewhere and returns.
class ConsoleGuard {
 public:
  ConsoleGuard();
  ~ConsoleGuard();
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;

 private:
  int attr_, row_ = 0, col_ = 0;
};
// A column of 80 or more becomes 79, a row past the screen's last row becomes the last row.
int set_cursor(int row, int col);
void get_cursor(int& row, int& col);
int set_echo(int flag);
int get_echo();
// The BEL character written to standard output.
void beep();
// Waits for a key; echoes KeyCodes 0-127 when the echo flag is on.
KeyCode read_key();
// What read_key_quiet leaves the echo flag at.
enum class EchoAfter {
  On,        // on, whatever it was: the browse loop's commands read their keys with echo
  Restored,  // as it was before
};
// Waits for a key without echoing it.
KeyCode read_key_quiet(EchoAfter after);
// The waiting key's KeyCode (left waiting), or -1.
KeyCode key_waiting();
KeyCode map_bios_key(int word);
void hide_cursor();
void set_cursor_shape(int start, int end);

// Back to the start values (attribute 0x07, echo off).
void console_reset();

constexpr int kNormalCursorStart = 6, kNormalCursorEnd = 7;
constexpr int kBlockCursorStart = 0, kBlockCursorEnd = 7;

// The global settings made at start-up and the program-wide records (main buffer, stacks).
#pragma once
#include <cstdint>
#include <string>

struct LocalStack;

constexpr int kColourUnset = 2;

// What the command line sets; the start values are those of a command line with only a name.
struct CommandLineSettings {
  int colour_mode = kColourUnset;  // 1 colour, 0 black-and-white or monochrome
  int video_segment = 0xB800;
  int seven_bit_mode = 0;
  int byte_glyphs = 0;  // every byte is one code page 437 glyph (no UTF-8 reading)
  int force_utf8 = 0;   // -u: read as UTF-8 whatever the file's bytes look like
  int expand_tabs = 1;
  int chain_on_exit = 0;
  int quiet_start = 0;
  int fixed_height = 0;  // -f: the 80 x 25 screen on any terminal
  int file_colours = 0;  // -r: a file's colour sequences are kept and drawn, as a pipe's are
  int less_keys = 0;     // -k: the browse keys of less
  int one_screen = 0;    // -o: a text that fits on one screen is written out as it is
  int follow = 0;        // -l: the page follows the end of the text from the start
  int decompress_off = 0;  // -z: a compressed file is read as the bytes it is
  int editor_given = 0;
  std::string editor_name;
  int64_t scroll_delay = 3000;
  std::string file_name;
  int read_stdin = 0;  // the text comes from standard input (file_name is then its display name)
};

// Written by the command line and start-up; read everywhere. What belongs to the open text is
// in document/document.h.
struct Settings : CommandLineSettings {
  // Start-up found the file's high bytes mostly not UTF-8: every byte is a glyph, as with -a.
  int eight_bit_text = 0;
  std::string comspec_path;
  std::string help_file;
  std::string temp_file;
};
extern Settings settings;

// Text is read as UTF-8: neither every byte a glyph of its own (asked for, or an 8-bit file)
// nor seven bits asked for.
inline bool utf8_text() {
  return settings.byte_glyphs == 0 && settings.eight_bit_text == 0 && settings.seven_bit_mode == 0;
}
// Every byte of the text is a code page 437 glyph of its own, high bytes kept.
inline bool byte_glyph_text() {
  return settings.seven_bit_mode == 0 && (settings.byte_glyphs != 0 || settings.eight_bit_text != 0);
}

// Made by start-up (program_lists_reset makes them anew), kept to the end of the run.
extern LocalStack* scratch_stack;
extern LocalStack* block_stack;

// Back to the start values; the stacks are left to program_lists_reset.
void settings_reset();

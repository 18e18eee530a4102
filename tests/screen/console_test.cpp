// The console: teletype output, clamping, the attribute swap, the key reader and its echo.
#include "screen/console.h"

#include <gtest/gtest.h>

#include "platform/video.h"
#include "support/harness.h"

// Runs the console calls against the headless screen and reads back cells, attributes and the
// cursor. The cursor, the current attribute and the echo flag are state shared by all these calls,
// so each test starts from a reset. Output goes to where set_cursor points, and key tests queue
// their input first.
class Console : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

TEST_F(Console, CharacterAtTheLastCellScrollsTheWholeScreen) {
  swap_text_attr(0x1E);
  set_cursor(0, 0);
  put_char('T');
  set_cursor(24, 79);
  // Filling cell 24,79 moves the cursor past the screen, which scrolls up one row at once: Z is
  // then found in row 23 and the cursor waits at 24,0.
  put_char('Z');
  EXPECT_EQ(cells_text(23, 79, 1), "Z");
  EXPECT_EQ(attr_at(23, 79), 0x1E);
  EXPECT_NE(cells_text(0, 0, 1), "T");  // row 0 scrolled away
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
}

TEST_F(Console, TeletypeWrapsAtColumn79) {
  set_cursor(3, 78);
  con_write("abc");
  EXPECT_EQ(cells_text(3, 78, 2), "ab");
  EXPECT_EQ(cells_text(4, 0, 1), "c");
}

TEST_F(Console, PutsAddsLineFeedThenCarriageReturn) {
  set_cursor(2, 5);
  // Even an empty string moves from 2,5 to 3,0.
  con_puts("");
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 0);
  con_printf("%s=%d", "n", 42);
  EXPECT_EQ(cells_text(3, 0, 4), "n=42");
}

TEST_F(Console, ControlCharactersShowTheirGlyphInTheCellsAttribute) {
  // The cell's own attribute differs from the current one set below, so the check can tell which
  // of the two was used.
  video_put(5, 0, ' ', 0x4E);
  set_cursor(5, 0);
  swap_text_attr(0x07);
  put_char(1);
  EXPECT_EQ(video_get(5, 0).glyph, U'\u263A');
  EXPECT_EQ(attr_at(5, 0), 0x4E);
}

TEST_F(Console, SetCursorClamps) {
  set_cursor(30, 100);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 79);
}

TEST_F(Console, SwapReturnsThePreviousAttributeSignExtended) {
  swap_text_attr(0x8F);
  // The old attribute comes back as a signed char: 0x8F is 143, which returns as -113. Compare it
  // with a value cast the same way.
  EXPECT_EQ(swap_text_attr(0x07), static_cast<int>(static_cast<signed char>(0x8F)));
  EXPECT_EQ(get_text_attr(), 0x07);
}

TEST_F(Console, ClearScreenAndClearToEndOfLine) {
  swap_text_attr(0x17);
  con_write("xyz");
  clear_screen();
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(attr_at(24, 79), 0x17);
  set_cursor(4, 70);
  // A new attribute marks what the call touches: columns 70 to 79 turn 0x70, column 69 keeps 0x17,
  // and the cursor stays put.
  swap_text_attr(0x70);
  clear_to_eol();
  EXPECT_EQ(attr_at(4, 69), 0x17);
  EXPECT_EQ(attr_at(4, 70), 0x70);
  EXPECT_EQ(attr_at(4, 79), 0x70);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(col, 70);
}

TEST_F(Console, MapBiosKey) {
  struct Case {
    // Scan code in the high byte, character in the low one. A nonzero low byte is the result
    // itself (0x1C0D gives 13); otherwise the scan code picks the key (0x4800 gives Up), and a
    // word of zero is Ctrl-Break.
    int word;
    KeyCode code;
  } cases[] = {
      {0x1C0D, 13},        {0x0000, Key::Break}, {0x0300, 0},
      {0x4800, Key::Up},   {0x3B00, Key::F1},    {0x1900, Key::AltP},
      {0x1200, Key::AltE}, {0x00C8, 0xC8},       {0x5200, Key::Ins},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map_bios_key(c.word), c.code) << std::hex << c.word;
}

TEST_F(Console, KeyWaitingLeavesTheKeyAndEchoSkipsBreak) {
  keys("a<Break><Ctrl2>");
  EXPECT_EQ(key_waiting(), 'a');
  EXPECT_EQ(key_waiting(), 'a');
  set_echo(1);
  set_cursor(0, 0);
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(cells_text(0, 0, 1), "a");
  EXPECT_EQ(read_key(), Key::Break);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(col, 1);  // Ctrl-Break is never echoed
  EXPECT_EQ(read_key(), 0);
  get_cursor(row, col);
  EXPECT_EQ(col, 2);  // Ctrl-2 echoes as character 0
}

TEST_F(Console, AQuietKeyIsNotEchoedAndLeavesEchoOnOrAsItWas) {
  const struct {
    int echo_before;
    // On leaves echo at 1 whatever it was, Restored puts the old value back; only the rows that
    // start from 0 tell the two apart.
    EchoAfter after;
    int echo_after;
  } cases[] = {{0, EchoAfter::On, 1},
               {1, EchoAfter::On, 1},
               {0, EchoAfter::Restored, 0},
               {1, EchoAfter::Restored, 1}};
  for (const auto& c : cases) {
    program_reset(1);
    set_echo(c.echo_before);
    set_cursor(0, 0);
    keys("a");
    EXPECT_EQ(read_key_quiet(c.after), 'a');
    int row, col;
    get_cursor(row, col);
    EXPECT_EQ(col, 0) << "not echoed";
    EXPECT_EQ(get_echo(), c.echo_after);
  }
}

TEST_F(Console, BeepWritesTheBellToStandardOutput) {
  beep();
  beep();
  EXPECT_EQ(bells(), 2);
}

TEST_F(Console, CursorShapes) {
  hide_cursor();
  EXPECT_EQ(video.cursor_start, 0xFF);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  EXPECT_EQ(video.cursor_start, 0);
  EXPECT_EQ(video.cursor_end, 7);
}

TEST_F(Console, ConsoleGuardPutsBackTheCursorAndTheAttribute) {
  set_cursor(3, 4);
  swap_text_attr(0x1E);
  {
    // The guard needs a name and this inner block: an unnamed temporary would restore before the
    // changes below, and the checks must run after its destructor.
    const ConsoleGuard kept;
    set_cursor(20, 70);
    swap_text_attr(0x70);
  }
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(get_text_attr(), 0x1E);
}

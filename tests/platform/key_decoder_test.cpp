// The key decoder: terminal input with its arrival times in, BIOS words (and KeyCodes) out.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace {
constexpr int64_t kDelay = kEscDelayMicros;

struct Timed {
  int input;
  int64_t at;
};

// Feeds the inputs in order, then lets the clock run to end_at; returns every word decoded.
std::vector<int> decode(const std::vector<Timed>& inputs, int64_t end_at, bool utf8 = true) {
  KeyDecoder d;
  d.utf8 = utf8;
  for (const Timed& t : inputs)
    decoder_feed(d, t.input, t.at);
  decoder_tick(d, end_at);
  return {d.words.begin(), d.words.end()};
}

std::vector<int> decode_now(std::vector<int> inputs, bool utf8 = true) {
  std::vector<Timed> timed;
  for (int in : inputs)
    timed.push_back({in, 0});
  return decode(timed, kDelay, utf8);
}

TEST(KeyDecoder, EveryKeyGivesItsWord) {
  struct Case {
    const char* name;
    int input;
    int word;
  };
  const Case cases[] = {
      {"F1", term_key_input(TermKey::F1), 0x3B00},
      {"F2", term_key_input(TermKey::F2), 0x3C00},
      {"F3", term_key_input(TermKey::F3), 0x3D00},
      {"F4", term_key_input(TermKey::F4), 0x3E00},
      {"F5", term_key_input(TermKey::F5), 0x3F00},
      {"F6", term_key_input(TermKey::F6), 0x4000},
      {"F7", term_key_input(TermKey::F7), 0x4100},
      {"F8", term_key_input(TermKey::F8), 0x4200},
      {"F9", term_key_input(TermKey::F9), 0x4300},
      {"F10", term_key_input(TermKey::F10), 0x4400},
      {"F11", term_key_input(TermKey::F11), 0x8500},
      {"F12", term_key_input(TermKey::F12), 0x8600},
      {"Home", term_key_input(TermKey::Home), 0x4700},
      {"Up", term_key_input(TermKey::Up), 0x4800},
      {"PgUp", term_key_input(TermKey::PgUp), 0x4900},
      {"Left", term_key_input(TermKey::Left), 0x4B00},
      {"Right", term_key_input(TermKey::Right), 0x4D00},
      {"End", term_key_input(TermKey::End), 0x4F00},
      {"Down", term_key_input(TermKey::Down), 0x5000},
      {"PgDn", term_key_input(TermKey::PgDn), 0x5100},
      {"Ins", term_key_input(TermKey::Ins), 0x5200},
      {"Del", term_key_input(TermKey::Del), 0x5300},
      {"Backspace key", term_key_input(TermKey::Backspace), 8},
      {"Enter key", term_key_input(TermKey::Enter), 13},
      {"Shift-Tab", term_key_input(TermKey::BackTab), 0x0F00},
      {"CR", 13, 13},
      {"LF", 10, 13},
      {"DEL", 0x7F, 8},
      {"Ctrl-H", 8, 8},
      {"Tab", 9, 9},
      {"Ctrl-C", 3, 0},
      {"NUL", 0, 0x0300},
      {"Ctrl-S", 0x13, 0x13},
      {"Ctrl-R", 0x12, 0x12},
      {"Ctrl-L", 0x0C, 0x0C},
      {"letter", 'p', 'p'},
      {"star", '*', '*'},
      {"high byte, no letter", 0xB0, 0xB0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_now({c.input}), std::vector<int>{c.word}) << c.name;
}

TEST(KeyDecoder, KeyCodesThroughMapBiosKey) {
  EXPECT_EQ(map_bios_key(decode_now({3})[0]), Key::Break);
  EXPECT_EQ(map_bios_key(decode_now({0})[0]), Key::Ctrl2);
  EXPECT_EQ(map_bios_key(decode_now({term_key_input(TermKey::F1)})[0]), Key::F1);
  EXPECT_EQ(map_bios_key(decode_now({term_key_input(TermKey::Ins)})[0]), Key::Ins);
  EXPECT_EQ(map_bios_key(decode_now({0x1B, 'p'})[0]), Key::AltP);
  EXPECT_EQ(map_bios_key(decode_now({0x1B, 'E'})[0]), Key::AltE);
  EXPECT_EQ(map_bios_key(decode_now({0x7F})[0]), Key::Backspace);
}

TEST(KeyDecoder, LoneEscActsOnceTheDelayHasPassed) {
  KeyDecoder d;
  decoder_feed(d, 0x1B, 1000);
  EXPECT_EQ(decoder_deadline(d), 1000 + kDelay);
  decoder_tick(d, 1000 + kDelay - 1);
  EXPECT_TRUE(d.words.empty());
  decoder_tick(d, 1000 + kDelay);
  EXPECT_EQ(std::vector<int>(d.words.begin(), d.words.end()), std::vector<int>{0x1B});
  EXPECT_EQ(decoder_deadline(d), -1);
}

TEST(KeyDecoder, EscThenLetterWithinTheDelayIsAltLetter) {
  // The three rows of letters, at both ends and in either case.
  EXPECT_EQ(decode({{0x1B, 0}, {'p', kDelay - 1}}, 2 * kDelay), std::vector<int>{0x1900});
  EXPECT_EQ(decode({{0x1B, 0}, {'Q', 0}}, kDelay), std::vector<int>{0x1000});
  EXPECT_EQ(decode({{0x1B, 0}, {'a', 0}}, kDelay), std::vector<int>{0x1E00});
  EXPECT_EQ(decode({{0x1B, 0}, {'l', 0}}, kDelay), std::vector<int>{0x2600});
  EXPECT_EQ(decode({{0x1B, 0}, {'z', 0}}, kDelay), std::vector<int>{0x2C00});
  EXPECT_EQ(decode({{0x1B, 0}, {'M', 0}}, kDelay), std::vector<int>{0x3200});
}

TEST(KeyDecoder, EscThenOtherInputIsTwoKeys) {
  // Too late for Alt; a non-letter; a decoded key; a second Esc, itself held.
  EXPECT_EQ(decode({{0x1B, 0}, {'p', kDelay}}, kDelay), (std::vector<int>{0x1B, 'p'}));
  EXPECT_EQ(decode_now({0x1B, '1'}), (std::vector<int>{0x1B, '1'}));
  EXPECT_EQ(decode_now({0x1B, term_key_input(TermKey::Up)}), (std::vector<int>{0x1B, 0x4800}));
  EXPECT_EQ(decode({{0x1B, 0}, {0x1B, 10}}, 10), std::vector<int>{0x1B});
  EXPECT_EQ(decode({{0x1B, 0}, {0x1B, 10}}, 10 + kDelay), (std::vector<int>{0x1B, 0x1B}));
}

TEST(KeyDecoder, MetaBitWithALetterIsAltLetter) {
  for (bool utf8 : {false, true}) {
    EXPECT_EQ(decode_now({0x80 | 'p'}, utf8), std::vector<int>{0x1900}) << utf8;
    EXPECT_EQ(decode_now({0x80 | 'E'}, utf8), std::vector<int>{0x1200}) << utf8;
    EXPECT_EQ(decode_now({0x80 | 'z'}, utf8), std::vector<int>{0x2C00}) << utf8;
  }
  // Meta-p (0xF0) begins a UTF-8 character too: a next byte that does not continue it, or
  // the delay, makes it the Alt key.
  EXPECT_EQ(decode({{0xF0, 0}}, kDelay - 1), std::vector<int>{});
  EXPECT_EQ(decode({{0xF0, 0}, {'x', 5}}, 5), (std::vector<int>{0x1900, 'x'}));
}

TEST(KeyDecoder, Utf8CharactersBecomeTypedCharacters) {
  EXPECT_EQ(decode_now({0xC3, 0xA9}), std::vector<int>{kTypedCharWord + 0xE9});          // é
  EXPECT_EQ(decode_now({0xE2, 0x82, 0xAC}), std::vector<int>{kTypedCharWord + 0x20AC});  // €
  EXPECT_EQ(decode_now({0xF0, 0x9F, 0x98, 0x80}), std::vector<int>{kTypedCharWord + 0x1F600});
  EXPECT_EQ(decode_now({0xE0, 0x80, 0x80}), std::vector<int>{});        // overlong
  EXPECT_EQ(decode_now({0xC0, 0x80}), (std::vector<int>{0xC0, 0x80}));  // no UTF-8 lead
  EXPECT_EQ(decode_now({0xC3, 'x'}), (std::vector<int>{0x2E00, 'x'}));  // not continued
  // Cut short by the delay: the lead byte is Meta-b, the rest plain bytes.
  EXPECT_EQ(decode({{0xE2, 0}, {0x96, 0}}, kDelay), (std::vector<int>{0x3000, 0x96}));
  // Without UTF-8 the bytes stand alone.
  EXPECT_EQ(decode_now({0xC3, 0xA9}, false), (std::vector<int>{0x2E00, 0xA9}));
}
std::vector<int> bytes_of(std::string_view text) {
  std::vector<int> in;
  for (unsigned char c : text)
    in.push_back(c);
  return in;
}

TEST(KeyDecoder, EscapeSequencesTerminfoMayNotListGiveTheirKeys) {
  struct Case {
    const char* bytes;
    int word;
  };
  const Case cases[] = {
      // CSI n ~: VT220, xterm, tmux, screen, the Linux console; rxvt's Home, End, F1-F4.
      {"\x1b[1~", 0x4700},
      {"\x1b[2~", 0x5200},
      {"\x1b[3~", 0x5300},
      {"\x1b[4~", 0x4F00},
      {"\x1b[5~", 0x4900},
      {"\x1b[6~", 0x5100},
      {"\x1b[7~", 0x4700},
      {"\x1b[8~", 0x4F00},
      {"\x1b[11~", 0x3B00},
      {"\x1b[14~", 0x3E00},
      {"\x1b[15~", 0x3F00},
      {"\x1b[17~", 0x4000},
      {"\x1b[21~", 0x4400},
      {"\x1b[23~", 0x8500},
      {"\x1b[24~", 0x8600},
      // CSI letter, with or without "1;1" (no modifier), and SS3 letter.
      {"\x1b[A", 0x4800},
      {"\x1b[B", 0x5000},
      {"\x1b[C", 0x4D00},
      {"\x1b[D", 0x4B00},
      {"\x1b[H", 0x4700},
      {"\x1b[F", 0x4F00},
      {"\x1b[1;1H", 0x4700},
      {"\x1b[Z", 0x0F00},
      {"\x1bOA", 0x4800},
      {"\x1bOH", 0x4700},
      {"\x1bOF", 0x4F00},
      {"\x1bOP", 0x3B00},
      {"\x1bOQ", 0x3C00},
      {"\x1bOR", 0x3D00},
      {"\x1bOS", 0x3E00},
      // The Linux console's F1-F5.
      {"\x1b[[A", 0x3B00},
      {"\x1b[[C", 0x3D00},
      {"\x1b[[E", 0x3F00},
      // The application keypad.
      {"\x1bOM", 13},
      {"\x1bOj", '*'},
      {"\x1bOk", '+'},
      {"\x1bOo", '/'},
      {"\x1bOx", 0x4800},
      {"\x1bOw", 0x4700},
      {"\x1bOs", 0x5100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_now(bytes_of(c.bytes)), std::vector<int>{c.word}) << c.bytes + 1;
}

TEST(KeyDecoder, OtherCompleteSequencesGiveNoKey) {
  const char* const cases[] = {
      "\x1b[99~", "\x1b[1;5P", "\x1bOz",  "\x1b[1;5A", "\x1b[1;2H",  "\x1b[5;3~",    "\x1b[2$",
      "\x1b[2^",  "\x1b[11^",  "\x1bO5P", "\x1b[[Z",   "\x1b[?1;2c", "\x1b[<0;3;4M", "\x1b[1;2;3A",
      "\x1b[2A",  "\x1b[E",    "\x1bOu",  "\x1b[ q",   "\x1b[200~",  "\x1b[12;40R",
  };
  for (const char* c : cases)
    EXPECT_EQ(decode_now(bytes_of(c)), std::vector<int>{}) << c + 1;
  // A sequence longer than the decoder keeps is still swallowed up to its final byte.
  const std::string long_one = "\x1b[" + std::string(3 * kMaxSequence, '1') + "~";
  EXPECT_EQ(decode_now(bytes_of(long_one)), std::vector<int>{});
  // What comes after a swallowed sequence is read again from the start.
  EXPECT_EQ(decode_now(bytes_of("\x1b[99~q\x1b[4~")), (std::vector<int>{'q', 0x4F00}));
}

TEST(KeyDecoder, UnfinishedSequences) {
  // Esc O alone is Alt-O, at the delay or when a byte follows that cannot continue it.
  EXPECT_EQ(decode({{0x1B, 0}, {'O', 10}}, 10 + kDelay), std::vector<int>{0x1800});
  EXPECT_EQ(decode_now(bytes_of("\x1bO ")), (std::vector<int>{0x1800, ' '}));
  // A longer one is dropped: at the delay, at a control byte (taken itself) or at a new Esc.
  EXPECT_EQ(decode({{0x1B, 0}, {'[', 0}, {'1', 0}}, kDelay), std::vector<int>{});
  EXPECT_EQ(decode_now(bytes_of("\x1b[1\x03")), std::vector<int>{0});
  EXPECT_EQ(decode_now(bytes_of("\x1b[1\x1b[A")), std::vector<int>{0x4800});
  // Each byte of a sequence restarts the delay; it is held until then.
  EXPECT_EQ(decode({{0x1B, 0}, {'[', kDelay - 1}, {'6', 2 * kDelay - 2}, {'~', 3 * kDelay - 3}},
                   3 * kDelay - 3),
            std::vector<int>{0x5100});
  KeyDecoder d;
  for (int b : bytes_of("\x1b[6"))
    decoder_feed(d, b, 100);
  EXPECT_EQ(decoder_deadline(d), 100 + kDelay);
  EXPECT_TRUE(d.words.empty());
  // A lone Esc still acts at the delay, whatever came before it.
  EXPECT_EQ(decode({{0x1B, 0}, {'[', 0}, {'A', 0}, {0x1B, 5}}, 5 + kDelay),
            (std::vector<int>{0x4800, 0x1B}));
}
}  // namespace

namespace {
// What the terminal sends that is no key: its strings (answers, pastes) and mouse reports.
const char* const kTerminalStrings[] = {
    "\x1b]0;a title\x07",           // OSC ended by BEL
    "\x1b]11;rgb:0000/0000/0000\x1b\\",  // OSC ended by ST
    "\x1bP1$r0;1m\x1b\\",           // DCS (a DECRQSS answer)
    "\x1bPqsixel Q E\x1b\\",        // DCS with letters the quit menu and search would take
    "\x1bXsome SOS text\x1b\\",     // SOS
    "\x1b^private\x1b\\",           // PM
    "\x1b_Gi=31;OK\x1b\\",          // APC (a graphics answer)
    "\x1b]52;c;ZWNobyBoaQ==\x07",   // a clipboard paste
    "\x1b[M !!",                     // X10 mouse: press at 1,1
    "\x1b[M#qE",                     // X10 mouse: release at 81,37
    "\x1b[<0;10;5M",                 // SGR mouse press
    "\x1b[<0;10;5m",                 // SGR mouse release
    "\x1b[<64;200;40M",              // SGR wheel
};
}  // namespace

TEST(KeyDecoder, TerminalStringsAreSwallowedWhole) {
  for (const char* c : kTerminalStrings) {
    const std::vector<int> bytes = bytes_of(c);
    // In one burst, with a key after it.
    std::vector<int> with_key = bytes;
    with_key.push_back('q');
    EXPECT_EQ(decode_now(with_key), std::vector<int>{'q'}) << c + 1;
    // Cut in two at every byte, the rest coming within the delay: still no key.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      std::vector<Timed> timed;
      for (size_t i = 0; i < bytes.size(); ++i)
        timed.push_back({bytes[i], i < cut ? 0 : kDelay - 1});
      timed.push_back({'j', kDelay - 1});
      EXPECT_EQ(decode(timed, 2 * kDelay + kStringPauseMicros), std::vector<int>{'j'})
          << c + 1 << " cut after byte " << cut;
    }
  }
}

TEST(KeyDecoder, TerminalStringEdges) {
  // The introducers alone, typed: Alt-P and Alt-X stay keys, Esc ] is Esc and ].
  EXPECT_EQ(decode({{0x1B, 0}, {'P', 1}}, 1 + kDelay), std::vector<int>{0x1900});
  EXPECT_EQ(decode({{0x1B, 0}, {'x', 1}}, 1 + kDelay), std::vector<int>{0x2D00});
  EXPECT_EQ(decode({{0x1B, 0}, {']', 1}}, 1 + kDelay), (std::vector<int>{0x1B, ']'}));
  // A string that never ends is given up after a pause, and keys count again.
  EXPECT_EQ(decode({{0x1B, 0}, {']', 0}, {'0', 0}, {';', 0}, {'q', kStringPauseMicros + 1}},
                   2 * kStringPauseMicros),
            std::vector<int>{'q'});
  // Within the pause a string's bytes keep coming, however slowly.
  constexpr int64_t kLate = kDelay + kStringPauseMicros - 2;
  EXPECT_EQ(decode({{0x1B, 0}, {'P', 0}, {'q', kDelay - 1}, {0x1B, kLate}, {'\\', kLate},
                    {'n', kLate}},
                   3 * kStringPauseMicros),
            std::vector<int>{'n'});
  // CAN cancels a string; an Esc that does not make ST cuts it off and begins a key.
  EXPECT_EQ(decode_now(bytes_of("\x1bPabc\x18q")), std::vector<int>{'q'});
  EXPECT_EQ(decode_now(bytes_of("\x1b]0;abc\x1b[A")), std::vector<int>{0x4800});
  // Without UTF-8 the 8-bit ST ends a string too.
  EXPECT_EQ(decode_now(bytes_of("\x1b_abc\x9cq"), false), std::vector<int>{'q'});
  // An X10 mouse report cut off is dropped at the delay.
  EXPECT_EQ(decode({{0x1B, 0}, {'[', 0}, {'M', 0}, {' ', 0}, {'q', 2 * kDelay}}, 3 * kDelay),
            std::vector<int>{'q'});
}

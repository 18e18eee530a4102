// Fuzz target: the command-line parser. The input split on NUL bytes gives the arguments. A
// command line the parser takes must give settings inside their ranges, and its file name the
// status line of exactly 80 columns; an editor name the parser takes is one the editor command
// may pass on when it starts the browser again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "core/cmdline.h"
#include "core/settings.h"
#include "external/editor.h"
#include "fuzz_support.h"
#include "text/utf8.h"

namespace {

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
// How an editor name may begin on this host: a letter or digit (one outside ASCII too, as
// UTF-8), "/", "./" or "../". A file name may also begin with "." or "_".
bool host_start(std::string_view s) {
  if (s.empty()) return false;
  if (is_alnum(s[0]) || s[0] == '/' || s.starts_with("./") || s.starts_with("../")) return true;
  const text::Char c = text::char_at(s, 0, true);
  return c.multibyte && text::is_letter_or_digit(c.cp);
}
bool file_start(std::string_view s) {
  return host_start(s) || s.starts_with('.') || s.starts_with('_');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (size_t i = 0; i <= in.size();) {
    size_t end = in.find('\0', i);
    if (end == std::string_view::npos) end = in.size();
    args.push_back(in.substr(i, end - i));
    i = end + 1;
  }
  CommandLine cl;
  expect_no_exit("parse_command_line", [&] { cl = parse_command_line(args); });
  const std::string all(in);
  switch (cl.status) {
    case CmdlineStatus::Ok: {
      FUZZ_CHECK(cl.colour_mode == 0 || cl.colour_mode == 1, all);
      FUZZ_CHECK(cl.video_segment == 0xB800 || (cl.video_segment == 0xB000 && cl.colour_mode == 0),
                 all);
      FUZZ_CHECK(cl.seven_bit_mode == 0 || cl.seven_bit_mode == 1, all);
      FUZZ_CHECK(cl.expand_tabs == 0 || cl.expand_tabs == 1, all);
      FUZZ_CHECK(cl.chain_on_exit == 0 || cl.chain_on_exit == 1, all);
      FUZZ_CHECK(cl.quiet_start == 0 || cl.quiet_start == 1, all);
      FUZZ_CHECK(cl.scroll_delay == 3000 || (cl.scroll_delay % kSpeedUnit == 0 &&
                                             cl.scroll_delay >= kSpeedMin * kSpeedUnit &&
                                             cl.scroll_delay <= kSpeedMax * kSpeedUnit),
                 all);
      FUZZ_CHECK(cl.editor_given == (cl.editor_name.empty() ? 0 : 1), all);
      if (cl.editor_given) FUZZ_CHECK(host_start(cl.editor_name), all);
      const std::string& f = cl.file_name;
      if (cl.read_stdin) {
        // Standard input: only when "-" ends the command line (standard input is a terminal here).
        FUZZ_CHECK(f == kStdinName && args.back() == "-", all);
      } else {
        FUZZ_CHECK(file_start(f), all);
        bool found = false;
        for (std::string_view a : args)
          found = found || a == f;
        FUZZ_CHECK(found, all);
      }
      std::string line;
      expect_no_exit("make_status_line",
                     [&] { line = make_status_line(f, static_cast<int64_t>(size) * 1000003); });
      FUZZ_CHECK(text::columns(line, utf8_text()) == 80,
                 all);  // columns: a UTF-8 name counts characters
      // The arguments the editor command starts the browser again with give the same settings
      // (text from standard input is never handed to an editor).
      if (cl.read_stdin) break;
      static_cast<CommandLineSettings&>(settings) = cl;
      const std::string editor = cl.editor_given ? cl.editor_name : "vi";
      const RestartArgs r = restart_arguments(editor);
      CommandLine again;
      expect_no_exit("parse_command_line (restart)", [&] {
        again = parse_command_line({r.options, r.speed, r.editor, f});
      });
      FUZZ_CHECK(again.status == CmdlineStatus::Ok, all);
      FUZZ_CHECK(again.colour_mode == cl.colour_mode && again.expand_tabs == cl.expand_tabs &&
                     again.seven_bit_mode == cl.seven_bit_mode &&
                     again.chain_on_exit == cl.chain_on_exit &&
                     again.byte_glyphs == cl.byte_glyphs && again.fixed_height == cl.fixed_height &&
                     again.decompress_off == cl.decompress_off &&
                     again.less_keys == cl.less_keys &&
                     again.scroll_delay == cl.scroll_delay && again.quiet_start == 1,
                 all);
      FUZZ_CHECK(again.editor_given == 1 && again.editor_name == editor && again.file_name == f,
                 all);
      break;
    }
    case CmdlineStatus::PlainUsage:
    case CmdlineStatus::PlainUsageClear:
    case CmdlineStatus::UsageError:
    case CmdlineStatus::BadFileName: break;
    default: fuzz_fail("an unknown status", all);
  }
  return 0;
}

// The command-line parser: option letters, then the positional roles speed, editor and file
// name, each taken by the first argument that finds it open.
#include "core/cmdline.h"

#include "text/utf8.h"

const std::string_view usage_text =
    "\n Usage: qs [-color] [-opt] [speed] [editor] filename"
    "\n where: color = ONE of:"
    "\n                c (Default: CGA\\EGA\\VGA, Colour Screens)"
    "\n                b (CGA\\EGA\\VGA, Black-and-White Screens)"
    "\n                m (MDA or Hercules adapter, Monochrome Screens)"
    "\n          opt = q,e,s,t,w,a,i,f,u,z,k,o,r,l (any order; see man qs)"
    "\n        speed = integer in range 1-50"
    "\n       editor = calling name for external editor";

namespace {
// The states of the speed and editor roles.
constexpr int kNotAsked = 2, kExpected = 0, kRead = 1;
constexpr int kMonoSegment = 0xB000;
constexpr std::string_view kSpeedRange = "the speed is a number from 1 to 50";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An editor name begins with a letter or digit, or with "/", "./" or "../" (a place on the host).
// Names on the host are UTF-8: a letter or digit outside ASCII ("été.txt") is one too.
bool name_start_ok(std::string_view s) {
  if (s.empty()) return false;
  if (is_alnum(s[0]) || s[0] == '/' || s.starts_with("./") || s.starts_with("../")) return true;
  const int len = text::sequence_length_at(s, 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  return len > 0 && text::is_letter_or_digit(text::decode(bytes, len));
}

// A file name may also begin with "." or "_" (hidden files, "_config.yml"); one beginning with
// "-" is an option, so such a file is named "./-name".
bool file_name_start_ok(std::string_view s) {
  return name_start_ok(s) || (!s.empty() && (s[0] == '.' || s[0] == '_'));
}

struct Parser {
  CommandLine out;
  int speed_state = kNotAsked;
  int editor_state = kNotAsked;
  bool have_file = false;
  bool colour_seen = false;
  bool speed_on_line = false, editor_on_line = false;
  bool seen[26] = {};  // the option letters given so far (upper case)

  // Returns false when the letter ends the parse (out.status says how).
  bool letter(char c) {
    switch (upper(c)) {
      case 'B':
      case 'C':
      case 'M':
        if (colour_seen) {
          if (have_file) return usage("a colour option after the file name");
          return seen[upper(c) - 'A'] ? twice(c) : usage("one colour only: -b, -c or -m");
        }
        colour_seen = true;
        seen[upper(c) - 'A'] = true;
        out.colour_mode = upper(c) == 'C' ? 1 : 0;
        if (upper(c) == 'M') out.video_segment = kMonoSegment;
        return true;
      case 'E':
        if (editor_on_line || editor_state == kExpected) return twice(c);
        editor_state = kExpected;
        return true;
      case 'S':
        if (speed_on_line || speed_state == kExpected) return twice(c);
        speed_on_line = true;
        speed_state = kExpected;
        return true;
      case 'T': return set_once(out.expand_tabs, 0, c);
      case 'W': return set_once(out.seven_bit_mode, 1, c);
      // -a and -u on one line are a fault; on the line one wins over the other from QS_OPTIONS.
      case 'A':
        if (seen['U' - 'A']) return usage("-a and -u together");
        out.force_utf8 = 0;
        return set_once(out.byte_glyphs, 1, c);
      case 'U':
        if (seen['A' - 'A']) return usage("-a and -u together");
        out.byte_glyphs = 0;
        return set_once(out.force_utf8, 1, c);
      case 'Q': return set_once(out.quiet_start, 1, c);
      case 'I': return set_once(out.chain_on_exit, 1, c);
      case 'F': return set_once(out.fixed_height, 1, c);
      case 'K': return set_once(out.less_keys, 1, c);
      case 'O': return set_once(out.one_screen, 1, c);
      case 'L': return set_once(out.follow, 1, c);
      case 'Z': return set_once(out.decompress_off, 1, c);
      case 'R': return set_once(out.file_colours, 1, c);
      default: return fail(CmdlineStatus::PlainUsage);
    }
  }

  // A letter may be given once on one command line (the options from the environment come
  // before it and may be given again).
  bool set_once(int& flag, int value, char c) {
    bool& was = seen[upper(c) - 'A'];
    if (was) return twice(c);
    was = true;
    flag = value;
    return true;
  }

  bool fail(CmdlineStatus status) {
    out.status = status;
    return false;
  }

  // A usage error the start-up names before the usage text.
  bool usage(std::string_view reason) {
    out.usage_reason.assign(reason);
    return fail(CmdlineStatus::UsageError);
  }

  // Letters are taken in either case, so -q -Q is the letter q twice.
  bool twice(char c) {
    const char lower = static_cast<char>(upper(c) - 'A' + 'a');
    return usage(std::string("option -") + lower + " given twice");
  }

  bool speed(std::string_view arg) {
    speed_state = kRead;
    if (arg.empty() || !is_digit(arg[0])) return usage(kSpeedRange);
    // The value stops growing once it is out of range, so no run of digits can overflow it.
    int64_t value = 0;
    for (size_t i = 0; i < arg.size() && is_digit(arg[i]); ++i) {
      value = value * 10 + (arg[i] - '0');
      if (value > kSpeedMax) break;
    }
    if (value < kSpeedMin || value > kSpeedMax) return usage(kSpeedRange);
    out.scroll_delay = value * kSpeedUnit;
    return true;
  }

  bool editor(std::string_view arg) {
    editor_state = kRead;
    editor_on_line = true;
    if (!editor_name_ok(arg))
      return usage("an editor name begins with a letter, a digit, / ./ or ../");
    out.editor_name.assign(arg);
    return true;
  }

  bool file(std::string_view arg) {
    if (!have_file && !file_name_start_ok(arg)) return fail(CmdlineStatus::BadFileName);
    // A colour letter after the file name is too late.
    if (out.colour_mode == kColourUnset) out.colour_mode = 1;
    colour_seen = true;
    if (have_file) return usage("more than one file name");
    have_file = true;
    out.file_name.assign(arg);
    return true;
  }

  bool argument(std::string_view arg) {
    if (!arg.empty() && arg[0] == '-') {
      for (size_t i = 1; i < arg.size(); ++i) {
        if (letter(arg[i])) continue;
        if (out.status == CmdlineStatus::PlainUsage) {
          const int len = text::sequence_length_at(arg, i);  // a UTF-8 character is named whole
          out.unknown_option.assign(arg.substr(i, len > 0 ? static_cast<size_t>(len) : 1));
        }
        return false;
      }
      return true;
    }
    if (speed_state == kExpected) return speed(arg);
    if (editor_state == kExpected) return editor(arg);
    return file(arg);
  }
};
}  // namespace

bool editor_name_ok(std::string_view name) { return name_start_ok(name); }

CommandLine parse_env_options(std::string_view value) {
  Parser p;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == ' ' || value[i] == '\t') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t')
      ++end;
    const std::string_view word = value.substr(i, end - i);
    i = end;
    // Options, and the speed or editor they ask for; never a file name.
    const bool wanted = p.speed_state == kExpected || p.editor_state == kExpected;
    if ((word[0] != '-' && !wanted) || word == "-" || !p.argument(word)) {
      p.out.status = CmdlineStatus::UsageError;
      return p.out;
    }
  }
  if (p.speed_state == kExpected || p.editor_state == kExpected)
    p.out.status = CmdlineStatus::UsageError;
  p.out.editor_given = p.editor_state == kRead ? 1 : 0;
  return p.out;
}

CommandLine parse_command_line(const std::vector<std::string_view>& args, bool stdin_is_terminal,
                               const CommandLine* from_env) {
  Parser p;
  if (from_env) {
    static_cast<CommandLineSettings&>(p.out) = *from_env;
    if (from_env->editor_given) p.editor_state = kRead;  // the command line may name another
  }
  for (std::string_view arg : args)
    if (!p.argument(arg)) return p.out;
  if (p.out.colour_mode == kColourUnset) p.out.colour_mode = 1;
  p.out.editor_given = p.editor_state == kRead ? 1 : 0;
  if (!p.out.editor_given) p.out.editor_name.clear();
  if (!p.have_file) {
    if (!stdin_is_terminal || (!args.empty() && args.back() == "-")) {
      p.out.read_stdin = 1;
      p.out.file_name.assign(kStdinName);
    } else {
      p.out.status = CmdlineStatus::PlainUsageClear;
    }
  }
  return p.out;
}

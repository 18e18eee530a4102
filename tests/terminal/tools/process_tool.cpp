// Runs children on its own screen and replaces itself, as the shell and editor commands do.
//   process_tool --log FILE [--child CMD] [--exec-cmd CMD]
// Keys: r runs "/bin/sh -c CMD" (--child) with process_run and logs "run STATUS"; x runs a
// program that does not exist and logs "run STATUS"; e replaces the tool by "/bin/sh -c CMD"
// (--exec-cmd); m tries to replace it by a program that does not exist, logs "exec failed"
// and draws again; q ends. After every child the screen is drawn from the video buffer.
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/video.h"
#include "tool_common.h"

namespace {
constexpr const char* kMissing = "/nonexistent/qs-no-such-program";

void put_text(int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    video_put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
}

void draw(const std::string& status) {
  for (int c = 0; c < kScreenCols; ++c)
    video_put(0, c, ' ', 0x1F);
  put_text(0, 0, "process tool ready", 0x1F);
  put_text(2, 0, "before the child", 0x07);
  for (int c = 0; c < kScreenCols; ++c)
    video_put(4, c, ' ', 0x07);
  put_text(4, 0, status, 0x07);
  video_set_cursor(3, 0);
  video_set_cursor_shape(0xFF, 0xFF);
}
}  // namespace

int main(int argc, char** argv) {
  platform_install_signals();
  if (!present_available()) return 2;
  video_reset();
  draw("waiting");
  present_flush();
  tool_write_pid(argc, argv);
  platform_ignore_interrupt();
  const char* child = tool_option(argc, argv, "--child");
  const char* exec_cmd = tool_option(argc, argv, "--exec-cmd");
  for (;;) {
    switch (bios_read_key() & 0xFF) {
      case 'r': {
        // The child writes below what the program wrote, from the cursor on, as on one screen.
        video_set_cursor_shape(2, 5);
        int status = process_run("/bin/sh", {"sh", "-c", child ? child : "true"});
        tool_log(argc, argv, "run " + std::to_string(status));
        draw("child ended " + std::to_string(status));
        break;
      }
      case 'x': {
        int status = process_run(kMissing, {"missing"});
        tool_log(argc, argv, "run " + std::to_string(status));
        draw("missing child " + std::to_string(status));
        break;
      }
      case 'e':
        process_exec("/bin/sh", {"sh", "-c", exec_cmd ? exec_cmd : "true"});
        tool_log(argc, argv, "exec failed");
        break;
      case 'm':
        process_exec(kMissing, {"missing"});
        tool_log(argc, argv, "exec failed");
        draw("after a failed exec");
        break;
      case 'q': platform_exit(0);
      default: break;
    }
  }
}

// The layers of modes on the screen and their redraw when the height changes.
#include "screen/follow.h"

#include <algorithm>
#include <vector>

#include "platform/video.h"
#include "screen/console.h"

namespace {
std::vector<ScreenLayer*> layers;  // bottom first
void (*base)() = nullptr;
int holds = 0;
}  // namespace

HeightHold::HeightHold() { ++holds; }
HeightHold::~HeightHold() { --holds; }

ScreenLayer::ScreenLayer(int keep, std::function<void()> draw)
    : keep_rows(keep), redraw(std::move(draw)) {
  layers.push_back(this);
}

ScreenLayer::~ScreenLayer() {
  auto it = std::find(layers.begin(), layers.end(), this);
  if (it != layers.end()) layers.erase(it);
}

void set_screen_base(void (*redraw)()) { base = redraw; }

bool screen_layers_active() { return base && !layers.empty() && holds == 0; }

bool follow_height() {
  if (!screen_layers_active() || !video.height_changed) return false;
  video_take_height_change();
  int keep = 0;
  for (const ScreenLayer* l : layers)
    keep = std::max(keep, l->keep_rows);
  keep = std::min(keep, video_rows());
  // The kept rows exist at every height: the screen has at least the standard rows.
  std::vector<Cell> kept;
  for (int r = 0; r < keep; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      kept.push_back(video_get(r, c));
  int row = 0, col = 0;
  get_cursor(row, col);
  const int attr = get_text_attr();
  base();
  // A layer's redraw may add or remove layers above it only by returning; take a copy.
  const std::vector<ScreenLayer*> now = layers;
  for (ScreenLayer* l : now)
    if (l->redraw) l->redraw();
  size_t k = 0;
  for (int r = 0; r < keep; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      video_put_cell(r, c, kept[k++]);
  if (row < keep) set_cursor(row, col);
  swap_text_attr(attr);
  return true;
}

void screen_follow_reset() {
  layers.clear();
  base = nullptr;
  holds = 0;
}

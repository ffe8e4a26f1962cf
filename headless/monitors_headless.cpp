// The headless monitor layout: the work area and resolution of the monitor under a point, or of
// the nearest, and the resolution change a window is told of when it moves to another monitor.
#include <algorithm>
#include <climits>

#include "framework/messages.h"
#include "headless/headless_backend.h"

namespace {
// How far the point lies outside the rectangle (0 inside), as the sum of both axes.
long long DistanceOutside(const Backend::ScreenRect& r, ScreenPoint p) {
  const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx + dy;
}

int Scaled(int length, int to, int from) {
  return static_cast<int>((static_cast<long long>(length) * to + from / 2) / from);
}
}  // namespace

const HeadlessBackend::Monitor* HeadlessBackend::NearestMonitor(ScreenPoint point) const {
  const Monitor* nearest = nullptr;
  long long best = LLONG_MAX;
  for (const Monitor& m : monitors_) {
    const long long distance = DistanceOutside(m.bounds, point);
    if (distance < best) {
      best = distance;
      nearest = &m;
    }
  }
  return nearest;
}

Backend::ScreenRect HeadlessBackend::WorkAreaAt(ScreenPoint point) {
  const Monitor* monitor = NearestMonitor(point);
  return monitor ? monitor->work : ScreenRect{0, 0, screen_.x, screen_.y};
}

int HeadlessBackend::MonitorDpiAt(ScreenPoint point) {
  const Monitor* monitor = NearestMonitor(point);
  return monitor && monitor->dpi > 0 ? monitor->dpi : dpi_;
}

void HeadlessBackend::FollowMonitor(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.topLevel || tellingDpiChange_) return;
  WindowRecord& w = it->second;
  const int dpi = MonitorDpiAt({w.left + w.width / 2, w.top + w.height / 2});
  if (w.dpi == 0 || dpi == w.dpi) {
    w.dpi = dpi;
    return;
  }
  const int before = w.dpi;
  w.dpi = dpi;
  SuggestedBounds suggested{w.left, w.top, w.left + Scaled(w.width, dpi, before),
                            w.top + Scaled(w.height, dpi, before)};
  tellingDpiChange_ = true;  // the bounds the window takes in answer move it no further
  Send(window, WM_DPICHANGED_MSG, static_cast<uintptr_t>(dpi | (dpi << 16)),
       reinterpret_cast<intptr_t>(&suggested));
  tellingDpiChange_ = false;
}

void HeadlessBackend::DragWindowTo(WindowHandle window, int left, int top) {
  if (const WindowRecord* w = Window(window)) SetBounds(window, left, top, w->width, w->height);
}

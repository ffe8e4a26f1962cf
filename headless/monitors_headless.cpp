// The headless monitor layout: the work area of the monitor under a point, or of the nearest.
#include <algorithm>
#include <climits>

#include "headless/headless_backend.h"

namespace {
// How far the point lies outside the rectangle (0 inside), as the sum of both axes.
long long DistanceOutside(const Backend::ScreenRect& r, ScreenPoint p) {
  const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx + dy;
}
}  // namespace

Backend::ScreenRect HeadlessBackend::WorkAreaAt(ScreenPoint point) {
  if (monitors_.empty()) return {0, 0, screen_.x, screen_.y};
  const Monitor* nearest = &monitors_.front();
  long long best = LLONG_MAX;
  for (const Monitor& m : monitors_) {
    const long long distance = DistanceOutside(m.bounds, point);
    if (distance < best) {
      best = distance;
      nearest = &m;
    }
  }
  return nearest->work;
}

#pragma once

// Venue items written as the side view draws them, shared by the engine's tests and benchmarks.

#include "VenueItem.h"

namespace testsupport {

// An item from (x1, y1) to (x2, y2) in metres with the levels spl1 and spl2 in dB at its ends.
inline KolvarLib::VenueItem Item(double x1, double y1, double x2, double y2, double spl1, double spl2, bool primary) {
  KolvarLib::VenueItem item;
  item.x1 = x1;
  item.x2 = x2;
  item.y1 = y1;
  item.y2 = y2;
  item.SPL1 = spl1;
  item.SPL2 = spl2;
  item.IsPrimary = primary;
  return item;
}

}  // namespace testsupport

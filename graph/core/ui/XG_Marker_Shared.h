#pragma once

// What the marker items and the processing window share: the canvas an item draws on and small pixel rules.

#include <algorithm>
#include <cstdint>
#include <functional>

#include "Canvas.h"
#include "W_Utils.h"

class TWGraph_Base;

// Runs aDraw on aCanvas when given, else on the graph's canvas of the paint in progress, else on the frame the graph
// shows (a repaint is requested afterwards).  Nothing without a graph or a frame.  The canvas state is saved and
// restored around aDraw, also when it throws.
void Marker_WithCanvas(TWGraph_Base* aGraph,
                       platform::Canvas* aCanvas,
                       const std::function<void(platform::Canvas&)>& aDraw);

// Runs aDraw with aSlot (an item's canvas) set to &aCanvas and puts the previous canvas back afterwards, also when
// aDraw throws.
void Marker_DrawOnCanvas(platform::Canvas*& aSlot, platform::Canvas& aCanvas, const std::function<void()>& aDraw);

namespace xg_marker {

inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }
// Round (halves to even) of a finite value; 0 for a value that is not finite.
int32_t RoundPix(double v);

}  // namespace xg_marker

#pragma once

// The paste side of the curve clipboard: TClipCurvesPaste reads the "MTLib Curves" content of the clipboard (or
// takes a drag's copied curves) and Paste_ClipCurves inserts them into a curves graph, asking for side and colour
// when the data has values on one side only.  GUI thread; the insertion runs under the global lock.

#include <cstdint>

#include "XG_Curves_Clip_Base.h"

class TWGraph_Base;

class TClipCurvesPaste : public TClipCurvesBase {
 public:
  // Clear, then the clipboard's "MTLib Curves" bytes into the stream, rewound; False when the format is absent
  // (or too large to be real).
  bool ReadFromClipboard();
  // False for data of a cut in this same process, else True.
  bool MarkAsCopy() const;
};

// The paste operation of the curves graph's paste command (aClipPaste nullptr: the clipboard is read) and of its
// drop (the drag's curves).  With aAskUser and values on one side only the paste dialog asks, proposing the right
// side for gar_zRAxis; Cancel raises ESilentAbort with nothing inserted.  True whenever paste data was present;
// False for a graph that is not a curves graph or a clipboard without curves.  A passed paste object is cleared
// afterwards, also when an exception leaves.
bool Paste_ClipCurves(TWGraph_Base* aGraph, bool aAskUser, TClipCurvesPaste* aClipPaste, TGraphAxisTypes aGraphArea);

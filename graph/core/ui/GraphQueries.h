#pragma once

// What the rich-text parameters and utilities of the graph core ask of the graph that shows a text: two narrow
// interfaces, so that annotations, the annotation dialog and the rich-text editor utilities stand before the
// graph classes that answer them.  The graph control base (TWGraph_Base) implements GraphControlQuery, the curve
// graph (TWGraph_Curves) also CurveGraphQuery.  A null pointer in their place means "no graph control" or "no
// curve graph", the paths a plain panel or an editor without a graph takes.  Both are used on the GUI thread.

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// A graph control as rich text sees it.
class GraphControlQuery {
 public:
  virtual ~GraphControlQuery() = default;
  // The graph's colour of a background area (the graph rectangle's is what annotations use "as graph").
  virtual TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes Item) const = 0;
  // The layout style's font name ("Verdana" for a style without one).
  virtual std::string Get_FontName() const = 0;
  // The current (scaled) font size in points of a kind of text, as laid out now.
  virtual int32_t Get_FontSize(TGraphLegendTypes LegendType) const = 0;
  // The layout style's nominal font size in points (its base size before any scaling).
  virtual int32_t Get_NominalFontSize() const = 0;
};

// A curve graph as curve symbols in rich text see it: whether it shows curve legends, which curves it has by
// identity, and the legend sample of a curve.
class CurveGraphQuery {
 public:
  virtual ~CurveGraphQuery() = default;
  // The graph shows curve legends (rich text asks with CheckOnItems False).
  virtual bool HasLegends(bool CheckOnItems) const = 0;
  // A curve of the graph has this current identity (Get_CurveOnID gives it).
  virtual bool Has_CurveOnID(int64_t aCurveID) const = 0;
  // Draws the legend sample (line and symbol) of the curve with that identity into Rect; rich-text symbols call
  // it with WithText False and IsExternal False.  Nothing for an identity the graph does not have.
  virtual void DrawLegend(int64_t aCurveID,
                          platform::Canvas& Canvas,
                          const TRect& Rect,
                          bool WithText,
                          bool IsSelected,
                          bool IsExternal) = 0;
};

// A curve's identity when a document was saved and its identity now; the curve symbols of a loaded document are
// relinked through these pairs.
struct CurveIdentityPair {
  int64_t FIDPrev = 0;
  int64_t FID = 0;
};

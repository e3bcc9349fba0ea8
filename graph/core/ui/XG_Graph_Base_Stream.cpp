// Streaming and copies of TWGraph_Base: the graph block, the graph-properties block and the copies built on them.

#include <memory>

#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"

namespace xg_graph_stream {

// StreamReader branches on the number it finds in the stream, so a change to the fields
// StreamWriter puts in the block needs a new value here and a matching branch there.
constexpr int32_t kGraphBlockVersion = 4;
constexpr int32_t kGraphPropertiesVersion = 1;

}  // namespace xg_graph_stream

// The field order is the format and must match StreamReader. Sizing type and aspect ratio are
// taken from the layout style and written ahead of it, because the reader still expects them in
// that place although the style block follows.
void TWGraph_Base::StreamWriter(TWStreamer& S) {
  const TStyleGridStyleRec& grid = StyleLayout().FGrid;
  S.WriteBegin(xg_graph_stream::kGraphBlockVersion);
  S.WriteID(FID);
  S.WriteType(grid.SizingType);
  S.WriteZahl(grid.AspectRatio);
  S.WriteString(FInfoStr);
  FXAxis->StreamWriter(S);
  StyleLayout().StreamWriter(S);
  S.WriteType(FGraphType);
  S.WriteEnd();
}

// FLoading goes back to its earlier value rather than to false, on success and on an exception, so
// a read nested in a larger load does not end that load's state. The id is read in either case to
// stay in step with the stream.
void TWGraph_Base::StreamReader(TWStreamer& S, bool WithID) {
  const bool wasLoading = FLoading;
  FLoading = true;
  try {
    const int32_t version = S.ReadBegin(xg_graph_stream::kGraphBlockVersion);
    int64_t id = 0;
    S.ReadID(id);
    if (WithID) FID = id;
    // Before version 2 the slot of the sizing type held four other bytes.
    TGraphSizingTypes sizing = TGraphSizingTypes::gsz_Window;
    S.ReadDummyBytes(4, -1, 1);
    S.ReadType(sizing, 2);
    double aspect = 0.0;
    S.ReadZahl(aspect);
    S.ReadString(FInfoStr);
    FXAxis->StreamReader(S);
    // From version 3 the style block supplies the style and the two values read above are dropped.
    if (version >= 3) {
      StyleLayout().StreamReader(S);
    } else {
      // Older graphs kept these two in the graph; the style takes them.
      StyleLayout().FGrid.SizingType = sizing;
      StyleLayout().FGrid.AspectRatio = aspect;
    }
    S.ReadType(FGraphType, 4);
    S.ReadEnd();
  } catch (...) {
    FLoading = wasLoading;
    throw;
  }
  FLoading = wasLoading;
}

void TWGraph_Base::AfterLoad() {
  Load_UserIcons();
  FXAxis->AfterLoad();
  Clear_Modified();
}

void TWGraph_Base::Clear_Data() {
  FDrawGridList_Main->Clear();
  FDrawGridList_Sub1->Clear();
  FDrawGridList_Sub2->Clear();
  FDrawGridList_Phase->Clear();
  FDrawAxisLegendList->Clear();
  Clear_Modified();
}

void TWGraph_Base::Clear() {
  Clear_Data();
  Clear_UserIcons();
}

void TWGraph_Base::Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) {
  // A copy by value, taken before Assign overwrites the layout style, so that the legends can be
  // put back.
  const TStyleLegendsRec legends = StyleLayout().FLegends;
  StyleLayout().Assign(aStyle, false);
  if (!aWithLegends) StyleLayout().FLegends = legends;
  if (aWithDefRanges) FXAxis->Assign_Style_DefRange(FGraphType);
}

// Copies through a memory stream; Reset sits between writing and reading so that the read starts
// at the beginning of the block. This graph keeps its own id.
void TWGraph_Base::Assign(TWGraph_Base& Source) {
  Clear();
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  Source.StreamWriter(*s);
  s->Reset();
  StreamReader(*s, false);
  AfterLoad();
}

void TWGraph_Base::StreamWriter_GraphProperties(TWStreamer& S) {
  const GlobalLockGuard lock;
  S.WriteBegin(xg_graph_stream::kGraphPropertiesVersion);
  S.WriteString(FInfoStr);
  FXAxis->StreamWriter(S);
  StyleLayout().StreamWriter(S);
  S.WriteEnd();
}

void TWGraph_Base::StreamReader_GraphProperties(TWStreamer& S) {
  const GlobalLockGuard lock;
  S.ReadBegin(xg_graph_stream::kGraphPropertiesVersion);
  S.ReadString(FInfoStr);
  FXAxis->StreamReader(S);
  StyleLayout().StreamReader(S);
  S.ReadEnd();
}

// The type is captured first and set again on both paths, so this graph keeps its type whatever
// the copy steps did, even when one of them throws.
void TWGraph_Base::AssignGraphProperties(TWGraph_Base& Source) {
  const GlobalLockGuard lock;
  const TGraphTypes type = FGraphType;
  try {
    StyleLayout().Assign(Source.StyleLayout(), false);
    StyleLayout().Copy_GraphType(Source.GraphType(), type);
    FInfoStr = Source.FInfoStr;
    FXAxis->AssignProperties(*Source.FXAxis);
  } catch (...) {
    SetGraphType(type);
    throw;
  }
  SetGraphType(type);
}

void TWGraph_Base::UpdateGraph() {
  UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zLAxis,
                            TGraphAxisTypes::gar_zRAxis, TGraphAxisTypes::gar_zAxis});
}

void TWGraph_Base::UpdateGraph_Values() {
  UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis, TGraphAxisTypes::gar_zAxis});
}

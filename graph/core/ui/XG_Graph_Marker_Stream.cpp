// TWGraph_Marker: the marker-graph block of the graph stream, loading, clearing and the copied properties.

#include "XG_Graph_Marker.h"
#include "XG_Stream_Copy.h"

namespace xg_graph_marker_stream {

// Every stored marker or annotation takes at least its 4-byte kind slot and an 8-byte block frame.
constexpr int64_t kMinEntryBytes = 12;

int32_t ReadCount(TWStreamer& S) {
  int32_t n = 0;
  S.ReadInt(n);
  if (n < 0 || n > S.BytesLeft() / kMinEntryBytes) throw EBrokenStream();
  return n;
}

}  // namespace xg_graph_marker_stream

void TWGraph_Marker::StreamWriter(TWStreamer& S) {
  TWGraph_Base::StreamWriter(S);
  S.WriteBegin(kMarkerGraphStreamVersion);
  S.WriteInt(static_cast<int32_t>(FMarkers.size()));
  for (const auto& m : FMarkers) {
    S.WriteType(m->MarkerType());
    m->StreamWriter(S);
  }
  FProcWin->StreamWriter(S);
  S.WriteInt(static_cast<int32_t>(FAnnots.size()));
  for (const auto& a : FAnnots) {
    S.WriteType(a->AnnotType());
    a->StreamWriter(S);
  }
  S.WriteBoolean(FHideMarkers);
  S.WriteBoolean(FHideAnnots);
  S.WriteString(FStylename_Annot);
  S.WriteEnd();
}

void TWGraph_Marker::StreamReader(TWStreamer& S, bool WithID) {
  TWGraph_Base::StreamReader(S, WithID);
  const std::size_t markersBefore = FMarkers.size();
  const std::size_t annotsBefore = FAnnots.size();
  const bool wasLoading = IsLoading();
  Set_Loading(true);
  try {
    const int32_t version = S.ReadBegin(kMarkerGraphStreamVersion);
    const int32_t numMarkers = xg_graph_marker_stream::ReadCount(S);
    for (int32_t i = 0; i < numMarkers; ++i) {
      // Kinds without a class of their own (a stored mt_Win among them) read as line markers.
      TMarkerTypes kind = TMarkerTypes::mt_Line;
      S.ReadType(kind);
      Append_Marker(Create_Marker(kind, this))->StreamReader(S);
      // The first version stored the window after every marker; the last one holds.
      if (version == 1) FProcWin->StreamReader(S);
    }
    if (version >= 2) FProcWin->StreamReader(S);
    if (version >= 3) {
      const int32_t numAnnots = xg_graph_marker_stream::ReadCount(S);
      for (int32_t i = 0; i < numAnnots; ++i) {
        // Whatever type was stored, a text box is what exists.
        TAnnotTypes type = TAnnotTypes::at_TextBox;
        S.ReadType(type);
        Append_Annot(std::make_unique<TGraphAnnot>(this, std::string()))->StreamReader(S);
      }
    }
    S.ReadBoolean(FHideMarkers, 4);
    S.ReadBoolean(FHideAnnots, 4);
    // A string whose version rule fails reads as empty, so the name is only read where it was written.
    if (version >= 5) S.ReadString(FStylename_Annot);
    S.ReadEnd();
  } catch (...) {
    // A half-read block leaves none of its items behind.
    FMarkers.resize(markersBefore);
    FAnnots.resize(annotsBefore);
    Set_Loading(wasLoading);
    throw;
  }
  Set_Loading(wasLoading);
}

void TWGraph_Marker::AfterLoad() {
  TWGraph_Base::AfterLoad();
  for (const auto& m : FMarkers) m->AfterLoad();
  for (const auto& a : FAnnots) a->AfterLoad();
}

void TWGraph_Marker::Clear() {
  TWGraph_Base::Clear();
  FProcWin->SetActive(false);
  FAnnots.clear();
  FMarkers.clear();
}

void TWGraph_Marker::AssignGraphProperties(TWGraph_Base& Source) {
  TWGraph_Base::AssignGraphProperties(Source);
  const auto* source = dynamic_cast<const TWGraph_Marker*>(&Source);
  if (source == nullptr) return;
  {
    const GlobalLockGuard lock;
    Assign_ThroughStream(*FProcWin, *source->FProcWin);
  }
  FStylename_Annot = source->FStylename_Annot;
}

void TWGraph_Marker::LayoutChanged() {
  Update_MarkerLegend();
  TWGraph_Base::LayoutChanged();
}

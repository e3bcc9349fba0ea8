// Reading curves from the clipboard and pasting them into a curves graph.

#include "XG_Curves_Clip_Paste.h"

#include <memory>

#include "ClipFormats.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Curves_Clip_Paste_Form.h"
#include "XG_Graph_Curves.h"

// Takes curve bytes off the clipboard and inserts the curves they hold into a graph.
// Paste_ClipCurves reads the clipboard itself when it gets no paste object, settles side and
// colour, prepares the curves and only then inserts them.
bool TClipCurvesPaste::ReadFromClipboard() {
  Clear();
  QByteArray bytes;
  if (platform::Clipboard_ReadBytes(ClipFormat_Curves(), bytes) != platform::ClipReadStatus::Ok) return false;
  TWStreamer& S = *FCurvesStreamer;
  if (!bytes.isEmpty()) S.WriteBytes(bytes.constData(), static_cast<int32_t>(bytes.size()));
  // ReadCurves reads on from the current position, so the stream has to stand at its start again.
  S.Reset();
  return true;
}

bool TClipCurvesPaste::MarkAsCopy() const {
  // So curves cut in another process are still marked as copies.
  return !(FIsCutOperation && FSourceApplication == Own_SourceApplication());
}

bool Paste_ClipCurves(TWGraph_Base* aGraph, bool aAskUser, TClipCurvesPaste* aClipPaste, TGraphAxisTypes aGraphArea) {
  auto* graph = dynamic_cast<TWGraph_Curves*>(aGraph);
  if (graph == nullptr) return false;
  std::unique_ptr<TClipCurvesPaste> own;
  TClipCurvesPaste* clip = aClipPaste;
  try {
    if (clip == nullptr) {
      own = std::make_unique<TClipCurvesPaste>();
      clip = own.get();
      if (!clip->ReadFromClipboard()) return false;
      clip->ReadCurves(*graph);
    }
    if (clip->HasValuesL() || clip->HasValuesR()) {
      int32_t colorIndex = -1;
      TOrdiLocTypes side = TOrdiLocTypes::olt_Both;
      // Data with values on both sides is never asked about: it keeps olt_Both and colour index
      // -1.
      if (aAskUser && clip->HasValuesL() != clip->HasValuesR()) {
        side = aGraphArea == TGraphAxisTypes::gar_zRAxis ? TOrdiLocTypes::olt_Right : TOrdiLocTypes::olt_Left;
        if (!Execute_PasteCurvesForm(*graph, clip->Get_NumCurves(), colorIndex, side)) throw ESilentAbort();
      }
      Prepare_PastedCurves(*graph, clip->MarkAsCopy(), colorIndex, clip->CDs());
      // Taken after the dialog, so the lock is not held while the user decides.
      GlobalLockGuard lock;
      clip->ClipCurvesToGraph(*graph, side);
    }
  } catch (...) {
    if (aClipPaste != nullptr) aClipPaste->Clear();
    throw;
  }
  if (aClipPaste != nullptr) aClipPaste->Clear();
  return true;
}

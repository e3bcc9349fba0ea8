/*
 * Saves the column of an optimised model as a balloon file while a BusyUi shows that work is going
 * on. The column record is copied and the model curves are loaded first; then record, freshly
 * computed vertical-plane table and curves are streamed into a temporary, which the commit turns
 * into the target. Failures during this work, Escape included, reach one handler as exceptions and
 * end in an error box and False.
 */
#include "KO_BallonWriter.h"

#include <exception>
#include <memory>

#include "KO_BallonFormat.h"
#include "KO_Dll.h"
#include "KO_ModelCurves.h"
#include "KO_Simul.h"
#include "PlatformHooks.h"
#include "XG_CurveDataListGraph.h"

namespace {

// Label and scope for the writer's whole run, taken back on every exit.
class BusyGuard {
 public:
  explicit BusyGuard(BusyUi& ui) : ui_(ui) {
    // The scope comes before the label: showing the label lets pending events through, and input
    // must already be dropped by then.
    ui_.Begin_BusyScope();
    ui_.Show_BusyLabel();
  }
  ~BusyGuard() {
    ui_.Hide_BusyLabel();
    ui_.End_BusyScope();
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  BusyUi& ui_;
};

}  // namespace

bool HeadlessBusyUi::IsEscapePressed() { return platform::Hook_IsEscapePressed(); }

bool Write_BallonFile(TKOSimul& aModel, const std::string& aFolder, const std::string& aFilename, BusyUi& aUi) {
  const std::string target = Combine_Path(aFolder, aFilename);
  const TKOSpeakerItemRec speaker = aModel.SpeakerItem_GetValues();
  const std::string programFolder = KolvarDll() != nullptr ? KolvarDll()->ProgramFolder() : Get_ExeFolder();
  std::string error;
  try {
    BusyGuard busy(aUi);
    TCurveDataListGraph curves(nullptr);
    Read_ModelCurveFile(Get_ModelCurveFileName(speaker.SpeakerType, programFolder), curves);
    // The streamer writes a temporary beside the target; freed without the commit it removes it again.
    const std::unique_ptr<TWStreamer> S = TWStreamer::Create_SaveFile(target);
    // The record is in display units but the file wants metres, so a copy is converted.
    TKOSpeakerItemRec speakerM = speaker;
    speakerM.Pos = Vec_DisplayToMeter(speaker.Pos);
    StreamWriter_BallonFile(
        *S, speakerM,
        [&](TWStreamer& out) { aModel.Create_BallonVCB_Vert_Stream(out, [&aUi] { return aUi.IsEscapePressed(); }); },
        curves);
    S->Commit_SaveFile();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Unwinding has already hidden the label and ended the busy scope, so the box opens with normal
  // input.
  platform::Hook_ShowErrorMessage(error.c_str());
  return false;
}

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

void WriteBallonStream(TKOSimul& aModel,
                       TKOSpeakerItemRec aSpeaker,
                       TCurveDataListGraph& aCurves,
                       TWStreamer& S,
                       BusyUi& aUi) {
  aSpeaker.Pos = Vec_DisplayToMeter(aSpeaker.Pos);
  StreamWriter_BallonFileHeader(S);
  S.WriteBegin(kBallonOuterBlockVersion);
  StreamWriter_SpeakerItemRec(aSpeaker, S);
  S.WriteBegin(kBallonWrapperBlockVersion);
  aModel.Create_BallonVCB_Vert_Stream(S, [&aUi] { return aUi.IsEscapePressed(); });
  S.WriteEnd();
  S.WriteBegin(kBallonWrapperBlockVersion);
  aCurves.StreamWriter(S);
  S.WriteEnd();
  S.WriteEnd();
}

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
    WriteBallonStream(aModel, speaker, curves, *S, aUi);
    S->Commit_SaveFile();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  platform::Hook_ShowErrorMessage(error.c_str());
  return false;
}

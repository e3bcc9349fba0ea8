#include "ProjectFrame.h"

namespace projectframe {

// Positions S inside the document's version block and returns the stored version record (all zero for the older
// layout).  A frame of another program raises EFileVersion.
TFileVersionRec Enter_ProjectFrame(TWStreamer& S,
                                   const std::string& aPrgVersionStr,
                                   const std::string& aOldFileVersionStr) {
  TFileVersionRec version;
  if (S.ReadPrincipalFileVersion(true)) {
    S.ReadBegin(1);
    if (S.ReadPrgVersion(aPrgVersionStr, version)) return version;
    // Another program's block: a complete stream of ours may follow it.
    version = TFileVersionRec();
    S.ReadEnd();
    S.Setup_SecondStream();
    if (S.Eof() || !S.ReadPrincipalFileVersion(false)) throw EFileVersion(Get_ForeignProjectFileText());
    S.ReadBegin(1);
    if (!S.ReadPrgVersion(aPrgVersionStr, version)) throw EFileVersion(Get_ForeignProjectFileText());
    return version;
  }
  if (aOldFileVersionStr.empty() || !S.ReadFileVersion(aOldFileVersionStr, true)) {
    throw EFileVersion(Get_ForeignProjectFileText());
  }
  S.ReadBegin(2);
  TFileVersionRec ignored;
  S.ReadPrgVersion(std::string(), ignored);  // only the program version text
  return TFileVersionRec();
}

}  // namespace projectframe

std::string Get_ForeignProjectFileText() { return std::string(Get_FilesResString(SResOtherProgramFile)); }

void Write_ProjectFrame(TWStreamer& S, TProjectFrameDocument& aDocument) {
  const std::string signature = aDocument.Get_PrgVersionStr();
  S.WritePrincipalFileVersion();
  S.WriteBegin(1);
  S.WritePrgVersion(signature);
  aDocument.StreamWriter_Document(S);
  S.WriteEnd();
  aDocument.StreamWriter_AfterDocument(S);
}

void Read_ProjectFrame(TWStreamer& S, TProjectFrameDocument& aDocument) {
  const TFileVersionRec version =
      projectframe::Enter_ProjectFrame(S, aDocument.Get_PrgVersionStr(), aDocument.Get_OldFileVersionStr());
  aDocument.StreamReader_Document(S, version);
  S.ReadEnd();
  aDocument.StreamReader_AfterDocument(S);
}

bool IsProjectFrameStream(TWStreamer& S, const std::string& aPrgVersionStr, const std::string& aOldFileVersionStr) {
  if (aPrgVersionStr.empty()) return false;
  try {
    projectframe::Enter_ProjectFrame(S, aPrgVersionStr, aOldFileVersionStr);
    return true;
  } catch (const EFileVersion&) {
    return false;
  } catch (const Exception&) {
    // Damage behind our principal header: the file is taken as a project, so that opening it reports the damage.
    try {
      return S.ReadPrincipalFileVersion(true);
    } catch (const Exception&) {
      return false;
    }
  }
}

bool IsProjectFrameFile(const std::string& aFilename,
                        const std::string& aPrgVersionStr,
                        const std::string& aOldFileVersionStr) {
  try {
    const auto s = TWStreamer::Create_OpenFile(aFilename);
    return IsProjectFrameStream(*s, aPrgVersionStr, aOldFileVersionStr);
  } catch (const Exception&) {
    return false;
  }
}

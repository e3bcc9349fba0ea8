#include "KO_BallonFormat.h"

#include <algorithm>
#include <cmath>

#include "XG_CurveDataListGraph.h"

namespace {

// A count of 8-byte values read from the stream: at least 1 and not more than the bytes left can hold.
int32_t ReadAxisCount(TWStreamer& S) {
  int32_t n = 0;
  S.ReadInt(n);
  if (n < 1 || static_cast<int64_t>(n) > S.BytesLeft() / 8) throw EBrokenStream();
  return n;
}

// An axis of n values, finite and strictly ascending (the driver bisects it).
void ReadAxis(TWStreamer& S, int32_t n, TZahlVector& axis) {
  axis.resize(static_cast<std::size_t>(n));
  S.ReadBytes(axis.data(), n * 8);
  for (std::size_t i = 0; i < axis.size(); ++i) {
    if (!std::isfinite(axis[i]) || (i > 0 && !(axis[i] > axis[i - 1]))) throw EBrokenStream();
  }
}

void WriteAxis(const TZahlVector& axis, TWStreamer& S) {
  S.WriteInt(static_cast<int32_t>(axis.size()));
  for (const double v : axis) S.WriteZahl(v);
}

}  // namespace

void StreamWriter_BallonVert(const TKOBallonVertTable& aTable, TWStreamer& S) {
  const std::size_t expected = aTable.Frequs.size() * aTable.Distances.size() * aTable.Angles.size();
  if (aTable.Pressures.size() != expected) throw ERangeError();
  S.WriteBegin(kBallonVertBlockVersion);
  S.WriteInt(aTable.BandType);
  WriteAxis(aTable.Frequs, S);
  WriteAxis(aTable.Distances, S);
  WriteAxis(aTable.Angles, S);
  if (!aTable.Pressures.empty()) {
    S.WriteBytes(aTable.Pressures.data(), static_cast<int32_t>(aTable.Pressures.size() * sizeof(double)));
  }
  S.WriteEnd();
}

void StreamReader_BallonVert(TWStreamer& S, TKOBallonVertTable& aTable) {
  S.ReadBegin(kBallonVertBlockVersion);
  S.ReadInt(aTable.BandType);
  const int32_t nf = ReadAxisCount(S);
  ReadAxis(S, nf, aTable.Frequs);
  const int32_t nd = ReadAxisCount(S);
  ReadAxis(S, nd, aTable.Distances);
  const int32_t na = ReadAxisCount(S);
  // The angles and the pressures must both fit into what is left: each factor is at most left / 8, so the
  // products are taken one at a time against that bound and never overflow 64 bits.
  const int64_t values = S.BytesLeft() / 8;
  const int64_t planes = static_cast<int64_t>(nf) * nd;
  if (planes > values || static_cast<int64_t>(na) > (values - na) / planes) throw EBrokenStream();
  ReadAxis(S, na, aTable.Angles);
  const int64_t count = planes * na;
  aTable.Pressures.resize(static_cast<std::size_t>(count));
  // Read in pieces that fit the byte count of one read.
  constexpr int64_t kChunk = 1 << 24;
  for (int64_t done = 0; done < count; done += kChunk) {
    const int64_t n = std::min(kChunk, count - done);
    S.ReadBytes(aTable.Pressures.data() + done, static_cast<int32_t>(n * 8));
  }
  for (const double p : aTable.Pressures) {
    if (!std::isfinite(p)) throw EBrokenStream();
  }
  S.ReadEnd();
}

void StreamWriter_BallonFile(TWStreamer& S,
                             const TKOSpeakerItemRec& aSpeaker,
                             const std::function<void(TWStreamer&)>& aWriteVert,
                             TCurveDataListGraph& aCurves) {
  S.WritePrincipalFileVersion();
  S.WriteFileVersion(kBallonFileVersion);
  S.WriteBegin(kBallonOuterBlockVersion);
  StreamWriter_SpeakerItemRec(aSpeaker, S);
  S.WriteBegin(kBallonWrapperBlockVersion);
  aWriteVert(S);
  S.WriteEnd();
  S.WriteBegin(kBallonWrapperBlockVersion);
  aCurves.StreamWriter(S);
  S.WriteEnd();
  S.WriteEnd();
}

void Read_BallonFile(TWStreamer& S,
                     TKOSpeakerItemRec& aSpeaker,
                     TKOBallonVertTable& aVert,
                     TCurveDataListGraph& aCurves) {
  S.Reset();
  // The principal header is taken as it is: only the file version tells a balloon file.
  (void)S.ReadPrincipalFileVersion(false);
  if (!S.ReadFileVersion(kBallonFileVersion, false)) throw Exception("Wrong file-version");
  S.ReadBegin(kBallonOuterBlockVersion);
  StreamReader_SpeakerItemRec(S, aSpeaker, true);
  S.ReadBegin(kBallonWrapperBlockVersion);
  StreamReader_BallonVert(S, aVert);
  S.ReadEnd();
  S.ReadBegin(kBallonWrapperBlockVersion);
  aCurves.StreamReader(S, true);
  aCurves.AfterLoad();
  S.ReadEnd();
  S.ReadEnd();
}

#pragma once

// The balloon file (extension "vcb"): the directivity of an optimised column for room simulators.  The designer
// writes it (Write_BallonFile, KO_BallonWriter.h); the balloon driver reads it with Read_BallonFile.  This unit
// needs only the general library and the curve data, so the driver builds it into its own library beside
// KO_SpeakerRecord.
//
// Layout (TWStreamer, little-endian; every EndPos is absolute because the file is written straight into its
// streamer):
//   string "Mertan File 000 1.000"                      principal header (read, not compared)
//   string "Dunmar Kolvar-Balloon-DDI 000 1.000"        file version (compared ignoring case)
//   block v1                                            outer block
//     speaker record block v3                           KO_SpeakerRecord.h; Pos in metres
//     block v1                                          wrapper
//       vertical-plane block v1                         below
//     block v1                                          wrapper
//       curve-list block v6                             the column model's horizontal curves (TCurveDataListGraph)
//
// Vertical-plane block, version 1:
//   Int32 band type (1: third-octave bands; read, not used)
//   Int32 NumFrequ, NumFrequ Doubles (Hz)
//   Int32 NumDist, NumDist Doubles (metres from the column's radiation point)
//   Int32 NumAngles, NumAngles Doubles (degrees: 0 the column's axis upward, 90 its tilted front normal, 180 the
//         axis downward)
//   NumFrequ x NumDist x NumAngles Doubles: the linear pressure p[f][d][a], frequency outermost, angle innermost
// The designer writes 19 third-octave frequencies 125..8000 Hz, 18 distances 0.1 x 1000^(i/17) m and the 181
// angles 0..180.

#include <cstdint>
#include <functional>
#include <string>

#include "KO_SpeakerRecord.h"
#include "W_Stream.h"
#include "W_Utils.h"

class TCurveDataListGraph;

inline constexpr char kBallonFileVersion[] = "Dunmar Kolvar-Balloon-DDI 000 1.000";
inline constexpr int32_t kBallonOuterBlockVersion = 1;
inline constexpr int32_t kBallonWrapperBlockVersion = 1;
inline constexpr int32_t kBallonVertBlockVersion = 1;
// Band type of the vertical-plane table: third-octave bands.
inline constexpr int32_t kBallonVertBandType = 1;
inline constexpr int32_t kBallonNumFrequ = 19;
inline constexpr int32_t kBallonNumDist = 18;
inline constexpr int32_t kBallonNumAngles = 181;

// The vertical-plane table: three ascending axes and the pressures over them.
struct TKOBallonVertTable {
  int32_t BandType = kBallonVertBandType;
  TZahlVector Frequs;     // Hz
  TZahlVector Distances;  // m
  TZahlVector Angles;     // degrees
  TZahlVector Pressures;  // Frequs x Distances x Angles, frequency outermost
  // The index of p[f][d][a] in Pressures.
  std::size_t Index(int32_t f, int32_t d, int32_t a) const {
    return (static_cast<std::size_t>(f) * Distances.size() + static_cast<std::size_t>(d)) * Angles.size() +
           static_cast<std::size_t>(a);
  }
};

// Writes the vertical-plane block.  ERangeError when Pressures does not hold one value per axis point.
void StreamWriter_BallonVert(const TKOBallonVertTable& aTable, TWStreamer& S);
// Reads a vertical-plane block of any version (a newer one's tail is skipped).  Checked before anything is
// allocated: every count >= 1, the axes and the pressures within the bytes left before the block's end (64-bit
// arithmetic); then every axis finite and strictly ascending and every pressure finite.  Any violation or a
// stream error raises EBrokenStream; aTable is then unspecified.
void StreamReader_BallonVert(TWStreamer& S, TKOBallonVertTable& aTable);

// Writes a whole balloon file at the stream's position: the headers, the outer block with aSpeaker (Pos in
// metres), the wrapper around what aWriteVert writes (one vertical-plane block) and the wrapper around aCurves.
void StreamWriter_BallonFile(TWStreamer& S,
                             const TKOSpeakerItemRec& aSpeaker,
                             const std::function<void(TWStreamer&)>& aWriteVert,
                             TCurveDataListGraph& aCurves);
// Reads a whole balloon file from the stream's start: the speaker record (its SpeakerType must be 0..10), the
// vertical-plane table and the curve list (read WithID into the empty aCurves, then AfterLoad).  Exception
// "Wrong file-version" when the file version differs; EBrokenStream for damage (EMTSystem 224 when aCurves is not
// empty).  Outputs are unspecified after an error; the caller discards them.
void Read_BallonFile(TWStreamer& S,
                     TKOSpeakerItemRec& aSpeaker,
                     TKOBallonVertTable& aVert,
                     TCurveDataListGraph& aCurves);

#pragma once

// The curve clipboard's data: the axis description of copied curves (TClipCurveGraphPropsRec) and the curve list
// with its "MTLib Curves" stream (TClipCurvesBase), the one form in which curves move between curve graphs by
// clipboard and by drag and drop.
//
// Stream, in order: the signature "Mertan Graph Curves 000 1.000" (file-version string); an Int64 skip marker
// holding the position of the outer block; block v1 with the source graph's graph properties; the outer block v1
// holding the header block v2 (source process id UInt32, IsCutOperation, HasValuesL, HasValuesR, both units, both
// legend texts, both Bode types, then block v1 with both decimals and both axis types, read only for v > 1) and
// the curves block v1 (Int32 count, then each curve's stream).
//
// The bytes come from outside (another process may have put them on the clipboard): the skip marker must point
// past itself and inside the stream, counts and enumerations are checked before use, and a damaged stream raises
// EBrokenStream with nothing read into a graph's curve lists.

#include <cstdint>
#include <memory>
#include <vector>

#include "W_Stream.h"
#include "XG_Utils_Records.h"

class TCurveDataGraph;
class TWGraph_Curves;

inline constexpr char kClipCurvesSignature[] = "Mertan Graph Curves 000 1.000";
inline constexpr int32_t kCheckCopyNotCurvesGraph = 245;

struct TClipCurveGraphPropsRec {
  bool HasValuesL = false;
  bool HasValuesR = false;
  TGraphLegendFormatRec zLLegendFormat;
  TGraphLegendFormatRec zRLegendFormat;
  TBodeTypes zLBodeType{};
  TBodeTypes zRBodeType{};
  TAxisTypes zLAxisType{};
  TAxisTypes zRAxisType{};
  friend bool operator==(const TClipCurveGraphPropsRec&, const TClipCurveGraphPropsRec&) = default;
};

// HasValuesL/R from the ordinate locations of aCDs; legend formats, Bode and axis types of aGraph's ordinates.
void Get_ClipGraphProps(const TWGraph_Curves& aGraph,
                        const std::vector<TCurveDataGraph*>& aCDs,
                        TClipCurveGraphPropsRec& aProps);
// The target ordinate (0 left, 1 right) takes legend format, Bode type and axis type of aProps' source side.
void Apply_ClipGraphPropsToSide(TWGraph_Curves& aGraph,
                                int32_t aTargetSide,
                                int32_t aSourceSide,
                                const TClipCurveGraphPropsRec& aProps);
// Curve k: marked as a copy when aMarkAsCopy, colour aColorIndex when >= 0, default name number and sorting index
// from aGraph's counters (read once) + k.
void Prepare_PastedCurves(TWGraph_Curves& aGraph,
                          bool aMarkAsCopy,
                          int32_t aColorIndex,
                          const std::vector<TCurveDataGraph*>& aCDs);

class TClipCurvesBase {
 public:
  TClipCurvesBase();
  virtual ~TClipCurvesBase();
  TClipCurvesBase(const TClipCurvesBase&) = delete;
  TClipCurvesBase& operator=(const TClipCurvesBase&) = delete;

  // Free_CDs, the stream emptied, the skip-marker position 0.
  virtual void Clear();
  // A graph's curve by reference (the list then owns none).
  void Add_ExternalCurve(TCurveDataGraph* aCD);
  int32_t Get_NumCurves() const { return static_cast<int32_t>(FCDs.size()); }
  const std::vector<TCurveDataGraph*>& CDs() const { return FCDs; }
  // Frees the listed curves when the list owns them (entries taken with Take_CD are gone), then empties the list.
  void Free_CDs();
  // Hands curve k over to the caller (the entry becomes nullptr); nullptr when the list does not own its curves.
  std::unique_ptr<TCurveDataGraph> Take_CD(int32_t k);

  // The stream from the source graph and the listed curves.
  void WriteCurves(TWGraph_Curves& aSourceGraph);
  // Free_CDs, the signature with skipping, the header and the curves: one new curve per stored one, owned by the
  // list, with aTargetGraph as owner graph, read without identities.  On any failure the list is left empty and
  // the exception propagates (EBrokenStream for damaged bytes, Exception "Incompatible copy/paste operation").
  void ReadCurves(TWGraph_Curves& aTargetGraph);
  // The signature without skipping, then the graph-properties block into aTargetGraph.
  void ReadGraphProperties(TWGraph_Curves& aTargetGraph);
  // Rewinds, checks the signature (ignoring case) and reads the skip marker; with aSkip moves to its position.
  void Read_Signature(bool aSkip);
  // The drag path: WriteCurves from the source, ReadCurves for the target, so the list owns fresh copies.  Any
  // exception runs Clear and propagates.
  void MakeCopy(TWGraph_Curves& aSourceGraph, TWGraph_Curves& aTargetGraph);
  // Inserts the owned curves into aTargetGraph: a graph without values first takes the copied graph properties;
  // olt_Left (olt_Right) puts every curve on that side, an empty target ordinate taking the left then the right
  // (the right then the left) description; olt_Both keeps each curve's side (others stay here and go with the
  // list), empty ordinates taking their own side's description.  The handed-on entries leave the list.
  void ClipCurvesToGraph(TWGraph_Curves& aTargetGraph, TOrdiLocTypes OrdiLoc);

  TWStreamer& Streamer() const { return *FCurvesStreamer; }
  uint32_t SourceApplication() const { return FSourceApplication; }
  void Set_SourceApplication(uint32_t aValue) { FSourceApplication = aValue; }
  bool IsCutOperation() const { return FIsCutOperation; }
  void Set_IsCutOperation(bool aValue) { FIsCutOperation = aValue; }
  bool OwnsCDs() const { return FOwnsCDs; }
  const TClipCurveGraphPropsRec& GraphProps() const { return FGraphProps; }
  bool HasValuesL() const { return FGraphProps.HasValuesL; }
  bool HasValuesR() const { return FGraphProps.HasValuesR; }

 protected:
  uint32_t FSourceApplication = 0;
  bool FIsCutOperation = false;
  std::vector<TCurveDataGraph*> FCDs;
  std::vector<std::unique_ptr<TCurveDataGraph>> FOwned;
  std::unique_ptr<TWStreamer> FCurvesStreamer;
  int64_t FSkipMarkerPos = 0;
  bool FIsInOperation = false;
  bool FOwnsCDs = false;
  TClipCurveGraphPropsRec FGraphProps;

 private:
  void WriteHeader(TWStreamer& S) const;
  void ReadHeader(TWStreamer& S);
};

// The process id as the stream stores it (the "same program instance" test compares it).
uint32_t Own_SourceApplication();

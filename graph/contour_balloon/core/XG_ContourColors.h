#pragma once

// Colour scales of the contour and balloon graphs.  A scale (TContourColor) turns a position between 0 and 1 into a
// colour through three piecewise-linear channel curves (red, green, blue), each given by control points, and keeps
// a precomputed vector of NumColors evenly spaced colours for painting contour bands.  Scales come from the four
// built-in scales, from user colour files in ini format ("*.ccc") and from the streams of graphs and styles.
//
// Control points: (abscissa, value); the abscissa is the position on the scale (the built-in scales use 0..1), the
// value the channel intensity (0 off, 1 full).  After any successful construction, assignment or parse each channel
// is sorted by ascending abscissa without two equal abscissas, and Colors() holds exactly NumColors() entries
// computed from the current points.  Points are not clipped; values are clamped only when colours are computed.
//
// Colours are TColor values (red in the low byte, 0x00BBGGRR).
//
// Stream block of a scale, version 2: string MapName (read from version 2 on); 1 reserved byte; for red, green and
// blue: Int32 count, then per point Double abscissa and Double value.  The reader stores the points as read (no sort,
// no uniqueness check), then sets NumColors to -10 (10 colours, rebuilt).  NumColors and IsInternal are not stored.
// Bounds: a negative count or one whose points do not fit into the bytes left, and a point that is not finite, give
// the broken-stream error before anything is allocated.
//
// Qt-free; a scale is used by one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "W_Stream.h"
#include "W_Utils.h"

// One control point of a channel.
struct ColorScalePoint {
  double abscissa = 0.0;
  double value = 0.0;
  friend bool operator==(const ColorScalePoint&, const ColorScalePoint&) = default;
};
using ColorScaleChannel = std::vector<ColorScalePoint>;

inline constexpr int32_t kContourColorStreamVersion = 2;
// The number of colours of a parsed or streamed scale.
inline constexpr int32_t kContourColorDefaultNumColors = 10;

class TContourColor : public TObject {
 public:
  // Empty channels and no colours; with a source a copy of it (Assign), then NumColors 10 when the copy has none.
  explicit TContourColor(const TContourColor* Source = nullptr);
  // Parses the three control-point texts (red, green, blue) under the name, then NumColors 10.  Raises the parse
  // errors (Exception): "Contour color map: Paires of values expected in " + name for an odd number of values,
  // "Contour color map: Formatting error of numerical value in " + name for a value that is no finite number,
  // "Contour color map: Non-unique abscissa values (%g) in %s" for two equal abscissas in one channel (an empty
  // text counts as "0 0 0 0" and so raises this one).  Every character that is not part of a number separates
  // values: commas, semicolons and blanks alike.
  TContourColor(const std::string& aMapName, const std::string& Sr, const std::string& Sg, const std::string& Sb);
  // The rainbow scale under its built-in name (IsInternal stays False).
  static std::unique_ptr<TContourColor> Create_Rainbow();

  // Nothing for nil; otherwise the points of each channel, MapName and NumColors, and the colour vector rebuilt.
  // IsInternal is not copied.
  void Assign(const TContourColor* Source);

  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);

  // The colour of x within Range: position (x - min) / |max - min|, or min itself for a span of 1e-100 or less;
  // the position is clamped into 0..1 and a non-finite one counts as 0.
  TColor Get_Color(const TMinMaxRec& Range, double x) const;
  void Get_Color(const TMinMaxRec& Range, double x, int32_t& r, int32_t& g, int32_t& b) const;
  // The colour at position t (clamped as above).
  TColor Get_ColorAt(double t) const;

  int32_t NumColors() const { return FNumColors; }
  // n > 0 and equal to the current count: nothing; otherwise the count becomes |n| and the vector is rebuilt.
  void Set_NumColors(int32_t n);
  const TColorVector& Colors() const { return FColors; }
  const std::string& MapName() const { return FMapName; }
  void Set_MapName(const std::string& aName) { FMapName = aName; }
  bool IsInternal() const { return FIsInternal; }
  void Set_IsInternal(bool aValue) { FIsInternal = aValue; }
  const ColorScaleChannel& Rs() const { return FRs; }
  const ColorScaleChannel& Gs() const { return FGs; }
  const ColorScaleChannel& Bs() const { return FBs; }

  // The intensity 0..255 of a channel at position t: the first point's value at or below the first abscissa, the
  // last point's beyond the last, linear in between; floor(255 * value) clamped; 0 without points.
  static int32_t Get_ChannelValue(const ColorScaleChannel& aChannel, double t);

 private:
  void Rebuild_Colors();

  ColorScaleChannel FRs;
  ColorScaleChannel FGs;
  ColorScaleChannel FBs;
  TColorVector FColors;
  int32_t FNumColors = 0;
  std::string FMapName;
  bool FIsInternal = false;
};

// An owning list of scales.
using TContourColorList = std::vector<std::unique_ptr<TContourColor>>;

// Names of the built-in scales, in their list order.
inline constexpr char kContourColorRainbowName[] = "Rainbow (build-in)";
inline constexpr char kContourColorNordpolName[] = "Nordpol (build-in)";
inline constexpr char kContourColorKorvelName[] = "Korvel (build-in)";
inline constexpr char kContourColorGrayName[] = "Gray (build-in)";

// Appends the four built-in scales (rainbow, Nordpol, Korvel, grey), each marked internal.
void Fill_BuiltInContourColors(TContourColorList& aList);
// Reads a colour file: every section is one scale named like the section, keys "R", "G" and "B" hold the control
// points; sections are appended in file order (NumColors 10, not internal).  False without touching the list when
// the name is empty or the file does not exist; True otherwise, also for a file without sections.  The first
// failing section ends the reading with its error, keeping the scales appended before it.
bool Load_ContourColorsFromIni(const std::string& aFilename, TContourColorList& aList);
// Copies of every scale of aSource appended to aTarget.
void Copy_ContourColorList(TContourColorList& aTarget, const TContourColorList& aSource);

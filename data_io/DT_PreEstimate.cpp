#include "DT_PreEstimate.h"

#include <string>
#include <string_view>

#include "W_Strings.h"

namespace dt_preestimate {

struct ForeignHeader {
  std::string_view Start;
  bool IsVector = false;
  TDatFormatTypes FormatType = dft_Unknown;
  bool IsImpedance = false;  // the level type of impedances (Get_ImpedanceLevelType) and ut_Resistance
};

// The leading quote belongs to the file's text; no closing quote is listed because only the start
// of the line is compared.
constexpr ForeignHeader kLine1Headers[] = {
    {"\"Voltage Sensitivity Magnitude - dB SPL", false, dft_LeveldB, false},
    {"\"Impedance Bode Plot - ohms", true, dft_Peak_Phase, true},
    {"Freq Ohm Phase", true, dft_Peak_Phase, true},
    {"Freq dB Phase", true, dft_LeveldB_Phase, false},
};
constexpr ForeignHeader kLine4Headers[] = {
    {"Hz, dBr, deg", true, dft_LeveldB_Phase, false},
    {"Hz, dBr A", false, dft_LeveldB, false},
};
constexpr std::string_view kLine3Start = "Source 1, Data 1";
constexpr std::size_t kMinLines = 6;

// substr shortens itself to the text's length, so a line shorter than the prefix simply compares
// unequal.
bool StartsWith(const std::string& text, std::string_view start) {
  return std::string_view(text).substr(0, start.size()) == start;
}

template <class LineList>
std::string NormalisedLine(const LineList& lines, std::size_t index) {
  // A tab-separated "Freq", "dB", "Phase" thus matches "Freq dB Phase".
  return Collapse_WhiteSpace(std::string(lines[index].Text), ' ');
}

void Take(const ForeignHeader& h, TDatDataRec& data) {
  data.IsVector = h.IsVector;
  data.FormatType = h.FormatType;
  data.Props.LevelType = h.IsImpedance ? Get_ImpedanceLevelType() : dbl_Sound_Pressure;
  data.BaseUnits = h.IsImpedance ? ut_Resistance : ut_Pressure;
  data.Props.Domain = dom_Freq;
  data.AbscUnits = ut_Frequency;
}

}  // namespace dt_preestimate

namespace dt_preestimate {

template <class LineList>
int32_t ForeignText(const LineList& Lines, TDatDataRec& Data) {
  // This also guarantees that the indexes 0, 2 and 3 used below exist.
  if (Lines.size() < kMinLines) return 0;
  const std::string line1 = NormalisedLine(Lines, 0);
  for (const ForeignHeader& h : kLine1Headers) {
    if (StartsWith(line1, h.Start)) {
      Take(h, Data);
      return kForeignTextRecognised;
    }
  }
  if (!StartsWith(NormalisedLine(Lines, 2), kLine3Start)) return 0;
  const std::string line4 = NormalisedLine(Lines, 3);
  for (const ForeignHeader& h : kLine4Headers) {
    if (StartsWith(line4, h.Start)) {
      Take(h, Data);
      return kForeignTextRecognised;
    }
  }
  return 0;
}

}  // namespace dt_preestimate

int32_t PreEstimate_ForeignText(const DatTextLines& Lines, TDatDataRec& Data) {
  return dt_preestimate::ForeignText(Lines, Data);
}

int32_t PreEstimate_ForeignText(const DatTextViews& Lines, TDatDataRec& Data) {
  return dt_preestimate::ForeignText(Lines, Data);
}

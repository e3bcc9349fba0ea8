// Drives the line interpreter of the data library over arbitrary text, the way the text readers do: the text
// is cut into lines and statements, every line is interpreted with the state the line before reached, and the
// block and data-set searches run over the result.  Errors the interpreter raises for bad input are expected;
// anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DT_LineStrings.h"
#include "DT_Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DatTextLines source = Split_TextLines(text);
  Split_SingleLineCommaText(source);
  Split_LinesAtSemicolon(source);
  Set_LineIndexObjects(source);
  (void)Get_FirstLines(source, 4);

  TDatLineStringsList lines;
  TDatDateTimeFormatRec format{u'.', u':', ddt_DMY};
  std::string prefix;
  TDatBlockIndentStrs idents{"Abscissa", "Abscissa_End", "Data", "Data_End"};
  TDatBlockIndentSet done;
  for (const DatTextLine& l : source) {
    auto line = std::make_unique<TDatLineStrings>(l.Number);
    line->Set_DateTimeFormat(format);
    line->Set_IdentModifiers(prefix, idents, done);
    try {
      line->InterpretLine(l.Text, IntTokenStrs);
    } catch (const Exception&) {
      continue;
    }
    format = line->Get_DateTimeFormat();
    line->Get_IdentModifiers(prefix, idents);
    (void)line->Get_AllUnknown();
    (void)line->IsJustNumValues();
    (void)line->AreItemsNumValue(0, line->NumberOfValues());
    (void)line->LogFileQuery(1, "x");
    (void)line->LogFileParamRange(0, {0.0, 1e6});
    for (int32_t i = 0; i < line->NumberOfValues(); ++i) (void)line->Get_NumValue(i, true);
    if (line->IsIntToken()) {
      try {
        (void)line->Get_IntTokenInt();
        (void)line->Get_IntTokenRange();
        (void)line->Get_IntTokenFormula();
        (void)line->Get_CommandSet();
        (void)line->Get_IntTokenBodeType(true);
      } catch (const Exception&) {
      }
    }
    lines.push_back(std::move(line));
  }
  Mark_DataSeparators(lines);
  for (const TDatBlockIndentSet set :
       {TDatBlockIndentSet{dbi_AbscStart}, TDatBlockIndentSet{dbi_AbscStart, dbi_AbscEnd},
        TDatBlockIndentSet{dbi_DataStart}, TDatBlockIndentSet{dbi_DataStart, dbi_DataEnd}}) {
    int32_t first = 0;
    int32_t last = 0;
    Find_BlockRange(set, lines, first, last);
  }
  std::string whole(text);
  Normalize_DataLine(whole, true);
  (void)Unquote_Str(text);
  return 0;
}

#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DT_ImportCtrlReader.h"
#include "DT_Utils.h"

namespace data_io_test {

// The text of a fixture in tests/data_io/data.
inline std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/data_io/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A settings text read the way an import control file is read: split into lines, cut at ';', numbered,
// interpreted with the library's keywords, then header, settings and checks.
inline std::unique_ptr<TDatImportCtrlReader> ReadSettingsText(const std::string& text,
                                                              TDatICFTypes type = dicf_ICF_Folder,
                                                              TDatSpecTypes spec = dsp_ICF,
                                                              const std::string& fileName = "/icf/test.turi") {
  DatTextLines source = Split_TextLines(text);
  Split_LinesAtSemicolon(source);
  Set_LineIndexObjects(source);
  const TDatLineStringsList lines = InterpretImportCtrlLines(source, IntTokenStrs);
  auto reader = std::make_unique<TDatImportCtrlReader>(type, 0, fileName, spec);
  reader->Read_Header(lines);
  reader->Read_Settings(lines);
  reader->Check_Settings();
  return reader;
}

// A fixture ".turi" file read as an import control file of the data folder.
inline std::unique_ptr<TDatImportCtrlReader> ReadFixtureICF(const std::string& name) {
  return ReadSettingsText(FixtureText(name), dicf_ICF_Folder, dsp_ICF, "/icf/" + name);
}

}  // namespace data_io_test

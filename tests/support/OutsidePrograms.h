#pragma once

// The outside programs and Python modules that tests, fuzz runs and benchmark scripts start, each with the Debian
// package that brings it (scripts/setup.sh installs every package named here).  A test takes a program's name
// from here (outside::kUnrtf.name) and never spells it itself; scripts/check_outside_programs.sh, the first ctest
// entry, reads this list, checks that every required entry is installed and its package is in setup.sh, and fails
// when a test starts a program the list lacks.
//
// A new entry: one line at the end of the list, in exactly this form (the check script reads the lines):
//   inline constexpr Program kName{"name", "debian-package", Need::kRequired, Kind::kProgram};
// kOptional marks a program the code uses when it is installed (tests give it a stand-in on a temporary PATH
// and test its absence, so they never depend on what the machine has); kPythonModule an `import` name.

#include <string>

namespace outside {

enum class Need { kRequired, kOptional };
enum class Kind { kProgram, kPythonModule };

struct Program {
  const char* name;
  const char* package;
  Need need;
  Kind kind;
};

// clang-format off
inline constexpr Program kPython3{"python3", "python3", Need::kRequired, Kind::kProgram};
inline constexpr Program kUnrtf{"unrtf", "unrtf", Need::kRequired, Kind::kProgram};
inline constexpr Program kPandoc{"pandoc", "pandoc", Need::kRequired, Kind::kProgram};
inline constexpr Program kPdfinfo{"pdfinfo", "poppler-utils", Need::kRequired, Kind::kProgram};
inline constexpr Program kPdftoppm{"pdftoppm", "poppler-utils", Need::kRequired, Kind::kProgram};
inline constexpr Program kPdftotext{"pdftotext", "poppler-utils", Need::kRequired, Kind::kProgram};
inline constexpr Program kWmf2svg{"wmf2svg", "libwmf-bin", Need::kRequired, Kind::kProgram};
inline constexpr Program kWmf2gd{"wmf2gd", "libwmf-bin", Need::kRequired, Kind::kProgram};
inline constexpr Program kEmf2svgConv{"emf2svg-conv", "emf2svg", Need::kRequired, Kind::kProgram};
inline constexpr Program kZip{"zip", "zip", Need::kRequired, Kind::kProgram};
inline constexpr Program kIconv{"iconv", "libc-bin", Need::kRequired, Kind::kProgram};
inline constexpr Program kNm{"nm", "binutils", Need::kRequired, Kind::kProgram};
inline constexpr Program kLdd{"ldd", "libc-bin", Need::kRequired, Kind::kProgram};
inline constexpr Program kZenity{"zenity", "zenity", Need::kOptional, Kind::kProgram};
inline constexpr Program kKdialog{"kdialog", "kdialog", Need::kOptional, Kind::kProgram};
inline constexpr Program kNumpy{"numpy", "python3-numpy", Need::kRequired, Kind::kPythonModule};
inline constexpr Program kScipy{"scipy", "python3-scipy", Need::kRequired, Kind::kPythonModule};
inline constexpr Program kMpmath{"mpmath", "python3-mpmath", Need::kRequired, Kind::kPythonModule};
inline constexpr Program kContourpy{"contourpy", "python3-contourpy", Need::kRequired, Kind::kPythonModule};
inline constexpr Program kPandas{"pandas", "python3-pandas", Need::kRequired, Kind::kPythonModule};
inline constexpr Program kXdotool{"xdotool", "xdotool", Need::kRequired, Kind::kProgram};
inline constexpr Program kImport{"import", "imagemagick", Need::kRequired, Kind::kProgram};
inline constexpr Program kPngcheck{"pngcheck", "pngcheck", Need::kRequired, Kind::kProgram};
inline constexpr Program kJpeginfo{"jpeginfo", "jpeginfo", Need::kRequired, Kind::kProgram};
// clang-format on

// The failure text of a test that could not start aProgram: "unrtf is missing (Debian package unrtf)".
inline std::string Missing(const Program& aProgram) {
  return std::string(aProgram.kind == Kind::kPythonModule ? "Python module " : "") + aProgram.name +
         " is missing (Debian package " + aProgram.package + ")";
}

}  // namespace outside

// vantu_curvegen <program folder>: writes the curve-data model files "Vn08947589.bln" and "Vn75982347.bln" into
// the program folder (run at build time).
#include <exception>
#include <iostream>

#include "ModelCurveGenerator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vantu_curvegen <program folder>\n";
    return 2;
  }
  try {
    curvegen::WriteShippedModelCurveFiles(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "vantu_curvegen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

/*
 * Returns folder paths as text fixed by macros when this file is compiled.
 */
#include "VantuTestPaths.h"

namespace vantu_test {

const char* SourceDir() { return VANTU_SOURCE_DIR_TEXT; }
const char* BinDir() { return VANTU_BIN_DIR_TEXT; }
const char* ModelFixtureDir() { return VANTU_MODEL_FIXTURE_DIR_TEXT; }

}  // namespace vantu_test

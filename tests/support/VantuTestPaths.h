#pragma once

// Folders a test or benchmark reads from.  They are compiled into one small library (VantuTestPaths.cpp) rather
// than into every test file, so that no absolute path of the checkout reaches the other objects and a fresh
// clone reuses what ccache holds from a working checkout.  This header is force-included by vantu_test.

namespace vantu_test {

// The source tree (no trailing '/').
const char* SourceDir();
// The program folder: deliverables, model archives and other generated data files.
const char* BinDir();
// The generated model fixtures of the engine tests (empty when the generator is not part of the build).
const char* ModelFixtureDir();

}  // namespace vantu_test

#define VANTU_SOURCE_DIR (::vantu_test::SourceDir())
#define VANTU_BIN_DIR (::vantu_test::BinDir())
#define VANTU_MODEL_FIXTURE_DIR (::vantu_test::ModelFixtureDir())

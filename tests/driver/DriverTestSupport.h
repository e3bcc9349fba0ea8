#pragma once

// Fixtures of the driver tests: a temporary folder and the reference kernels of BalloonKernelReference.h.

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AppCoreTestSupport.h"
#include "BalloonKernelReference.h"
#include "VcbFixtureWriter.h"

namespace drivertest {

namespace fs = std::filesystem;

// The temporary folder of the app_core tests.
using appcoretest::TempFolder;

using vcbtest::KernelReference;
using vcbtest::ReferenceDBSPL;

}  // namespace drivertest

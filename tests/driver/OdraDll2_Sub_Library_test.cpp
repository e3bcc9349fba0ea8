// The built OdraDll2_Sub.so as a host sees it: a copy in a folder of its own, loaded by its absolute path, called
// through the 21 names it exports and nothing else.
#include <array>
#include <cstring>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "SharedLibrarySymbols.h"
#include "odra_driver.h"

namespace {

using drivertest::TempFolder;
namespace fs = std::filesystem;

// Compared as a set with the symbols of the built library, so the order is free, but a new export
// has to be added here, as a Bind call with its member, and in the count in Loaded.
const char* const kDriverExports[] = {
    "CS_GetCabinetSize", "CI_GetSPL1m",      "CI_GetResponse",       "CI_GetLspkAngles",   "CI_GetLspkPosition",
    "CI_GetDistance",    "CI_SetSeatAngles", "CI_SetSeatPosition",   "CI_SetLspkAngles",   "CI_SetLspkPosition",
    "CI_Release",        "CI_MakeCurrent",   "CI_GetFreeID",         "IP_ShowDialog",      "IP_GetValue",
    "IP_SetValue",       "IP_GetLabel",      "DLLGetFrequencyRange", "DLLGetManufacturer", "DLLGetName",
    "DLLVersion"};

std::string BuiltDriver() { return std::string(VANTU_BIN_DIR) + "/OdraDll2_Sub.so"; }

// A copy of the built driver, installed as the plug-in installs it, loaded from its own folder.
class LoadedDriver {
 public:
  // The copy is made only when it is not there yet. Because the path contains a slash, dlopen
  // takes exactly this file and does not search the library directories. A failed load is not
  // reported here, so callers check Loaded before using a function pointer.
  explicit LoadedDriver(const TempFolder& folder) : path_(folder.Folder() + "Dunmar-Vantu-v1.aux") {
    if (!fs::exists(path_)) fs::copy_file(BuiltDriver(), path_);
    Open();
  }
  ~LoadedDriver() { Close(); }
  // A copy would own the same handle and close it a second time.
  LoadedDriver(const LoadedDriver&) = delete;
  LoadedDriver& operator=(const LoadedDriver&) = delete;

  // Also used to load again after Close. The count restarts at zero and all pointers are looked up
  // anew, because the library may come back at another address. RTLD_NOW makes an unresolved
  // symbol fail here rather than at the first call, and RTLD_LOCAL keeps the driver's symbols from
  // serving libraries loaded later.
  void Open() {
    bound_ = 0;
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    Bind(CS_GetCabinetSize_, "CS_GetCabinetSize");
    Bind(CI_GetSPL1m_, "CI_GetSPL1m");
    Bind(CI_GetResponse_, "CI_GetResponse");
    Bind(CI_GetLspkAngles_, "CI_GetLspkAngles");
    Bind(CI_GetLspkPosition_, "CI_GetLspkPosition");
    Bind(CI_GetDistance_, "CI_GetDistance");
    Bind(CI_SetSeatAngles_, "CI_SetSeatAngles");
    Bind(CI_SetSeatPosition_, "CI_SetSeatPosition");
    Bind(CI_SetLspkAngles_, "CI_SetLspkAngles");
    Bind(CI_SetLspkPosition_, "CI_SetLspkPosition");
    Bind(CI_Release_, "CI_Release");
    Bind(CI_MakeCurrent_, "CI_MakeCurrent");
    Bind(CI_GetFreeID_, "CI_GetFreeID");
    Bind(IP_ShowDialog_, "IP_ShowDialog");
    Bind(IP_GetValue_, "IP_GetValue");
    Bind(IP_SetValue_, "IP_SetValue");
    Bind(IP_GetLabel_, "IP_GetLabel");
    Bind(DLLGetFrequencyRange_, "DLLGetFrequencyRange");
    Bind(DLLGetManufacturer_, "DLLGetManufacturer");
    Bind(DLLGetName_, "DLLGetName");
    Bind(DLLVersion_, "DLLVersion");
  }
  // The function pointers keep their old values and must not be called until Open has succeeded
  // again. Clearing the handle keeps the destructor from closing it twice.
  void Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
  }
  // The library opened and each of the 21 lookups in Open found its name.
  bool Loaded() const { return handle_ != nullptr && bound_ == 21; }

  // The types are taken from the header's declarations, so the pointers follow any change of
  // signature. The operand of decltype is not evaluated, so the test does not need to link against
  // the driver.
  decltype(&::CS_GetCabinetSize) CS_GetCabinetSize_ = nullptr;
  decltype(&::CI_GetSPL1m) CI_GetSPL1m_ = nullptr;
  decltype(&::CI_GetResponse) CI_GetResponse_ = nullptr;
  decltype(&::CI_GetLspkAngles) CI_GetLspkAngles_ = nullptr;
  decltype(&::CI_GetLspkPosition) CI_GetLspkPosition_ = nullptr;
  decltype(&::CI_GetDistance) CI_GetDistance_ = nullptr;
  decltype(&::CI_SetSeatAngles) CI_SetSeatAngles_ = nullptr;
  decltype(&::CI_SetSeatPosition) CI_SetSeatPosition_ = nullptr;
  decltype(&::CI_SetLspkAngles) CI_SetLspkAngles_ = nullptr;
  decltype(&::CI_SetLspkPosition) CI_SetLspkPosition_ = nullptr;
  decltype(&::CI_Release) CI_Release_ = nullptr;
  decltype(&::CI_MakeCurrent) CI_MakeCurrent_ = nullptr;
  decltype(&::CI_GetFreeID) CI_GetFreeID_ = nullptr;
  decltype(&::IP_ShowDialog) IP_ShowDialog_ = nullptr;
  decltype(&::IP_GetValue) IP_GetValue_ = nullptr;
  decltype(&::IP_SetValue) IP_SetValue_ = nullptr;
  decltype(&::IP_GetLabel) IP_GetLabel_ = nullptr;
  decltype(&::DLLGetFrequencyRange) DLLGetFrequencyRange_ = nullptr;
  decltype(&::DLLGetManufacturer) DLLGetManufacturer_ = nullptr;
  decltype(&::DLLGetName) DLLGetName_ = nullptr;
  decltype(&::DLLVersion) DLLVersion_ = nullptr;

 private:
  // A name that is missing leaves its pointer null and is not counted, which makes Loaded return
  // false.
  template <class Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(handle_, name));
    if (fn != nullptr) ++bound_;
  }

  std::string path_;
  void* handle_ = nullptr;
  int bound_ = 0;
};

class DriverLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib_.Loaded()) << dlerror(); }
  // The buffer is filled with '#' and closed with a zero, so a call that writes nothing yields 511
  // '#' characters instead of reading past the end. The default limit of 511 leaves one byte for
  // the terminating zero.
  std::string Text(decltype(&::DLLGetName) fn, int32_t max = 511) const {
    std::array<char, 512> buffer;
    buffer.fill('#');
    buffer.back() = '\0';
    fn(buffer.data(), max);
    return buffer.data();
  }

  // The folder is declared before the library, so it exists when the library is copied into it and
  // is destroyed only after the library has been closed.
  TempFolder folder_;
  LoadedDriver lib_{folder_};
};

// The set comparison fails for a missing name and for an extra one, so a helper that leaks out of
// the library is noticed too.
TEST(DriverLibrary, ExportsExactlyThe21Names) {
  bool ok = false;
  const std::set<std::string> defined = vantutest::DefinedDynamicSymbols(BuiltDriver(), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(defined, std::set<std::string>(std::begin(kDriverExports), std::end(kDriverExports)));
}

TEST_F(DriverLibraryTest, HandlesCountFromOneAndAreNeverReused) {
  float x = 0, y = 0, z = 0;
  EXPECT_EQ(lib_.CI_GetFreeID_(), 1);
  EXPECT_EQ(lib_.CI_GetFreeID_(), 2);
  EXPECT_EQ(lib_.CI_SetLspkPosition_(1, 2, 3), 0) << "CI_GetFreeID makes nothing current";
  ASSERT_EQ(lib_.CI_MakeCurrent_(1), 1);
  ASSERT_EQ(lib_.CI_SetLspkPosition_(1, 2, 3), 1);
  ASSERT_EQ(lib_.CI_SetLspkAngles_(10, 20, 30), 1);
  ASSERT_EQ(lib_.CI_SetSeatPosition_(4, 6, 3), 1);
  EXPECT_EQ(lib_.CI_SetSeatAngles_(1, 1, 1), 1);
  // The seat is (4 - 1, 6 - 2, 3 - 3) = (3, 4, 0) away from the loudspeaker, which is a distance
  // of 5.
  EXPECT_EQ(lib_.CI_GetDistance_(), 5.0f);

  ASSERT_EQ(lib_.CI_MakeCurrent_(2), 1);
  EXPECT_EQ(lib_.CI_GetDistance_(), 0.0f);
  // Release ends the current instance for good: its handle cannot be made current again, and until
  // another one is, setters and getters return 0.
  lib_.CI_Release_();
  EXPECT_EQ(lib_.CI_MakeCurrent_(2), 0);
  EXPECT_EQ(lib_.CI_SetLspkPosition_(1, 1, 1), 0) << "none is current";
  EXPECT_EQ(lib_.CI_GetLspkPosition_(&x, &y, &z), 0);
  EXPECT_EQ(lib_.CI_GetDistance_(), 0.0f);
  for (const int32_t h : {0, -1, 3}) EXPECT_EQ(lib_.CI_MakeCurrent_(h), 0) << h;

  // The first instance kept its own position and angles while the second was current and was
  // released.
  ASSERT_EQ(lib_.CI_MakeCurrent_(1), 1);
  ASSERT_EQ(lib_.CI_GetLspkPosition_(&x, &y, &z), 1);
  EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{1, 2, 3}));
  ASSERT_EQ(lib_.CI_GetLspkAngles_(&x, &y, &z), 1);
  EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{10, 20, 30}));
  EXPECT_EQ(lib_.CI_GetLspkAngles_(nullptr, &y, &z), 0);
  EXPECT_EQ(lib_.CI_GetDistance_(), 5.0f);
  // Handle 2 is free again, but the next number is 3, so a host that kept an old handle cannot
  // reach a newer instance by mistake.
  EXPECT_EQ(lib_.CI_GetFreeID_(), 3);

  // Unloading frees everything: a new load starts afresh.
  vcbtest::WriteVcb(folder_.Folder() + "x.vcb", vcbtest::VcbFixture{});
  // Gives the instance a file before unloading, so the plain name "Vantu" after the reload shows
  // that this was dropped as well.
  ASSERT_EQ(lib_.IP_SetValue_("x.vcb"), 1);
  // The fixture holds a single handle, so this drops the last reference to the copy. If the
  // library stayed loaded, handle 1 would still be known below.
  lib_.Close();
  lib_.Open();
  ASSERT_TRUE(lib_.Loaded());
  EXPECT_EQ(lib_.CI_MakeCurrent_(1), 0);
  EXPECT_EQ(lib_.CI_GetFreeID_(), 1);
  ASSERT_EQ(lib_.CI_MakeCurrent_(1), 1);
  EXPECT_EQ(Text(lib_.DLLGetName_), "Vantu");
  float w = 0, h = 0;
  EXPECT_EQ(lib_.CS_GetCabinetSize_(&w, &h), 0);
}

TEST_F(DriverLibraryTest, TextsAndConstants) {
  EXPECT_EQ(lib_.DLLVersion_(), 1000000);
  float low = 0, high = 0;
  lib_.DLLGetFrequencyRange_(&low, &high);
  EXPECT_EQ(low, 20.0f);
  EXPECT_EQ(high, 20000.0f);
  EXPECT_EQ(Text(lib_.IP_GetLabel_), "*.vcb");
  EXPECT_EQ(Text(lib_.DLLGetManufacturer_), "Dunmar");
  EXPECT_EQ(Text(lib_.DLLGetName_), "Vantu");
  // A limit of max copies max characters and the zero; a null buffer or a negative max copies nothing.
  EXPECT_EQ(Text(lib_.DLLGetManufacturer_, 3), "Dun");
  EXPECT_EQ(Text(lib_.DLLGetManufacturer_, 0), "");
  EXPECT_EQ(Text(lib_.DLLGetManufacturer_, -1), std::string(511, '#')) << "untouched";
  // Nothing can be compared for a null buffer; the calls only have to return.
  lib_.DLLGetManufacturer_(nullptr, 10);
  lib_.DLLGetName_(nullptr, 10);
  lib_.IP_GetLabel_(nullptr, 10);

  const int32_t h = lib_.CI_GetFreeID_();
  ASSERT_EQ(lib_.CI_MakeCurrent_(h), 1);
  // Sixteen bytes hold the limit of 15 characters used below plus the zero.
  char value[16];
  EXPECT_EQ(lib_.IP_GetValue_(value, 15), 0) << "no name";
  vcbtest::WriteVcb(folder_.Folder() + "x.vcb", vcbtest::VcbFixture{});
  EXPECT_EQ(lib_.IP_SetValue_(nullptr), 0);
  ASSERT_EQ(lib_.IP_SetValue_("x.vcb"), 1);
  EXPECT_EQ(Text(lib_.DLLGetName_), "Vantu - x.vcb");
  EXPECT_EQ(lib_.IP_GetValue_(value, 15), 1);
  EXPECT_STREQ(value, "x.vcb");
  std::memset(value, '#', sizeof value);
  // A value that does not fit is still copied up to the limit and terminated, but the result 0
  // tells the host that it is incomplete.
  EXPECT_EQ(lib_.IP_GetValue_(value, 3), 0);
  EXPECT_STREQ(value, "x.v");
  EXPECT_EQ(lib_.IP_GetValue_(nullptr, 3), 0);
  std::memset(value, '#', sizeof value);
  EXPECT_EQ(lib_.IP_GetValue_(value, -1), 0);
  EXPECT_EQ(value[0], '#');
}

TEST_F(DriverLibraryTest, ResponsesThroughTheExports) {
  // The preset value shows whether a failing call wrote to its output.
  float level = -1.0f;
  EXPECT_EQ(lib_.CI_GetResponse_(1000, &level), 0) << "no current instance";
  EXPECT_EQ(level, -1.0f);
  const int32_t h = lib_.CI_GetFreeID_();
  ASSERT_EQ(lib_.CI_MakeCurrent_(h), 1);
  EXPECT_EQ(lib_.CI_GetResponse_(1000, &level), 0) << "no file";
  fs::create_directory(folder_.Path() / "sub");
  const vcbtest::VcbFixture fx;
  vcbtest::WriteVcb(folder_.Folder() + "sub/x.vcb", fx);
  // The backslash is accepted as a folder separator, and the name comes back with a forward slash.
  ASSERT_EQ(lib_.IP_SetValue_("sub\\x.vcb"), 1);
  char value[64];
  ASSERT_EQ(lib_.IP_GetValue_(value, 63), 1);
  EXPECT_STREQ(value, "sub/x.vcb");
  // At 100 units straight ahead the reference is the table's value at 100 m and 90 degrees times
  // the curve's amplitude at azimuth 0, with no distance correction. The looser tolerance allows
  // for the exports returning float.
  ASSERT_EQ(lib_.CI_SetSeatPosition_(100, 0, 0), 1);
  ASSERT_EQ(lib_.CI_GetResponse_(1000, &level), 1);
  EXPECT_NEAR(level, drivertest::ReferenceDBSPL(fx.pressure(1000, 100, 90) * fx.amplitude(1000, 0)), 1e-4);
  ASSERT_EQ(lib_.CI_GetSPL1m_(1000, &level), 1);
  EXPECT_NEAR(level, drivertest::ReferenceDBSPL(fx.pressure(1000, 100, 90) * 100), 1e-4);
  float w = 0, hgt = 0;
  ASSERT_EQ(lib_.CS_GetCabinetSize_(&w, &hgt), 1);
  EXPECT_EQ(w, 0.172f);
  EXPECT_EQ(hgt, 1.481f);
  // A level that is not finite is refused, the output untouched.
  ASSERT_EQ(lib_.CI_SetSeatPosition_(std::numeric_limits<float>::quiet_NaN(), 0, 0), 1);
  // The successful calls above overwrote the preset, so it is set again before the refusals are
  // checked.
  level = -1.0f;
  EXPECT_EQ(lib_.CI_GetResponse_(1000, &level), 0);
  EXPECT_EQ(lib_.CI_GetSPL1m_(std::numeric_limits<float>::quiet_NaN(), &level), 0);
  EXPECT_EQ(level, -1.0f);
  EXPECT_EQ(lib_.CI_GetResponse_(1000, nullptr), 0);

  // "DllTest.ini" beside the library switches the mode at the next CI_MakeCurrent.
  std::ofstream(folder_.Folder() + "DllTest.ini") << "[Main]\nCalcType=sphere\n";
  // The seat is to the side, where the sphere mode ignores direction and scales by 100 / 50 = 2,
  // the factor expected below. The position is set before MakeCurrent, so it must survive making
  // the same handle current again.
  ASSERT_EQ(lib_.CI_SetSeatPosition_(0, 50, 0), 1);
  ASSERT_EQ(lib_.CI_MakeCurrent_(h), 1);
  ASSERT_EQ(lib_.CI_GetResponse_(1000, &level), 1);
  EXPECT_NEAR(level, drivertest::ReferenceDBSPL(fx.pressure(1000, 100, 90) * 2), 1e-4);
}

}  // namespace

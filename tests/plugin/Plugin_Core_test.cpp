// The plug-in's binding, texts, records, flags, room parameters, file list and installation, against its stubs, a
// scripted driver and the built driver in a temporary plug-in folder.
#include "Plugin_Core.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CwdGuard.h"
#include "PluginTestSupport.h"

namespace plugin_core_test {

using odraplugin::DriverEntries;
using odraplugin::OdraPlugin;
using plugintest::PluginFolder;
using plugintest::Record;

// A scripted driver: texts of a chosen length and the limits the plug-in asked for.
struct Script {
  // Every scripted text entry copies from this one string, so name, manufacturer, label and value
  // all answer alike.
  std::string text;
  // Stays -2 until ScriptedText runs, and ScriptedPlugin puts it back to -2 by assigning a fresh
  // Script.
  int32_t lastMax = -2;
  int32_t result = 1;
};
// Global because the driver entries are plain function pointers with no context argument. One
// script serves all plug-ins, so the last ScriptedPlugin call decides what each of them reads.
Script gScript;

// Copies at most max bytes and then writes the zero, so the buffer must hold max + 1 bytes and max
// must not be negative. With 600 bytes of text and a max of 511, bytes 0 to 510 are text and byte
// 511 is the zero.
void ScriptedText(char* buffer, int32_t max) {
  gScript.lastMax = max;
  const std::size_t n = std::min(gScript.text.size(), static_cast<std::size_t>(max));
  std::memcpy(buffer, gScript.text.data(), n);
  buffer[n] = '\0';
}
int32_t ScriptedValue(char* buffer, int32_t max) {
  ScriptedText(buffer, max);
  return gScript.result;
}

// Starts from the stub entries and replaces just the four text entries, so whatever else a test
// calls still reaches a stub. The returned reference is the plug-in passed in, which the caller
// keeps alive.
OdraPlugin& ScriptedPlugin(OdraPlugin& plugin, const std::string& text) {
  gScript = Script{text};
  DriverEntries e = odraplugin::StubEntries();
  e.DLLGetName = ScriptedText;
  e.DLLGetManufacturer = ScriptedText;
  e.IP_GetLabel = ScriptedText;
  e.IP_GetValue = ScriptedValue;
  plugin.BindDriver(e);
  return plugin;
}

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PluginStubs, WithoutTheDriverEveryAnswerIsNeutral) {
  PluginFolder folder;  // holds no driver
  auto plugin = plugintest::AttachedPlugin(folder);
  EXPECT_FALSE(plugin->IsDriverLoaded());
  EXPECT_EQ(plugin->DLLVersion(), 0);
  char* text = nullptr;
  ASSERT_EQ(plugin->DLLGetName(&text), 0);
  EXPECT_STREQ(text, "Vantu");
  ASSERT_EQ(plugin->DLLGetManufacturer(&text), 0);
  EXPECT_STREQ(text, "Dunmar");
  char label[512];
  ASSERT_EQ(plugin->IP_GetLabel(1, label), 0);
  EXPECT_STREQ(label, "no label");
  Record value(8);
  ASSERT_EQ(plugin->IP_GetValue(1, value.data.data()), 0);
  EXPECT_EQ(value.Text(), " ");
  EXPECT_EQ(plugin->CI_GetFreeID(), 1);
  EXPECT_EQ(plugin->CI_MakeCurrent(1), 1);

  // Forwarded outputs are set before the call: the stubs answer success and leave them alone.
  float gain[21];
  float phase[21];
  for (int k = 0; k < 21; ++k) gain[k] = -6.0f, phase[k] = 0.0f;
  ASSERT_EQ(plugin->IP_SetFilter(gain, phase), 0);
  // Preset to a value no answer uses, so a level that was never written shows up. The expected
  // -106 is the neutral -100 plus the -6 dB filter gain of band 3.
  float level = 123.0f;
  EXPECT_EQ(plugin->CI_GetCompSPL1m(1, 3, &level), 0);
  EXPECT_FLOAT_EQ(level, -106.0f);
  float levels[21];
  EXPECT_EQ(plugin->CI_GetCompFR(1, levels, nullptr, nullptr), 0);
  EXPECT_TRUE(std::isfinite(levels[0]));
  unsigned char vertices[80];
  // The fill pattern proves that a call answering -1 leaves the caller's buffer as it was.
  std::memset(vertices, 0x77, sizeof vertices);
  EXPECT_EQ(plugin->CS_GetVertexArray(vertices), -1);
  EXPECT_EQ(vertices[0], 0x77);
}

TEST(PluginStubs, TheDriverLoadsOnlyFromThePluginsOwnFolder) {
  PluginFolder own;    // empty: no driver beside the plug-in
  PluginFolder decoy;  // a driver in the current folder and under the bare name
  decoy.InstallDriver();
  // Declared after decoy and therefore destroyed before it, so the guard ends while the decoy
  // folder still exists.
  platform::CwdGuard cwd(decoy.Folder());
  // Kept as a string, since the pointer from getenv may not survive a change of the environment.
  // The comparison further down shows that looking for the driver leaves PATH alone.
  const std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";

  auto plugin = plugintest::AttachedPlugin(own);
  EXPECT_FALSE(plugin->IsDriverLoaded());
  EXPECT_EQ(plugin->DLLVersion(), 0);
  EXPECT_EQ(plugin->PluginFolder(), own.Folder());
  // A plug-in that does not know its own file keeps the stubs as well.
  OdraPlugin unknown;
  unknown.Attach("");
  unknown.DLLInitLibrary();
  EXPECT_FALSE(unknown.IsDriverLoaded());
  EXPECT_EQ(unknown.DLLVersion(), 0);
  EXPECT_EQ(getenv("PATH") != nullptr ? getenv("PATH") : "", path);

  // After a failed load the next DLLInitLibrary tries again.
  own.InstallDriver();
  // The same plug-in object moves from the stubs to the driver here: its version goes from 0 to
  // 1000000 without a second Attach.
  plugin->DLLInitLibrary();
  EXPECT_TRUE(plugin->IsDriverLoaded());
  EXPECT_EQ(plugin->DLLVersion(), 1000000);
}

TEST(PluginTexts, DriverTextsAreCutTo511Bytes) {
  OdraPlugin plugin;
  ScriptedPlugin(plugin, std::string(600, 'n'));
  char* text = nullptr;
  ASSERT_EQ(plugin.DLLGetName(&text), 0);
  // One less than the 512 bytes of a label buffer, which leaves room for the closing zero.
  EXPECT_EQ(gScript.lastMax, 511);
  EXPECT_EQ(std::strlen(text), 511u);
  ASSERT_EQ(plugin.DLLGetManufacturer(&text), 0);
  EXPECT_EQ(std::strlen(text), 511u);
  char label[512];
  ASSERT_EQ(plugin.IP_GetLabel(1, label), 0);
  EXPECT_EQ(std::strlen(label), 511u);
  EXPECT_EQ(plugin.IP_GetLabel(2, label), -1);
}

TEST(PluginRecords, GetValueNeverWritesBeyondTheDeclaredSize) {
  struct Case {
    // The declared size counts 32-bit words and includes the size word itself, so n words leave 4
    // * (n - 1) bytes for text and zero.
    int32_t words;
    std::string value;
    int32_t result;
    // The needed size is written back whether or not the text fits: the bytes with their zero,
    // rounded up to words, plus one. Ten characters need 11 bytes, so 3 words and the size word
    // make 4; twenty need 21 bytes, so 6 + 1 = 7.
    int32_t storedWords;
    bool copied;
  };
  const Case cases[] = {
      {0, std::string(10, 'v'), 0, 4, false},   // a query: the needed size
      {4, std::string(10, 'v'), 0, 4, true},    // 12 bytes hold 10 and the zero
      {3, std::string(20, 'v'), -1, 7, false},  // 8 bytes do not hold 21
      {1, "ab", -1, 2, false},                  // no room for any text
      {-5, "ab", -1, 2, false},
      {2, "abc", 0, 2, true},  // 4 bytes hold 3 and the zero
  };
  for (const Case& c : cases) {
    // A new plug-in for each case, so that no case depends on what an earlier one left behind.
    OdraPlugin plugin;
    ScriptedPlugin(plugin, c.value);
    Record record(c.words);
    EXPECT_EQ(plugin.IP_GetValue(1, record.data.data()), c.result) << c.words << " " << c.value;
    EXPECT_EQ(record.data[0], c.storedWords) << c.words << " " << c.value;
    if (c.copied) {
      EXPECT_EQ(record.Text(), c.value);
    } else {
      // A query or a refusal may change the size word and nothing after it.
      EXPECT_TRUE(record.UntouchedBehindSize()) << c.words << " " << c.value;
    }
  }
  OdraPlugin plugin;
  Record record(4);
  EXPECT_EQ(plugin.IP_GetValue(2, record.data.data()), -1);
  EXPECT_EQ(plugin.IP_GetValue(1, nullptr), -1);
}

TEST(PluginRecords, SetValueReadsOnlyTheDeclaredRecord) {
  OdraPlugin plugin;  // stubs: the driver takes every file
  // Eight characters and the zero take 9 bytes, hence 3 words and the size word. The temporary
  // Record lives until the call has returned, so the pointer stays valid.
  EXPECT_EQ(plugin.IP_SetValue(1, Record(4, "omni.vcb").data.data()), 0);
  EXPECT_EQ(plugin.IP_SetValue(2, Record(4, "omni.vcb").data.data()), -1);
  EXPECT_EQ(plugin.IP_SetValue(1, Record(1, "omni.vcb").data.data()), -1);  // size below 2
  EXPECT_EQ(plugin.IP_SetValue(1, Record(3, "omni.vcb").data.data()), -1);  // no zero within 8 bytes
  Record empty(2);
  empty.data[1] = 0;
  EXPECT_EQ(plugin.IP_SetValue(1, empty.data.data()), 0);  // empty: nothing called
  EXPECT_EQ(plugin.IP_SetValue(1, nullptr), -1);
}

TEST(PluginFlags, AirFlagAndRoomParameters) {
  OdraPlugin plugin;
  // Starts at 7, a value no flag answers, so the first check proves that the flag was written.
  int32_t v = 7;
  EXPECT_EQ(plugin.DLLGetFlag(1, &v), 0);
  EXPECT_EQ(v, 0);
  const int32_t on = 1;
  EXPECT_EQ(plugin.DLLSetFlag(1, &on), 0);
  EXPECT_EQ(plugin.DLLGetFlag(1, &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(plugin.AirOffFlag());
  EXPECT_EQ(plugin.DLLGetFlag(2, &v), 0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(plugin.DLLGetFlag(5, &v), 0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(plugin.DLLGetFlag(3, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(plugin.DLLSetFlag(2, &on), 0);

  struct Case {
    int32_t index;
    float value;
    double stored;
  };
  // Inputs beyond a limit are stored at the limit, not refused: temperature stops at 100 and -100,
  // speed of sound at 100 from below, humidity at 20 from below. Pressure is scaled by 100 on the
  // way in, so 1013 becomes 101300.
  const Case cases[] = {{3, 150.0f, 100.0},     {3, -150.0f, -100.0}, {1, 0.0f, 100.0},
                        {4, 1013.0f, 101300.0}, {2, 5.0f, 20.0},      {2, 70.0f, 70.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(plugin.RP_SetValue(c.index, &c.value), 0);
    // Ordered by parameter index, with a filler in slot 0, and read anew after each RP_SetValue.
    const double stored[] = {0, plugin.Air().SpeedOfSound(), plugin.Air().Humidity(), plugin.Air().Temperature(),
                             plugin.Air().Pressure()};
    EXPECT_DOUBLE_EQ(stored[c.index], c.stored) << c.index << " " << c.value;
  }
  // NaN fails every ordered comparison, so limiting by comparisons alone would not catch it; it
  // has to be refused explicitly.
  const float nan = std::nanf("");
  EXPECT_EQ(plugin.RP_SetValue(3, &nan), -1);
  // The value itself is valid, so the -1 can come only from an index outside 1 to 4.
  EXPECT_EQ(plugin.RP_SetValue(5, &cases[0].value), -1);
  EXPECT_EQ(plugin.RP_SetValue(0, &cases[0].value), -1);
}

TEST(PluginFiles, AFilePassListsTheDriverTheBalloonFilesAndWraps) {
  PluginFolder folder;
  folder.InstallDriver();
  std::ofstream(folder.PluginPath()) << "plug-in";
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // plug-in looks at the folder. The lower-case name is created first to show that the listing
  // does not follow creation order.
  std::ofstream(folder.Folder() + "b.vcb") << "b";
  std::ofstream(folder.Folder() + "A.VCB") << "a";
  std::ofstream(folder.Folder() + "notes.txt") << "n";
  std::filesystem::create_directory(folder.Folder() + "dir.vcb");
  auto plugin = plugintest::AttachedPlugin(folder);

  const std::string aux = folder.Folder() + "Dunmar-Vantu-v1.aux";
  // The fourth call answers the driver again to end the pass, and the fifth starts the next pass
  // with it. The sixth call would therefore give A.VCB, the file removed below.
  const std::string expected[] = {aux, folder.Folder() + "A.VCB", folder.Folder() + "b.vcb", aux, aux};
  char path[1024];
  for (const std::string& e : expected) {
    ASSERT_EQ(plugin->DLLGetFiles(path), 0);
    EXPECT_EQ(std::string(path), e);
  }
  // A file that is gone by the time it comes up gives an empty path.
  std::filesystem::remove(folder.Folder() + "A.VCB");
  ASSERT_EQ(plugin->DLLGetFiles(path), 0);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(plugin->DLLGetFiles(nullptr), -1);

  // The plug-in's own file is never listed, whatever its name.
  OdraPlugin named;
  // b.vcb is now the plug-in's own file and A.VCB is gone, so just the driver is left to list.
  named.Attach(folder.Folder() + "b.vcb");
  named.DLLInitLibrary();
  for (const std::string& e : {aux, aux}) {
    ASSERT_EQ(named.DLLGetFiles(path), 0);
    EXPECT_EQ(std::string(path), e);
  }
}

TEST(PluginFiles, InstallCopiesThroughATemporaryAndSparesItselfAndThePlugin) {
  PluginFolder folder;
  PluginFolder source;
  folder.InstallDriver();
  std::ofstream(folder.PluginPath()) << "the plug-in";
  auto plugin = plugintest::AttachedPlugin(folder);
  const std::string aux = folder.Folder() + "Dunmar-Vantu-v1.aux";
  const std::string auxBytes = ReadAll(aux);

  EXPECT_EQ(plugin->DLLInstallFiles(aux.c_str()), 0);  // onto itself
  EXPECT_EQ(ReadAll(aux), auxBytes);

  // Has the plug-in's file name but other contents; the call still answers 0, so only the file
  // contents can show that nothing was overwritten.
  std::ofstream(source.Folder() + "Dunmar-Vantu-v1.so") << "an impostor";
  EXPECT_EQ(plugin->DLLInstallFiles((source.Folder() + "Dunmar-Vantu-v1.so").c_str()), 0);
  EXPECT_EQ(ReadAll(folder.PluginPath()), "the plug-in");

  const std::string big(300000, 'x');
  std::ofstream(source.Folder() + "new.vcb", std::ios::binary) << big;
  std::ofstream(folder.Folder() + "new.vcb") << "old";
  EXPECT_EQ(plugin->DLLInstallFiles((source.Folder() + "new.vcb").c_str()), 0);
  EXPECT_EQ(ReadAll(folder.Folder() + "new.vcb"), big);
  // A missing source, an empty path and a null path also answer 0, so the result does not tell
  // whether a file was copied.
  EXPECT_EQ(plugin->DLLInstallFiles((source.Folder() + "missing.vcb").c_str()), 0);
  EXPECT_EQ(plugin->DLLInstallFiles(""), 0);
  EXPECT_EQ(plugin->DLLInstallFiles(nullptr), 0);
  // Nothing but the installed files in the folder: no temporary left.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Folder())) ++entries;
  // The plug-in, the driver and new.vcb.
  EXPECT_EQ(entries, 3);
}

}  // namespace plugin_core_test

/*
 * Builds small loudspeaker models as JSON text and checks what the ModelParameters constructor and
 * ParseModelParameters make of them. The builders nest: a way is put together as Members, written
 * out by Text(), and stored as one raw value in the root object, which is written out in turn. A
 * test therefore starts from a valid model and changes just the member it is about. Edits to a way
 * have to come before it is handed to OneWayRoot, since the root holds finished text from then on.
 * Valid models are checked field by field, while broken ones must end in a ParseException.
 */
#include "ModelParameters.h"

#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineExceptions.h"

namespace KolvarLib {
namespace {

// An ordered list of JSON members (key, raw value text) that tests edit before writing it out.
class Members {
 public:
  Members(std::initializer_list<std::pair<std::string, std::string>> members) : members_(members) {}
  // Replaces the first member of that name in its place, so the order stays as it was, and appends
  // the member when the name is absent. The raw text goes out unquoted: a JSON string needs its
  // own quotes, as in "\"x\"".
  Members& Set(const std::string& key, const std::string& raw) {
    for (auto& member : members_) {
      if (member.first == key) {
        member.second = raw;
        return *this;
      }
    }
    members_.emplace_back(key, raw);
    return *this;
  }
  // Erases every member of that name, duplicates included, and does nothing when there is none.
  Members& Remove(const std::string& key) {
    std::erase_if(members_, [&](const auto& member) { return member.first == key; });
    return *this;
  }
  // Appends without looking for an existing key, which is how a test writes the same key twice.
  Members& Add(const std::string& key, const std::string& raw) {
    members_.emplace_back(key, raw);
    return *this;
  }
  // Turns round this level only. A nested way is already text, so its own keys keep their order.
  Members& Reverse() {
    std::reverse(members_.begin(), members_.end());
    return *this;
  }
  std::string Text() const {
    std::string text = "{";
    for (const auto& [key, raw] : members_) {
      // The text holds just the opening brace before the first member, so size 1 means no comma
      // yet.
      text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + raw;
    }
    return text + "}";
  }

 private:
  // A vector of pairs rather than a map, because key order and duplicate keys are part of what is
  // tested.
  std::vector<std::pair<std::string, std::string>> members_;
};

// A tiny packed way: three measured angles, one pattern, two channels, two frequencies.
Members PackedWay() {
  // H has one inner list per frequency with a value for each angle, and driver_delay has one row
  // per angle with a value for each channel. There is no rolloff_sosa here: a tweeter loads
  // without it, a woofer does not.
  return Members{{"Nboxes", "1"},
                 {"yshift", "0.45"},
                 {"beta", "[1.02]"},
                 {"phi", "[-90, 0, 90]"},
                 {"driverpos", "[-0.05, 0.05]"},
                 {"f", "[50, 51.46348222817373]"},
                 {"ChDacAmp", "[1, 1]"},
                 {"driver_delay", "[[0, 1e-6], [0, 1e-6], [0, 1e-6]]"},
                 {"H", R"({"re": [[1, 2, 3], [4, 5, 6]], "im": [[0, 0, 0], [0, 1, 0]]})"},
                 {"Hdacamp", R"({"H": [[28, 28], [28, 28]], "delay": [0], "Vclip": [40, 40], "Nch": 2})"},
                 {"itpars", "[10]"},
                 {"chp", "[1, -1]"}};
}

// Add returns a reference into the temporary way. The by-value return type copies it before the
// temporary ends.
Members PackedWoofer() { return PackedWay().Add("rolloff_sosa", "[1, 0, 0, 1, 355.4306350526693, 63165.46816697189]"); }

// A way that is not packed: one channel on the full 721-angle grid, one frequency.
Members UnpackedWoofer() {
  std::string phi = "[", column = "[", delay = "[";
  for (int i = 0; i < 721; ++i) {
    const std::string sep = i == 0 ? "" : ", ";
    // Runs from -90 at i = 0 to 90 at i = 720. The six decimals of std::to_string hold quarter
    // degrees exactly.
    phi += sep + std::to_string(-90.0 + 0.25 * i);
    column += sep + "[1]";
    delay += sep + "[0]";
  }
  phi += "]";
  column += "]";
  delay += "]";
  return Members{{"Nboxes", "1"},
                 {"yshift", "0.45"},
                 {"beta", "1.02"},
                 {"phi", phi},
                 {"driverpos", "[0]"},
                 {"f", "[50]"},
                 {"ChDacAmp", "1"},
                 {"driver_delay", delay},
                 {"H", "{\"re\": [" + column + "], \"im\": [" + column + "]}"},
                 {"Hdacamp", R"({"H": [[28]], "delay": 0, "Vclip": [40], "Nch": 1})"},
                 {"rolloff_sosa", "[[1, 0, 0, 1, 355.4306350526693, 63165.46816697189]]"},
                 {"itpars", "[10]"}};
}

// Takes the way's text at the time of the call. ispacked is true here, so an unpacked way also
// needs Set("ispacked", "false").
Members OneWayRoot(const Members& wf) {
  return Members{{"flo", "50"},
                 {"f_flatten", "12000"},
                 {"rolloff_order", "2"},
                 {"twoway", "false"},
                 {"f_timbre", "[100, 1000, 10000]"},
                 {"dB_timbre", "[2, 0, -2]"},
                 {"arraytype", "1"},
                 {"ispacked", "true"},
                 {"wf", wf.Text()}};
}

Members TwoWayRoot() {
  return OneWayRoot(PackedWoofer())
      .Set("twoway", "true")
      .Set("arraytype", "2")
      .Add("fx", "2000")
      .Add("iir_xover_order", "4")
      .Add("bwx", "0.5")
      .Add("tw", PackedWay().Text());
}

// True only for a ParseException with exactly this text. Another text or a successful load gives
// false, and any other exception type leaves the function and fails the calling test.
bool FailsWithParseText(const std::string& text) {
  try {
    ModelParameters model(text.c_str());
  } catch (const ParseException& e) {
    return std::string(e.what()) == "Error parsing JSON.";
  }
  return false;
}

TEST(ModelParameters, OneWayModelLoadsWithoutTheTwoWayKeys) {
  const ModelParameters model(OneWayRoot(PackedWoofer()).Text().c_str());
  EXPECT_EQ(model.flo, 50.0);
  EXPECT_EQ(model.f_flatten, 12000.0);
  EXPECT_EQ(model.rolloff_order, 2);
  EXPECT_FALSE(model.twoway);
  EXPECT_TRUE(model.ispacked);
  EXPECT_EQ(model.arraytype, 1);
  // The two-way settings stay at zero and tw stays null when their keys are absent.
  EXPECT_EQ(model.fx, 0.0);
  EXPECT_EQ(model.bwx, 0.0);
  EXPECT_EQ(model.iir_xover_order, 0);
  EXPECT_EQ(model.tw, nullptr);
  ASSERT_NE(model.wf, nullptr);
  EXPECT_EQ(model.f_timbre, Eigen::Vector3d(100, 1000, 10000));
  EXPECT_EQ(model.dB_timbre, Eigen::Vector3d(2, 0, -2));
  // The packed way is on the angle grid, in radians, with its one pattern, which channel 1 (chp -1) reads mirrored.
  EXPECT_EQ(model.wf->Nboxes, 1);
  EXPECT_EQ(model.wf->yshift, 0.45);
  // An ASSERT, as the next line indexes element 720 and must not run on a shorter vector.
  ASSERT_EQ(model.wf->phi.size(), 721);
  EXPECT_EQ(model.wf->phi(720), std::numbers::pi / 2);
  ASSERT_EQ(model.wf->H.size(), 2u);
  EXPECT_EQ(model.wf->H[1].rows(), 721);
  EXPECT_EQ(model.wf->H[1].cols(), 1);
  EXPECT_EQ(model.wf->chp.size(), 2);
  // The pattern's ends differ in the input, 4 at -90 degrees and 6 at 90, so a channel read
  // without mirroring would show.
  EXPECT_EQ(model.wf->ChannelDirectivity(1, 0, 1), model.wf->H[1](720, 0));
  EXPECT_EQ(model.wf->ChannelDirectivity(1, 0, 0), model.wf->H[1](0, 0));
  EXPECT_EQ(model.wf->Hdacamp.Nch, 2);
  EXPECT_EQ(model.wf->Hdacamp.Vclip.size(), 2);
  ASSERT_EQ(model.wf->rolloff_sosa.rows(), 1);  // the flat list became one row
  ASSERT_EQ(model.wf->rolloff_sosa.cols(), 6);
  EXPECT_EQ(model.wf->rolloff_sosa(0, 5), 63165.46816697189);
}

// With twoway false, even values of the wrong type under tw, fx and bwx do not stop the load.
TEST(ModelParameters, OneWayModelNeverReadsTheTweeterKeys) {
  const std::string text =
      OneWayRoot(PackedWoofer()).Add("tw", R"({"Nboxes": "broken"})").Add("fx", "\"x\"").Add("bwx", "[]").Text();
  const ModelParameters model(text.c_str());
  EXPECT_EQ(model.tw, nullptr);
  EXPECT_EQ(model.fx, 0.0);
}

TEST(ModelParameters, TwoWayModelReadsBothWays) {
  const ModelParameters model(TwoWayRoot().Text().c_str());
  EXPECT_TRUE(model.twoway);
  EXPECT_EQ(model.fx, 2000.0);
  EXPECT_EQ(model.iir_xover_order, 4);
  EXPECT_EQ(model.bwx, 0.5);
  ASSERT_NE(model.tw, nullptr);
  ASSERT_NE(model.wf, nullptr);
  EXPECT_EQ(model.tw->H[0].rows(), 721);
  EXPECT_EQ(model.tw->H[0].cols(), 1);
  // The key order of the file does not matter.
  const ModelParameters reversed(TwoWayRoot().Reverse().Text().c_str());
  // In the reversed text tw and fx come before twoway, so the reader cannot rely on having seen
  // twoway first.
  EXPECT_EQ(reversed.fx, 2000.0);
  EXPECT_EQ(reversed.wf->H[1], model.wf->H[1]);
}

TEST(ModelParameters, UnpackedModelNeedsNoChannelMap) {
  const ModelParameters model(OneWayRoot(UnpackedWoofer()).Set("ispacked", "false").Text().c_str());
  EXPECT_FALSE(model.ispacked);
  EXPECT_EQ(model.wf->chp.size(), 0);
  ASSERT_EQ(model.wf->phi.size(), 721);
  EXPECT_NEAR(model.wf->phi(0), -std::numbers::pi / 2, 1e-15);  // radians
  ASSERT_EQ(model.wf->rolloff_sosa.rows(), 1);
  EXPECT_EQ(model.wf->rolloff_sosa.cols(), 6);
  // A bare number is accepted where a list could stand and becomes one element.
  EXPECT_EQ(model.wf->beta.size(), 1);
  // The same way as a packed model lacks its channel map.
  EXPECT_TRUE(FailsWithParseText(OneWayRoot(UnpackedWoofer()).Text()));
}

TEST(ModelParameters, TimbreAndRollOffShapes) {
  // Values after the third are dropped, whereas fewer than three are an error, as the malformed
  // cases show.
  const ModelParameters four(OneWayRoot(PackedWoofer()).Set("f_timbre", "[100, 1000, 10000, 20000]").Text().c_str());
  EXPECT_EQ(four.f_timbre, Eigen::Vector3d(100, 1000, 10000));

  const struct {
    const char* rolloff;
    Eigen::Index rows, cols;
  } shapes[] = {
      {"[1, 2, 3, 4, 5, 6]", 1, 6}, {"[[1, 2, 3, 4, 5, 6]]", 1, 6}, {"[[1, 2, 3, 4, 5, 6], [1, 2, 3, 4, 5, 7]]", 2, 6}};
  for (const auto& s : shapes) {
    const ModelParameters model(OneWayRoot(PackedWay().Add("rolloff_sosa", s.rolloff)).Text().c_str());
    EXPECT_EQ(model.wf->rolloff_sosa.rows(), s.rows) << s.rolloff;
    EXPECT_EQ(model.wf->rolloff_sosa.cols(), s.cols) << s.rolloff;
    // Looks at the last row's sixth value: 7 for the two-row list, 6 for the others, so swapped
    // rows would be noticed.
    EXPECT_EQ(model.wf->rolloff_sosa(s.rows - 1, 5), s.rows == 2 ? 7 : 6) << s.rolloff;
  }
}

TEST(ModelParameters, FirstDuplicateWins) {
  // Add leaves the 50 in place and writes 60 after it; Set would have left a single flo.
  const ModelParameters model(OneWayRoot(PackedWoofer()).Add("flo", "60").Text().c_str());
  EXPECT_EQ(model.flo, 50.0);
}

TEST(ModelParameters, MalformedModelsFailAsParseErrors) {
  // The position of the parentheses decides what is edited: a Set inside OneWayRoot(...) changes
  // the way, one after it changes the root. Integer fields refuse 2.0 and 1e1 although their
  // values are whole. 4294967297 is 2^32 + 1, which cut to 32 bits would pass as the valid
  // arraytype 1.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut text", OneWayRoot(PackedWoofer()).Text().substr(0, 120)},
      {"empty text", ""},
      {"two-way without tw", TwoWayRoot().Remove("tw").Text()},
      {"two-way without fx", TwoWayRoot().Remove("fx").Text()},
      {"twoway as 1", OneWayRoot(PackedWoofer()).Set("twoway", "1").Text()},
      {"ispacked as 0", OneWayRoot(PackedWoofer()).Set("ispacked", "0").Text()},
      {"key with capital", OneWayRoot(PackedWoofer()).Remove("flo").Add("Flo", "50").Text()},
      {"arraytype 2.0", OneWayRoot(PackedWoofer()).Set("arraytype", "2.0").Text()},
      {"rolloff_order 1e1", OneWayRoot(PackedWoofer()).Set("rolloff_order", "1e1").Text()},
      {"arraytype beyond int32", OneWayRoot(PackedWoofer()).Set("arraytype", "4294967297").Text()},
      {"Nboxes 1.5", OneWayRoot(PackedWoofer().Set("Nboxes", "1.5")).Text()},
      {"Nch 2.5",
       OneWayRoot(PackedWoofer().Set("Hdacamp", R"({"H": [[1]], "delay": 0, "Vclip": 1, "Nch": 2.5})")).Text()},
      {"chp 1.5", OneWayRoot(PackedWoofer().Set("chp", "[1, 1.5]")).Text()},
      {"iir_xover_order 4.5", TwoWayRoot().Set("iir_xover_order", "4.5").Text()},
      {"f_timbre of two", OneWayRoot(PackedWoofer()).Set("f_timbre", "[100, 1000]").Text()},
      {"f_timbre of one number", OneWayRoot(PackedWoofer()).Set("f_timbre", "100").Text()},
      {"f_timbre empty", OneWayRoot(PackedWoofer()).Set("f_timbre", "[]").Text()},
      {"dB_timbre of two", OneWayRoot(PackedWoofer()).Set("dB_timbre", "[0, 0]").Text()},
      {"woofer without rolloff_sosa", OneWayRoot(PackedWay()).Text()},
      {"im one matrix short",
       OneWayRoot(PackedWoofer().Set("H", R"({"re": [[1, 2, 3], [4, 5, 6]], "im": [[0, 0, 0]]})")).Text()},
      {"no wf", OneWayRoot(PackedWoofer()).Remove("wf").Text()},
      {"root not an object", "[1, 2, 3]"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(FailsWithParseText(c.text)) << c.name;
  }
}

// The second text differs from the loaded model in twoway and arraytype and fails for lack of tw.
// The old values and the same wf object must survive, so no field may be changed before the whole
// text has been accepted.
TEST(ModelParameters, FailedParseLeavesTheModelUnchanged) {
  ModelParameters model(OneWayRoot(PackedWoofer()).Text().c_str());
  // Kept only to compare addresses; the model still owns the object.
  const WfData* woofer = model.wf.get();
  EXPECT_THROW(ParseModelParameters(model, TwoWayRoot().Remove("tw").Text().c_str()), ParseException);
  EXPECT_EQ(model.wf.get(), woofer);
  EXPECT_FALSE(model.twoway);
  EXPECT_EQ(model.arraytype, 1);
}

}  // namespace
}  // namespace KolvarLib

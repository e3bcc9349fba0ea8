/*
 * Checks the rules for naming, pasting, renaming and dragging graph styles, using plain names,
 * kinds and flags instead of real style objects. Names must be unique within a kind, ignoring
 * case, and the tests follow that rule from Make_UniqueStyleName through the step list of
 * Plan_StylePaste to Check_StyleRename. A paste plan is worked out in order, so a name given in
 * one step counts as taken in the next. The drag test reads two answers from the same target
 * flags: whether the drag is accepted and what the drop then does.
 */
#include "XG_StyleManager_Rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace style_rules_test {

constexpr TGraphStyleTypes kLayout = TGraphStyleTypes::gst_Layout;
constexpr TGraphStyleTypes kPicture = TGraphStyleTypes::gst_Picture;

TEST(StyleManagerRules, UniqueNames) {
  struct Case {
    std::optional<std::string> example;
    std::vector<std::string> taken;
    std::string expected;
  };
  // The proposed name differs from the example even when nothing is taken: "A" gives "A-1". If the
  // proposal is taken, ignoring case, a "1" is appended rather than the number raised: with "A-1"
  // and "a-11" taken, "A" ends at "A-111". A final digit is not always counted up, as "Style3"
  // gives "Style4" but "Mix2" gives "Mix2-1".
  const std::vector<Case> cases = {
      {std::nullopt, {}, "Style-1"},
      {std::nullopt, {"style-1"}, "Style-11"},
      {"Style-3", {}, "Style-4"},
      {"Style3", {}, "Style4"},
      {"7", {}, "8"},
      {"A", {}, "A-1"},
      {"A-1", {}, "A-2"},
      {"Mix2", {}, "Mix2-1"},
      {"A", {"a-1"}, "A-11"},
      {"A", {"A-1", "a-11"}, "A-111"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make_UniqueStyleName(c.example, c.taken), c.expected) << c.example.value_or("(none)");
  }
}

struct PasteCase {
  const char* what;
  std::vector<TStyleNameKey> pasted;
  std::vector<TStyleNameKey> existing;
  TStylePasteMode mode;
  // The expected HasClash, which concerns the existing styles alone: two pasted styles that share
  // a new name do not set it, though the second is still renamed.
  bool clash;
  // Per pasted style: overwrite, name afterwards, ancestor name afterwards.
  std::vector<TStylePasteStep> steps;
};

TEST(StyleManagerRules, PastePlans) {
  // In the first case "A" becomes "A-1", and the ancestor of "B" must follow to "A-1", or "B"
  // would hang below the existing "A". An overwriting step keeps the pasted spelling: "a" replaces
  // "A" and stays "a".
  const std::vector<PasteCase> cases = {
      {"a chain pasted in New mode is renamed and keeps its chain",
       {{kLayout, "A", ""}, {kLayout, "B", "A"}},
       {{kLayout, "A", ""}},
       TStylePasteMode::spm_New,
       true,
       {{false, "A-1", "", true}, {false, "B", "A-1", false}}},
      {"a name given in this paste is taken for the next style",
       {{kLayout, "A", ""}, {kLayout, "A-1", ""}},
       {{kLayout, "A", ""}},
       TStylePasteMode::spm_New,
       true,
       {{false, "A-1", "", true}, {false, "A-2", "", true}}},
      {"Over-write decides per style",
       {{kLayout, "B", ""}, {kLayout, "a", ""}, {kPicture, "C", ""}},
       {{kLayout, "A", ""}, {kPicture, "c", ""}},
       TStylePasteMode::spm_OverWrite,
       true,
       {{false, "B", "", false}, {true, "a", "", false}, {true, "C", "", false}}},
      {"two pasted styles of one new name: the second is renamed",
       {{kLayout, "N", ""}, {kLayout, "N", ""}},
       {{kLayout, "A", ""}},
       TStylePasteMode::spm_OverWrite,
       false,
       {{false, "N", "", false}, {false, "N-1", "", true}}},
      {"without a clash the mode is New even when Cancel was asked",
       {{kLayout, "A", ""}, {kPicture, "A", ""}},
       {{kPicture, "B", ""}},
       TStylePasteMode::spm_Cancel,
       false,
       {{false, "A", "", false}, {false, "A", "", false}}},
      {"a name of another kind is no clash",
       {{kPicture, "A", "Base"}},
       {{kLayout, "A", ""}},
       TStylePasteMode::spm_OverWrite,
       false,
       {{false, "A", "Base", false}}},
      {"Cancel after a clash pastes nothing",
       {{kLayout, "A", ""}},
       {{kLayout, "A", ""}},
       TStylePasteMode::spm_Cancel,
       true,
       {}},
      {"an unnamed style gets a name",
       {{kLayout, "", ""}},
       {},
       TStylePasteMode::spm_New,
       false,
       {{false, "Style-1", "", true}}},
  };
  for (const PasteCase& c : cases) {
    const TStylePastePlan plan = Plan_StylePaste(c.pasted, c.existing, c.mode);
    EXPECT_EQ(plan.HasClash, c.clash) << c.what;
    // A differing step count must end the test here, because the loop below indexes plan.Steps by
    // the expected count.
    ASSERT_EQ(plan.Steps.size(), c.steps.size()) << c.what;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(plan.Steps[i].Overwrite, c.steps[i].Overwrite) << c.what << " #" << i;
      EXPECT_EQ(plan.Steps[i].Name, c.steps[i].Name) << c.what << " #" << i;
      EXPECT_EQ(plan.Steps[i].AncestorName, c.steps[i].AncestorName) << c.what << " #" << i;
      EXPECT_EQ(plan.Steps[i].Renamed, c.steps[i].Renamed) << c.what << " #" << i;
    }
  }
}

// Whatever is pasted, the manager afterwards holds one style per kind and name.
TEST(StyleManagerRules, PasteNeverDoubles) {
  const std::vector<std::string> names = {"A", "a", "A-1", "Style-1", "", "B"};
  // The modes are reached by casting 0 and 1, so this loop depends on the order of the
  // TStylePasteMode enumerators.
  for (int mode = 0; mode < 2; ++mode) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      std::vector<TStyleNameKey> existing = {{kLayout, "A", ""}, {kLayout, "A-1", ""}};
      std::vector<TStyleNameKey> pasted;
      // Rotating the list by k lets each name come first once, since the order of pasting decides
      // which style keeps its name. With k = 2 the order is "A-1", "Style-1", "", "B", "A", "a".
      for (std::size_t i = 0; i < names.size(); ++i) pasted.push_back({kLayout, names[(i + k) % names.size()], "A"});
      const TStylePastePlan plan = Plan_StylePaste(pasted, existing, static_cast<TStylePasteMode>(mode));
      // The lower-case names the manager would hold, starting with the two existing styles and
      // growing with each step that adds one. An overwriting step must find its name here; any
      // other step must bring a new one.
      std::set<std::string> held = {"a", "a-1"};
      for (const TStylePasteStep& s : plan.Steps) {
        std::string lower = s.Name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_FALSE(lower.empty());
        if (s.Overwrite) {
          EXPECT_EQ(held.count(lower), 1U) << s.Name;
        } else {
          EXPECT_TRUE(held.insert(lower).second) << "double " << s.Name << " mode " << mode;
        }
      }
    }
  }
}

TEST(StyleManagerRules, Rename) {
  // "Print" belongs to a picture style, so a layout style may take that name, while " NORMAL "
  // collides with "Normal" after trimming and ignoring case.
  const std::vector<TStyleNameKey> others = {{kLayout, "Normal", ""}, {kPicture, "Print", ""}};
  struct Case {
    std::string text;
    TStyleRenameCheck result;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"   ", TStyleRenameCheck::src_Restore, ""},
      {"", TStyleRenameCheck::src_Restore, ""},
      {" NORMAL ", TStyleRenameCheck::src_NotUnique, "NORMAL"},
      {"Print", TStyleRenameCheck::src_Accept, "Print"},
      {"  Wide  ", TStyleRenameCheck::src_Accept, "Wide"},
  };
  for (const Case& c : cases) {
    // The starting text shows that the out value is written on every outcome: blank input clears
    // it, and a refused name still comes back trimmed.
    std::string name = "unchanged";
    EXPECT_EQ(Check_StyleRename(c.text, kLayout, others, name), c.result) << '"' << c.text << '"';
    EXPECT_EQ(name, c.name);
  }
}

TEST(StyleManagerRules, DropModes) {
  using M = TStyleDropMode;
  struct Case {
    const char* what;
    TStyleDropTarget target;
    bool accepted;
    M mode;
  };
  // Fields: folder, same kind, parent folder, same parent, on label, own subtree.
  const std::vector<Case> cases = {
      {"on a same-kind style's label", {false, true, false, false, true, false}, true, M::sdm_AddChild},
      {"on a same-kind style's label under the root", {false, true, true, true, true, false}, true, M::sdm_AddChild},
      {"on another kind's label under the root", {false, false, true, false, true, false}, true, M::sdm_InsertBefore},
      {"on another kind's label under a style", {false, false, false, true, true, false}, true, M::sdm_None},
      {"on a folder's label", {true, false, true, false, true, false}, true, M::sdm_AddChild},
      {"beside a sibling style", {false, false, false, true, false, false}, true, M::sdm_InsertBefore},
      {"beside a style under a folder", {false, true, true, false, false, false}, true, M::sdm_InsertBefore},
      {"beside a same-kind style under another style", {false, true, false, false, false, false}, true, M::sdm_None},
      {"beside the root", {true, false, false, false, false, false}, true, M::sdm_None},
      {"on its own descendant", {false, true, false, false, true, true}, true, M::sdm_None},
      {"on another kind below another chain", {false, false, false, false, true, false}, false, M::sdm_None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Accept_StyleDrag(c.target), c.accepted) << c.what;
    EXPECT_EQ(Get_StyleDropMode(c.target), c.mode) << c.what;
  }
}

}  // namespace style_rules_test

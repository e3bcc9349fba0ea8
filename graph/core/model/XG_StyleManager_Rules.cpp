/*
 * Works out names, paste plans, rename checks and drop positions from plain keys and flags;
 * nothing here changes a style, so the caller carries out the result. Plan_StylePaste is the
 * largest part: it tests for a clash, then walks the pasted styles in order, gets free names from
 * Make_UniqueStyleName and maps ancestor names through the steps already planned.
 * Get_StyleDropMode builds on Accept_StyleDrag, so a target refused while hovering is refused on
 * the drop too.
 */
#include "XG_StyleManager_Rules.h"

#include <algorithm>

#include "W_Strings.h"

namespace {

bool Contains_Text(const std::vector<std::string>& aNames, const std::string& aName) {
  return std::any_of(aNames.begin(), aNames.end(), [&](const std::string& n) { return IsEqualText(n, aName); });
}

bool Holds(const std::vector<TStyleNameKey>& aKeys, TGraphStyleTypes aType, const std::string& aName) {
  return std::any_of(aKeys.begin(), aKeys.end(),
                     [&](const TStyleNameKey& k) { return k.Type == aType && IsEqualText(k.Name, aName); });
}

}  // namespace

std::string Make_UniqueStyleName(const std::optional<std::string>& aExample, const std::vector<std::string>& aTaken) {
  std::string candidate = "Style-1";
  if (aExample.has_value()) {
    const std::string& example = *aExample;
    std::string lead;
    int32_t number = 0;
    const bool hasNumber = Split_TrailingInt(example, lead, number);
    if (hasNumber && (lead.empty() || lead == "Style" || lead.back() == '-')) {
      // The sum is made in 64 bits, so the largest int32_t number still counts up without
      // overflow.
      candidate = lead + std::to_string(static_cast<int64_t>(number) + 1);
    } else {
      candidate = example + "-1";
    }
  }
  while (Contains_Text(aTaken, candidate)) candidate += "1";
  // The loop ends because each pass makes the candidate longer and aTaken is finite: with
  // "Style-1" and "Style-11" taken, no example gives "Style-111".
  return candidate;
}

bool StylePaste_HasClash(const std::vector<TStyleNameKey>& aPasted, const std::vector<TStyleNameKey>& aExisting) {
  return std::any_of(aPasted.begin(), aPasted.end(),
                     [&](const TStyleNameKey& p) { return Holds(aExisting, p.Type, p.Name); });
}

TStylePastePlan Plan_StylePaste(const std::vector<TStyleNameKey>& aPasted,
                                const std::vector<TStyleNameKey>& aExisting,
                                TStylePasteMode aMode) {
  TStylePastePlan plan;
  plan.HasClash = StylePaste_HasClash(aPasted, aExisting);
  // This comes before the Cancel test, so Cancel without a clash still plans every style as an
  // addition.
  if (!plan.HasClash) aMode = TStylePasteMode::spm_New;
  if (aMode == TStylePasteMode::spm_Cancel) return plan;

  // The names in use per kind: the manager's, then those of the styles this paste adds.
  std::vector<std::vector<std::string>> taken(static_cast<std::size_t>(EnumTraits<TGraphStyleTypes>::Count));
  for (const TStyleNameKey& e : aExisting) taken.at(static_cast<std::size_t>(e.Type)).push_back(e.Name);

  plan.Steps.reserve(aPasted.size());
  for (std::size_t i = 0; i < aPasted.size(); ++i) {
    const TStyleNameKey& p = aPasted[i];
    TStylePasteStep step;
    auto& names = taken.at(static_cast<std::size_t>(p.Type));
    // Only the manager's own styles can be overwritten, hence aExisting and not names, which also
    // holds the additions of this paste.
    if (aMode == TStylePasteMode::spm_OverWrite && Holds(aExisting, p.Type, p.Name)) {
      step.Overwrite = true;
      step.Name = p.Name;
    } else {
      step.Name = p.Name;
      if (p.Name.empty() || Contains_Text(names, p.Name)) {
        step.Name = Make_UniqueStyleName(p.Name.empty() ? std::nullopt : std::optional<std::string>(p.Name), names);
        step.Renamed = true;
      }
      // Later pasted styles must see this name. With "Style-1" in the manager, pasting "Style-1"
      // twice as new gives "Style-2", then "Style-21".
      names.push_back(step.Name);
    }
    // The ancestor: the nearest earlier pasted style of the kind with that original name, under its name in the
    // manager; without one the name refers to the manager's own style.
    step.AncestorName = p.AncestorName;
    // The test compares before it decrements, so j runs from i - 1 down to 0 and Steps[j] already
    // exists.
    for (std::size_t j = i; !p.AncestorName.empty() && j-- > 0;) {
      if (aPasted[j].Type == p.Type && IsEqualText(aPasted[j].Name, p.AncestorName)) {
        step.AncestorName = plan.Steps[j].Name;
        break;
      }
    }
    plan.Steps.push_back(std::move(step));
  }
  return plan;
}

TStyleRenameCheck Check_StyleRename(const std::string& aText,
                                    TGraphStyleTypes aType,
                                    const std::vector<TStyleNameKey>& aOthers,
                                    std::string& aName) {
  // The caller gets the trimmed text even when the rename is refused.
  aName = Trim_White(aText);
  if (aName.empty()) return TStyleRenameCheck::src_Restore;
  if (Holds(aOthers, aType, aName)) return TStyleRenameCheck::src_NotUnique;
  return TStyleRenameCheck::src_Accept;
}

bool Accept_StyleDrag(const TStyleDropTarget& aTarget) {
  return aTarget.TargetIsFolder || aTarget.TargetParentIsFolder || aTarget.SameParent || aTarget.TargetSameType;
}

TStyleDropMode Get_StyleDropMode(const TStyleDropTarget& aTarget) {
  if (aTarget.InOwnSubtree || !Accept_StyleDrag(aTarget)) return TStyleDropMode::sdm_None;
  if (!aTarget.OnLabel) {
    if (aTarget.TargetParentIsFolder || (!aTarget.TargetIsFolder && aTarget.SameParent)) {
      return TStyleDropMode::sdm_InsertBefore;
    }
    return TStyleDropMode::sdm_None;
  }
  if (aTarget.TargetIsFolder || aTarget.TargetSameType) return TStyleDropMode::sdm_AddChild;
  if (aTarget.TargetParentIsFolder) return TStyleDropMode::sdm_InsertBefore;
  // Reached on the label of a sibling of another kind whose parent is a style.
  return TStyleDropMode::sdm_None;
}

/*
 * Gives graph items their default behaviour and applies or ends a selection over many of them.
 * Each operation exists for a TMyList and for a span; both forms pass every usable entry to the
 * same per-item helper, so the rules for one item live in one place. Ending a selection acts on
 * DoSelect first and then clears it.
 */
#include "XG_GraphItemBase.h"

TGraphItemBase::TGraphItemBase(TGraphItemTypes aGraphItemType, TWGraph_Base* aGraph)
    : FGraphItemType(aGraphItemType), FGraph(aGraph) {}

bool TGraphItemBase::GetSelected() const { return FIsSelected || DoSelect == 1; }

void TGraphItemBase::SetSelected(bool Value) { FIsSelected = Value; }

void TGraphItemBase::AfterLoad() {}

bool TGraphItemBase::CheckForClick(const TPoint&) { return false; }

std::string TGraphItemBase::GetAsText() const { return {}; }

int32_t TGraphItemBase::GetGroup() const { return 0; }

namespace xg_items {

template <class Each>
void ForEachItem(const TMyList& aList, Each each) {
  for (int32_t i = 0; i < aList.Count(); ++i) {
    if (auto* item = aList.ItemAs<TGraphItemBase>(i)) each(*item);
  }
}

void SelectAll(TGraphItemBase& item) { item.Set_Selected(true); }

// One item of Reset_GraphItemsSelect; true when it was deselected.
bool ResetOne(TGraphItemBase& item, bool all) {
  bool changed = false;
  if (all || item.DoSelect == -1) {
    item.Set_Selected(false);
    changed = true;
  }
  // Cleared last, since the test above reads it. Left at 1, it would make the base GetSelected
  // answer true even after Set_Selected(false).
  item.DoSelect = 0;
  return changed;
}

}  // namespace xg_items

void Select_AllGraphItems(const TMyList& aList) { xg_items::ForEachItem(aList, xg_items::SelectAll); }

void Select_AllGraphItems(std::span<TGraphItemBase* const> aItems) {
  for (TGraphItemBase* item : aItems) {
    if (item != nullptr) xg_items::SelectAll(*item);
  }
}

bool Reset_GraphItemsSelect(const TMyList& aList, bool aAll) {
  bool result = false;
  // The |= always evaluates its right side, so items after the first deselected one are reset too.
  xg_items::ForEachItem(aList, [&](TGraphItemBase& item) { result |= xg_items::ResetOne(item, aAll); });
  return result;
}

bool Reset_GraphItemsSelect(std::span<TGraphItemBase* const> aItems, bool aAll) {
  bool result = false;
  for (TGraphItemBase* item : aItems) {
    if (item != nullptr) result |= xg_items::ResetOne(*item, aAll);
  }
  return result;
}

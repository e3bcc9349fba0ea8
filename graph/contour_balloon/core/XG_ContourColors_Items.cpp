/*
 * Flattens a current scale and two scale lists into one sequence of entries and supplies their
 * texts. A null Scale marks a header; the other entries point at the caller's scales without
 * owning them.
 */
#include "XG_ContourColors_Items.h"

#include "W_Strings.h"

ContourColorItems Fill_ContourColorItems(const TContourColor* aCurrent,
                                         const TContourColorList* aBuiltIn,
                                         const TContourColorList* aFromFile,
                                         const std::string& aFileName) {
  ContourColorItems items;
  const auto addList = [&items](const TContourColorList& list) {
    for (const auto& scale : list) {
      // Empty slots are skipped, because an entry with a null Scale would count as a header.
      if (scale) items.push_back({scale->MapName(), scale.get()});
    }
  };
  if (aCurrent != nullptr) {
    items.push_back({kContourColorItemsCurrentHeader, nullptr});
    items.push_back({aCurrent->MapName(), aCurrent});
  }
  if (aBuiltIn != nullptr) {
    items.push_back({kContourColorItemsBuiltInHeader, nullptr});
    addList(*aBuiltIn);
  }
  if (aFromFile != nullptr) {
    items.push_back({kContourColorItemsFilePrefix + aFileName, nullptr});
    addList(*aFromFile);
  }
  return items;
}

std::string Get_ContourColorItemText(const TContourColor& aScale, const std::string& aSelectedName) {
  return IsEqualText(aScale.MapName(), aSelectedName) ? kContourColorItemSelectedText : "";
}

std::string Get_ContourColorItemCaption(const TContourColor* aScale, const std::string& aItemText) {
  // A null scale, as header entries carry, gets its text back unchanged.
  if (aScale != nullptr && aScale->IsInternal()) return aItemText + " (internal)";
  return aItemText;
}

#pragma once

// The entries of the colour-scale lists of the contour and balloon dialogs and the contour page of the style
// editor: header lines and scales, in the order the list shows them.  The drawing layer fills a list or combo box
// from them and owner-draws each entry (Draw_ContourColorItem).
//
// Qt-free.

#include <string>
#include <vector>

#include "XG_ContourColors.h"

// One list entry: its text and its scale, or no scale for a header line.  The scale is not owned: the lists it
// comes from must outlive the entry (and the widget filled from it).
struct ContourColorItem {
  std::string Text;
  const TContourColor* Scale = nullptr;
  friend bool operator==(const ContourColorItem&, const ContourColorItem&) = default;
};
using ContourColorItems = std::vector<ContourColorItem>;

inline constexpr char kContourColorItemsCurrentHeader[] = "Current selection";
inline constexpr char kContourColorItemsBuiltInHeader[] = " ";
inline constexpr char kContourColorItemsFilePrefix[] = "From file: ";
// The item text the dialogs give the scale whose name equals the current selection (names compared ignoring
// case); internal scales show it as "Selected (internal)".
inline constexpr char kContourColorItemSelectedText[] = "Selected";

// The entries: with a current scale the header "Current selection" and that scale; with a built-in list the
// header " " and every scale of it; with a file list the header "From file: " + aFileName and every scale of it.
// Scale entries carry the scale's MapName.  Any of the three may be nullptr.
ContourColorItems Fill_ContourColorItems(const TContourColor* aCurrent,
                                         const TContourColorList* aBuiltIn,
                                         const TContourColorList* aFromFile,
                                         const std::string& aFileName);

// The item text of a scale entry: kContourColorItemSelectedText when aScale's name equals aSelectedName
// ignoring case, else "".
std::string Get_ContourColorItemText(const TContourColor& aScale, const std::string& aSelectedName);
// The text drawn for an entry: "<text> (internal)" for an internal scale, else the text.
std::string Get_ContourColorItemCaption(const TContourColor* aScale, const std::string& aItemText);

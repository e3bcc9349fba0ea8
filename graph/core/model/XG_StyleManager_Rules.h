#pragma once

// The rules of the style manager dialog that need no widgets: unique style names, the plan of a style paste, the
// check of an in-place rename and where a dragged style lands in the style tree.  Style names compare ignoring
// case and only within one style kind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "XG_Style_Records.h"

// One style as the rules see it: its kind, its name and the name of its ancestor (empty: none).
struct TStyleNameKey {
  TGraphStyleTypes Type = TGraphStyleTypes::gst_Layout;
  std::string Name;
  std::string AncestorName;
};

// A name no entry of aTaken has (ignoring case).  Without example "Style-1"; from an example with a trailing number
// whose lead is empty, "Style" or ends with "-", that number plus one; otherwise the example with "-1"; then "1" is
// appended while the name is taken.  aTaken holds the names of one kind.
std::string Make_UniqueStyleName(const std::optional<std::string>& aExample, const std::vector<std::string>& aTaken);

// How pasted styles whose names are taken are handled; the ordinals are the paste form's results.
enum class TStylePasteMode : uint8_t { spm_OverWrite = 0, spm_New = 1, spm_Cancel = 2 };

// What happens to one pasted style.
struct TStylePasteStep {
  bool Overwrite = false;    // the manager's style of this kind and name takes the pasted values
  std::string Name;          // the name the style has in the manager afterwards
  std::string AncestorName;  // the ancestor name of an added style (may name a style added before it)
  bool Renamed = false;      // the pasted name was taken and Name is a new one
};

struct TStylePastePlan {
  bool HasClash = false;               // a pasted style has the kind and name of a style of the manager
  std::vector<TStylePasteStep> Steps;  // one per pasted style, in paste order
};

// True when a pasted style has the kind and (ignoring case) name of one of aExisting.
bool StylePaste_HasClash(const std::vector<TStyleNameKey>& aPasted, const std::vector<TStyleNameKey>& aExisting);

// The plan of pasting aPasted (in clipboard order) into a manager holding aExisting.  Decided per style: in
// Over-write mode a style whose kind and name the manager holds overwrites that style; every other style is added,
// with a new name when the manager or a style added before it in this paste holds its name (an empty name counts as
// taken); a pasted style whose ancestor is an earlier pasted style names that style's name in the manager.  So the
// manager never holds two styles of one kind and name afterwards.  Without a clash the mode is New; Cancel plans
// nothing.
TStylePastePlan Plan_StylePaste(const std::vector<TStyleNameKey>& aPasted,
                                const std::vector<TStyleNameKey>& aExisting,
                                TStylePasteMode aMode);

// The outcome of renaming a style in place.
enum class TStyleRenameCheck : uint8_t {
  src_Restore,    // empty text: the old name stays
  src_NotUnique,  // another style of the kind has the name: refused, the old name stays
  src_Accept      // the style takes the (trimmed) name
};
// aText is the edited text; aOthers the other styles of the manager (the style itself excluded); aName receives the
// trimmed text.
TStyleRenameCheck Check_StyleRename(const std::string& aText,
                                    TGraphStyleTypes aType,
                                    const std::vector<TStyleNameKey>& aOthers,
                                    std::string& aName);

// Where a style dropped on a node of the style tree goes.
enum class TStyleDropMode : uint8_t {
  sdm_None,          // nothing moves
  sdm_InsertBefore,  // before the target, as its sibling
  sdm_AddChild       // last child of the target
};

// The facts about a drop target that decide the drop.  A folder is a node without style (the root counts).
struct TStyleDropTarget {
  bool TargetIsFolder = false;        // the target node has no style
  bool TargetSameType = false;        // the target holds a style of the dragged style's kind
  bool TargetParentIsFolder = false;  // the target has a parent and that parent has no style
  bool SameParent = false;            // the target and the dragged node have the same parent
  bool OnLabel = false;               // the mouse is on the target's label
  bool InOwnSubtree = false;          // the target is the dragged node or one of its descendants
};

// Whether the drag may hover over the target: a folder, a node below a folder, a sibling or a style of the kind.
bool Accept_StyleDrag(const TStyleDropTarget& aTarget);
// The attach mode of a drop: off the label before the target when the target's parent is a folder or the target is
// a sibling style; on a folder's label or a same-kind style's label as its last child; on another kind's label before
// it when its parent is a folder; never into the dragged node's own subtree.
TStyleDropMode Get_StyleDropMode(const TStyleDropTarget& aTarget);

#pragma once

// TGraphItemBase: the abstract base of everything that can be placed on, copied from or pasted into a graph as an
// item (markers, annotations, styles).  The graph-items clipboard handles items through this interface alone.
//
// An item keeps its graph as a non-owning pointer (null for free items such as styles); the graph owns its items
// and outlives them.  Items are identity objects (no copies; Duplicate makes a new equal item) used on the GUI
// thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "W_Procs.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Utils.h"

class TWGraph_Base;

class TGraphItemBase : public TObject {
 public:
  // Not selected, DoSelect and Tag 0.
  TGraphItemBase(TGraphItemTypes aGraphItemType, TWGraph_Base* aGraph);
  ~TGraphItemBase() override = default;
  TGraphItemBase(const TGraphItemBase&) = delete;
  TGraphItemBase& operator=(const TGraphItemBase&) = delete;

  TGraphItemTypes GraphItemType() const { return FGraphItemType; }
  // The graph the item belongs to (null for free items).
  TWGraph_Base* Graph() const { return FGraph; }
  // The Selected property: read and written through GetSelected and SetSelected.
  bool Selected() const { return GetSelected(); }
  void Set_Selected(bool Value) { SetSelected(Value); }

  // True when selected or when a selection is pending (DoSelect = 1).
  virtual bool GetSelected() const;
  virtual void SetSelected(bool Value);
  // Every item class writes and reads its own block.
  virtual void StreamWriter(TWStreamer& S) const = 0;
  virtual void StreamReader(TWStreamer& S) = 0;
  // Called after an item was read; nothing in the base.
  virtual void AfterLoad();
  // A new item equal to this one (items copied between graphs or to the clipboard).
  virtual std::unique_ptr<TGraphItemBase> Duplicate() const = 0;
  // The graph types into which the item may be pasted.
  virtual TGraphSet SuitableFor() const = 0;
  // Whether the item is hit at the mouse position; the base is never hit.
  virtual bool CheckForClick(const TPoint& aMousePos);
  // The item's readout text; empty in the base.
  virtual std::string GetAsText() const;
  // The group the item belongs to when items are listed; 0 in the base.
  virtual int32_t GetGroup() const;

  // Pending selection change of a rubber-band selection: 1 to be selected, -1 to be deselected, 0 none.
  int32_t DoSelect = 0;
  // For the owner's use.
  int32_t Tag = 0;

 protected:
  const TGraphItemTypes FGraphItemType;
  TWGraph_Base* FGraph = nullptr;
  bool FIsSelected = false;
};

// Selected := True on every item of a list (entries that are no graph items are skipped).
void Select_AllGraphItems(const TMyList& aList);
void Select_AllGraphItems(std::span<TGraphItemBase* const> aItems);
// For every item: when aAll or its DoSelect is -1, Selected := False and the result becomes True; then its
// DoSelect := 0.  Ends a rubber-band selection.
bool Reset_GraphItemsSelect(const TMyList& aList, bool aAll);
bool Reset_GraphItemsSelect(std::span<TGraphItemBase* const> aItems, bool aAll);

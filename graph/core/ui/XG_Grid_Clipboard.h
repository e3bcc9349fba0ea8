#pragma once

// TGraphItemsClipboardList: carries graph items (markers, annotations, styles) to and from the clipboard.  The
// marker graph copies, cuts and pastes its items through it, a style copies itself through it, and the style
// manager pastes through it and turns pasted annotations into annotation styles.
//
// A copy puts three formats into one clipboard content: the item stream under "MTLib Graph Items", one text line
// per item (GetAsText, each ended by CR LF) and the RTF of the first annotation under "Rich Text Format".
//
// Item stream (a TWStreamer memory stream):
//   the streamer's file-version string "Mertan Graph Items 000 1.000" (compared ignoring case on reading);
//   block v1 { Int32 N; N item blocks v1 { item type (slot of TGraphItemTypes); kind (slot of TMarkerTypes,
//   TAnnotTypes or TGraphStyleTypes by the item type); the item's own stream } }.
// Reading checks N against the bytes left before anything is created, refuses item types without a class
// (gi_Graph, gi_Curves, gi_User1..3) with "Incompatible copy/paste operation", reads marker blocks past when the
// list has no graph, and creates annotations without a graph then (their layout does nothing), so that they can
// become styles.
//
// Items added for writing stay their owners'; items read from the clipboard belong to the list until they are
// taken (Take) and are freed with the list otherwise.  GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "W_Stream.h"
#include "XG_GraphItemBase.h"

class TWGraph_Marker;

inline constexpr char kGraphItemsSignature[] = "Mertan Graph Items 000 1.000";
inline constexpr int32_t kGraphItemsStreamVersion = 1;
inline constexpr int32_t kGraphItemStreamVersion = 1;
inline constexpr char kIncompatiblePasteText[] = "Incompatible copy/paste operation";

class TGraphItemsClipboardList {
 public:
  // aGraph: the marker graph pasted markers and annotations are made on, or nullptr when only styles are handled.
  explicit TGraphItemsClipboardList(TWGraph_Marker* aGraph);
  ~TGraphItemsClipboardList();
  TGraphItemsClipboardList(const TGraphItemsClipboardList&) = delete;
  TGraphItemsClipboardList& operator=(const TGraphItemsClipboardList&) = delete;

  // An item to write; it stays its owner's and must outlive the list's use.
  void Add(TGraphItemBase* aItem);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TGraphItemBase* Items(int32_t aIndex) const { return FItems.at(static_cast<std::size_t>(aIndex)).Item; }
  // Hands a read item over and removes its entry (nullptr for an item the list does not own).
  [[nodiscard]] std::unique_ptr<TGraphItemBase> Take(int32_t aIndex);

  // The three formats in one clipboard content; any failure raises "Problem with copying items to clipboard"
  // and leaves the clipboard as it was.
  void WriteToClipboard() const;
  // Reads the "MTLib Graph Items" content into the list; False, with the list untouched, when the clipboard
  // has none; True when the list then holds an item.  Errors of the data pass on (items read so far stay).
  bool ReadFromClipboard();

  // The item stream, the text lines and the RTF as the copy renders them.
  void StreamWriter(TWStreamer& S) const;
  // Appends the items of an item stream (S is read from its start).
  void StreamReader(TWStreamer& S);
  std::string Get_Text() const;
  std::string Get_RTF() const;

  // Every annotation becomes, at its place, an annotation style with a copy of its parameters, named by their
  // FStylename; the annotation is freed.
  void ConvertToStyles();
  // Every style gets a new identity.
  void Styles_Update_IDs();
  // Frees the items the list owns and empties the list.
  void FreeAllItems();

 private:
  struct Entry {
    TGraphItemBase* Item = nullptr;
    std::unique_ptr<TGraphItemBase> Owned;
  };
  // The item of one block, or nullptr for a marker block read past.
  std::unique_ptr<TGraphItemBase> Create_Item(TGraphItemTypes aType, TWStreamer& S) const;

  TWGraph_Marker* const FGraph;
  std::vector<Entry> FItems;
};

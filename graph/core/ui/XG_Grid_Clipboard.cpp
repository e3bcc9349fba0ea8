#include "XG_Grid_Clipboard.h"

#include <QByteArray>

#include <utility>

#include "ClipFormats.h"
#include "W_Procs_Window.h"
#include "XG_Annotation_Draw.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Marker.h"
#include "XG_Marker_Items.h"

namespace xg_grid_clipboard {

// Every item block takes at least a block frame of 8 bytes, so a count above a eighth of the bytes left cannot be
// true.
constexpr int64_t kMinItemBlockBytes = 8;

QByteArray ToByteArray(const TWStreamer& S) {
  return QByteArray(reinterpret_cast<const char*>(S.Memory()), static_cast<qsizetype>(S.Size()));
}

// The 4-byte kind slot after the item type.
int32_t KindOf(const TGraphItemBase& aItem) {
  if (const auto* m = dynamic_cast<const TGraphMarkerLine*>(&aItem)) return static_cast<int32_t>(m->MarkerType());
  if (const auto* a = dynamic_cast<const TGraphAnnot*>(&aItem)) return static_cast<int32_t>(a->AnnotType());
  if (const auto* s = dynamic_cast<const TGraphStyle_Base*>(&aItem)) return static_cast<int32_t>(s->StyleType());
  return 0;
}

}  // namespace xg_grid_clipboard

TGraphItemsClipboardList::TGraphItemsClipboardList(TWGraph_Marker* aGraph) : FGraph(aGraph) {}

TGraphItemsClipboardList::~TGraphItemsClipboardList() = default;

void TGraphItemsClipboardList::Add(TGraphItemBase* aItem) {
  if (aItem != nullptr) FItems.push_back(Entry{aItem, nullptr});
}

std::unique_ptr<TGraphItemBase> TGraphItemsClipboardList::Take(int32_t aIndex) {
  const auto it = FItems.begin() + aIndex;
  std::unique_ptr<TGraphItemBase> item = std::move(it->Owned);
  FItems.erase(it);
  return item;
}

void TGraphItemsClipboardList::FreeAllItems() { FItems.clear(); }

// ---------------------------------------------------------------------------------------------------------------
// Writing

void TGraphItemsClipboardList::StreamWriter(TWStreamer& S) const {
  S.WriteFileVersion(kGraphItemsSignature);
  S.WriteBegin(kGraphItemsStreamVersion);
  S.WriteInt(Count());
  for (const Entry& e : FItems) {
    S.WriteBegin(kGraphItemStreamVersion);
    S.WriteType(e.Item->GraphItemType());
    S.WriteInt(xg_grid_clipboard::KindOf(*e.Item));
    e.Item->StreamWriter(S);
    S.WriteEnd();
  }
  S.WriteEnd();
}

std::string TGraphItemsClipboardList::Get_Text() const {
  std::string text;
  for (const Entry& e : FItems) text += e.Item->GetAsText() + "\r\n";
  return text;
}

std::string TGraphItemsClipboardList::Get_RTF() const {
  for (const Entry& e : FItems) {
    if (const auto* a = dynamic_cast<const TGraphAnnot*>(e.Item)) return a->GetAsRTF();
  }
  return {};
}

void TGraphItemsClipboardList::WriteToClipboard() const {
  try {
    // Everything is rendered before the clipboard is touched, so a failure leaves it as it was.
    const std::string text = Get_Text();
    const std::string rtf = Get_RTF();
    const std::unique_ptr<TWStreamer> S = TWStreamer::Create_Memory();
    StreamWriter(*S);
    platform::ClipboardWriter writer;
    if (!rtf.empty()) writer.PutBytes(RegisterClipboardFormat(platform::kClipNameRtf), QByteArray::fromStdString(rtf));
    writer.PutText(text);
    writer.PutBytes(RegisterClipboardFormat(platform::kClipNameGraphItems), xg_grid_clipboard::ToByteArray(*S));
    writer.Commit();
  } catch (const std::exception&) {
    throw Exception(std::string(Get_LibResString(SResClipboardCopy)));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

std::unique_ptr<TGraphItemBase> TGraphItemsClipboardList::Create_Item(TGraphItemTypes aType, TWStreamer& S) const {
  switch (aType) {
    case TGraphItemTypes::gi_Marker: {
      TMarkerTypes kind = TMarkerTypes::mt_Line;
      S.ReadType(kind);
      // Without a graph a marker has nothing to live on: its block is read past.
      if (FGraph == nullptr) return nullptr;
      std::unique_ptr<TGraphItemBase> marker = Create_Marker(kind, FGraph);
      return marker;
    }
    case TGraphItemTypes::gi_Annotation: {
      TAnnotTypes kind = TAnnotTypes::at_TextBox;
      S.ReadType(kind);
      return std::make_unique<TGraphAnnot>(FGraph, std::string());
    }
    case TGraphItemTypes::gi_Style: {
      TGraphStyleTypes kind = TGraphStyleTypes::gst_Settings;
      S.ReadType(kind);
      // The settings kind has no style class; like an unknown kind it is not ours to paste.
      if (kind == TGraphStyleTypes::gst_Settings) throw Exception(kIncompatiblePasteText);
      return Create_GraphStyle(kind, std::string(), nullptr);
    }
    default:
      // Graph, curve and user items have no class that could be made from the clipboard.
      throw Exception(kIncompatiblePasteText);
  }
}

void TGraphItemsClipboardList::StreamReader(TWStreamer& S) {
  if (!S.ReadFileVersion(kGraphItemsSignature, true)) throw Exception(kIncompatiblePasteText);
  S.ReadBegin(kGraphItemsStreamVersion);
  int32_t n = 0;
  S.ReadInt(n);
  if (n < 0 || n > S.BytesLeft() / xg_grid_clipboard::kMinItemBlockBytes) throw EBrokenStream();
  for (int32_t i = 0; i < n; ++i) {
    S.ReadBegin(kGraphItemStreamVersion);
    TGraphItemTypes type = TGraphItemTypes::gi_Graph;
    S.ReadType(type);
    std::unique_ptr<TGraphItemBase> item = Create_Item(type, S);
    if (item != nullptr) {
      // Stored before it reads, so that a failing read leaves it with the list, which frees it.
      TGraphItemBase* p = item.get();
      FItems.push_back(Entry{p, std::move(item)});
      p->StreamReader(S);
      p->AfterLoad();
    }
    S.ReadEnd();
  }
  S.ReadEnd();
}

bool TGraphItemsClipboardList::ReadFromClipboard() {
  std::vector<uint8_t> bytes;
  if (!Read_ClipboardToStream(RegisterClipboardFormat(platform::kClipNameGraphItems), bytes)) return false;
  const std::unique_ptr<TWStreamer> S =
      TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(bytes.data(), bytes.size()));
  StreamReader(*S);
  return Count() > 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Styles

void TGraphItemsClipboardList::ConvertToStyles() {
  for (Entry& e : FItems) {
    const auto* annot = dynamic_cast<const TGraphAnnot*>(e.Item);
    if (annot == nullptr) continue;
    auto style = std::make_unique<TGraphStyle_Annot>(annot->AnnotParam().FStylename);
    style->Annot().Assign(annot->AnnotParam());
    e.Item = style.get();
    e.Owned = std::move(style);
  }
}

void TGraphItemsClipboardList::Styles_Update_IDs() {
  for (const Entry& e : FItems) {
    if (auto* style = dynamic_cast<TGraphStyle_Base*>(e.Item)) style->Update_ID();
  }
}

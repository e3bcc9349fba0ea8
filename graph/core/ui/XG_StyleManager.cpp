/*
 * Keeps an ordered set of styles that it owns, finds them by kind and name, and stores them in
 * streams and style files. Styles refer to their ancestors by name, so deleting, renaming and
 * loading are followed by steps that repair or rebuild these references. One manager can be
 * installed as the program-wide one; an edited second set can then be merged into the styles held
 * by open windows, which register as holders. Copying and loading both pass through StreamWriter
 * and StreamReader, so these two must agree on the order of fields. FNeedsSaving drives the
 * question asked on closing.
 */
#include "XG_StyleManager.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QVariant>

#include <algorithm>

#include "MessageBoxes.h"
#include "Paths.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Stream_Copy.h"
#include "XG_StyleManager_Rules.h"
#include "XG_Style_Records_Gui.h"

namespace xg_stylemanager {

// The smallest stored style: its kind and an empty base block.
constexpr int64_t kMinStoredStyleBytes = 4 + 4 + 8 + 4;

// Returns a reference so that ScopedGlobalStyleManager can replace the pointer through it. The
// slot does not own the manager.
TStyleManager*& GlobalManagerSlot() {
  static TStyleManager* manager = nullptr;
  return manager;
}

// A registration does not own its holder, so a holder must unregister before it is destroyed;
// otherwise the Reassign methods would call through a dangling pointer.
struct HolderEntry {
  StyleHolderKind kind;
  StyleHolder* holder;
};
// As a static inside the function the list is created on first use, so registering works even
// during the start-up of other static objects.
std::vector<HolderEntry>& Holders() {
  static std::vector<HolderEntry> holders;
  return holders;
}

bool HasKind(const TStyleManager& m, std::initializer_list<TGraphStyleTypes> kinds) {
  return std::any_of(m.Styles().begin(), m.Styles().end(), [&](const auto& s) {
    return std::find(kinds.begin(), kinds.end(), s->StyleType()) != kinds.end();
  });
}

// Merges the edits of the edited set into a holder's style of the kind.
void ReassignStyle(const TStyleManager& edited, const TStyleManager& committed, TGraphStyle_Base* held) {
  // The edited set is searched by old name and the committed set by current name, because the held
  // style still carries the name from before the edit. If "Report" was renamed to "Summary", the
  // old name "Report" still leads to the edited style. Both must be found, since the merge
  // compares the two; a style new in the edited set or deleted from it leaves the held one alone.
  if (held == nullptr) return;
  const TGraphStyle_Base* source = edited.Get_StyleOnOldName(held->StyleType(), held->FStylename);
  const TGraphStyle_Base* old = committed.Get_Style(held->StyleType(), held->FStylename);
  if (source != nullptr && old != nullptr) held->Assign_Compare(*source, *old, false);
}

}  // namespace xg_stylemanager

// The number of name entries for new controls is fixed here; reading a stream fills these entries
// but never adds any.
TStyleManager::TStyleManager(int32_t aNumStylenamesForNewControl) : FStreamer_TreeNodes(TWStreamer::Create_Memory()) {
  Setup_StylesForNewControlRec(FStylesForNewControl, aNumStylenamesForNewControl);
}

TStyleManager::~TStyleManager() = default;

// Leaves one underived style of each of the four kinds. The set counts as saved, so a manager
// holding nothing but these defaults does not raise the question in StyleManager_QuerySave.
void TStyleManager::Create_Default() {
  Clear();
  FComment = "Base";
  FAuthor = AppTitle;
  for (TGraphStyleTypes kind : {TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Picture,
                                TGraphStyleTypes::gst_Annot, TGraphStyleTypes::gst_Editor}) {
    AddStyle(Create_GraphStyle(kind, kDefaultStyleName, nullptr));
  }
  FNeedsSaving = false;
}

// Destroys the styles, so pointers obtained from the Get methods, or stored in a combo or list
// box, become invalid. The style names for new controls are kept.
void TStyleManager::Clear() {
  FFilename.clear();
  FComment.clear();
  FAuthor.clear();
  FStyles.clear();
  FStreamer_TreeNodes->Clear();
  FNeedsSaving = false;
}

// Replaces the content with new style objects, which makes earlier style pointers invalid. The
// manager keeps its own file name, and FNeedsSaving is left for the caller to set.
void TStyleManager::Assign(const TStyleManager& Source) {
  if (&Source == this) return;
  const std::string filename = FFilename;
  Assign_ThroughStream(*this, Source);
  FFilename = filename;
}

void TStyleManager::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kStyleManagerStreamVersion);
  S.WriteString(FFilename);
  S.WriteString(FComment);
  S.WriteString(FAuthor);
  S.WriteInt(Count());
  // The kind goes in front of each style because the reader needs it to create an object of the
  // right class before that object can read its own data.
  for (const auto& style : FStyles) {
    S.WriteType(style->StyleType());
    style->StreamWriter(S);
  }
  const int64_t treeSize = FStreamer_TreeNodes->Size();
  // The size is written even when it is 0, so that the reader always finds a length here.
  S.WriteInt(static_cast<int32_t>(treeSize));
  if (treeSize > 0) S.WriteBytes(FStreamer_TreeNodes->Memory(), static_cast<int32_t>(treeSize));
  const TStringVector& names = FStylesForNewControl.Stylenames;
  S.WriteInt(static_cast<int32_t>(names.size()));
  for (const std::string& name : names) S.WriteString(name);
  S.WriteEnd();
}

// Drops the present styles before reading, so an error midway leaves an incomplete set.
// LoadFromStreamer therefore reads into a temporary manager first. Each count is checked against
// the bytes left before it is used, so a damaged number cannot cause a huge allocation or a long
// loop.
void TStyleManager::StreamReader(TWStreamer& S) {
  FStyles.clear();
  S.ReadBegin(kStyleManagerStreamVersion);
  // The stored file name is read just to move past it; the name in use comes from the place the
  // file was loaded from.
  S.ReadDummyString();
  S.ReadString(FComment);
  S.ReadString(FAuthor);
  int32_t count = 0;
  S.ReadInt(count);
  // A stored style takes at least 20 bytes, so with 100 bytes left a count above 5 must be wrong.
  if (count < 0 || count > S.BytesLeft() / xg_stylemanager::kMinStoredStyleBytes) throw EBrokenStream();
  for (int32_t i = 0; i < count; ++i) {
    TGraphStyleTypes kind = TGraphStyleTypes::gst_Settings;
    S.ReadType(kind);
    // A kind without class (or beyond the known ones) is damage here: its stream could not be skipped.
    if (kind == TGraphStyleTypes::gst_Settings) throw EBrokenStream();
    std::unique_ptr<TGraphStyle_Base> style = Create_GraphStyle(kind, std::string(), nullptr);
    style->StreamReader(S);
    FStyles.push_back(std::move(style));
  }
  int32_t treeSize = 0;
  S.ReadInt(treeSize);
  if (treeSize < 0 || treeSize > S.BytesLeft()) throw EBrokenStream();
  std::vector<uint8_t> tree(static_cast<std::size_t>(treeSize));
  if (treeSize > 0) S.ReadBytes(tree.data(), treeSize);
  FStreamer_TreeNodes->Clear();
  if (treeSize > 0) FStreamer_TreeNodes->WriteBytes(tree.data(), treeSize);
  // Rewinds the buffer so that its next reader starts at the beginning.
  FStreamer_TreeNodes->Reset();
  // Blocks of version 1 end before the names; for them the present entries stay unchanged.
  if (S.CurrentBlockVersion() >= 2) {
    int32_t names = 0;
    S.ReadInt(names);
    // Each name is reckoned at 4 bytes or more, so 40 bytes left allow at most 10 names.
    if (names < 0 || names > S.BytesLeft() / 4) throw EBrokenStream();
    TStringVector& own = FStylesForNewControl.Stylenames;
    for (int32_t i = 0; i < names; ++i) {
      std::string name;
      S.ReadString(name);
      // Extra names are ignored, missing ones leave the entries as they are.
      if (static_cast<std::size_t>(i) < own.size()) own[static_cast<std::size_t>(i)] = name;
    }
  }
  S.ReadEnd();
}

// Puts the styles without ancestor in front and otherwise keeps the order: derived A, base B,
// derived C, base D becomes B, D, A, C.
void TStyleManager::Sort() {
  if (FStyles.size() < 2) return;
  std::stable_partition(FStyles.begin(), FStyles.end(), [](const auto& s) { return !s->HasAncestor(); });
}

int32_t TStyleManager::Count(TGraphStyleTypes aStyleType) const {
  return static_cast<int32_t>(
      std::count_if(FStyles.begin(), FStyles.end(), [&](const auto& s) { return s->StyleType() == aStyleType; }));
}

// Takes ownership and returns a pointer that stays valid until the style is removed, even when the
// list grows, because the list stores pointers. Neither the uniqueness of the name nor
// FNeedsSaving is handled here.
TGraphStyle_Base* TStyleManager::AddStyle(std::unique_ptr<TGraphStyle_Base> aGS) {
  FStyles.push_back(std::move(aGS));
  return FStyles.back().get();
}

bool TStyleManager::DeleteStyle(TGraphStyle_Base* aGS) {
  if (aGS == nullptr) return false;
  const auto it = std::find_if(FStyles.begin(), FStyles.end(), [&](const auto& s) { return s.get() == aGS; });
  if (it == FStyles.end()) return false;
  // Name and kind are copied because the erase below destroys the style, and aGS must not be used
  // after it.
  const std::string name = aGS->FStylename;
  const TGraphStyleTypes kind = aGS->StyleType();
  FStyles.erase(it);
  // Styles of the same kind that derived from the deleted one become base styles, so no ancestor
  // name is left pointing at nothing.
  for (const auto& s : FStyles) {
    if (s->StyleType() == kind && IsEqualText(s->FAncestorName, name)) s->ResetAncestor();
  }
  return true;
}

// File name and saved state change only after the commit. If writing throws, the manager still
// counts as modified and keeps its former name.
void TStyleManager::SaveToStyleFile(const std::string& aFilename) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_SaveFile(aFilename);
  s->WriteFileVersion(kPrincipalFileVersion);
  SaveToStreamer(*s);
  s->Commit_SaveFile();
  FFilename = aFilename;
  FNeedsSaving = false;
}

// Wraps the set in an outer block that starts with the signature, which LoadFromStreamer checks
// before it reads the styles.
void TStyleManager::SaveToStreamer(TWStreamer& Stream) const {
  Stream.WriteBegin(1);
  Stream.WritePrgVersion(kStyleFileSignature);
  StreamWriter(Stream);
  Stream.WriteEnd();
}

// The style names for new controls belong to the running program, not to the file: they are put
// aside first and restored on success and on failure. The ancestor copies are set up again in both
// cases, after which an error is passed on to the caller.
void TStyleManager::LoadFromStyleFile(const std::string& aFilename) {
  const TStylesForNewControlRec names = FStylesForNewControl;
  try {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_OpenFile(aFilename);
    if (!s->ReadFileVersion(kPrincipalFileVersion, false)) throw EFileVersion(kStyleFileVersionError);
    LoadFromStreamer(*s);
    FFilename = aFilename;
    FNeedsSaving = false;
  } catch (...) {
    FStylesForNewControl = names;
    Create_OrgAncStyles();
    throw;
  }
  FStylesForNewControl = names;
  Create_OrgAncStyles();
}

void TStyleManager::LoadFromStreamer(TWStreamer& Stream) {
  // Reads into a temporary manager, so a wrong signature or a damaged stream throws while the
  // present styles are still untouched. It gets the same number of controls so that its name
  // entries match.
  TStyleManager temp(FStylesForNewControl.NumControls);
  Stream.ReadBegin(1);
  if (!Stream.ReadPrgVersion(kStyleFileSignature, -1, 0)) throw EFileVersion(kStyleFileVersionError);
  temp.StreamReader(Stream);
  Stream.ReadEnd();
  Assign(temp);
}

// Looks among styles of the same kind and returns the first match. It can return GS1 itself if the
// style names itself as ancestor; callers have to deal with that.
TGraphStyle_Base* TStyleManager::SearchAncestor(const TGraphStyle_Base& GS1) const {
  for (const auto& s : FStyles) {
    if (s->StyleType() == GS1.StyleType() && IsEqualText(s->FStylename, GS1.FAncestorName)) return s.get();
  }
  return nullptr;
}

// Must run after the whole set is present, since an ancestor may stand behind its descendant in
// the list. An empty or unknown ancestor name hands null to the style.
void TStyleManager::Create_OrgAncStyles() {
  for (const auto& s : FStyles) {
    TGraphStyle_Base* ancestor = s->FAncestorName.empty() ? nullptr : SearchAncestor(*s);
    // A style never derives from itself.
    if (ancestor == s.get()) ancestor = nullptr;
    s->Create_OrgAncStyle(ancestor);
  }
}

// Turns a style into a base style if it names itself or an ancestor that does not exist. Longer
// loops, such as A from B and B from A, pass this test and are found by Check_CircularReference.
void TStyleManager::Check_Ancestors() {
  for (const auto& s : FStyles) {
    if (!s->HasAncestor() || IsEqualText(s->FAncestorName, s->FStylename) || SearchAncestor(*s) == nullptr) {
      s->ResetAncestor();
    }
  }
}

// Follows the ancestors of each style and sets FTag to 1 if the path returns to its start. With A
// from B and B from A, both are tagged. A style C derived from A runs into that loop but is not
// part of it, so its tag stays 0.
bool TStyleManager::Check_CircularReference() {
  bool result = false;
  for (const auto& s : FStyles) s->FTag = 0;
  for (const auto& s : FStyles) {
    if (s->FAncestorName.empty()) continue;
    const TGraphStyle_Base* b = SearchAncestor(*s);
    // The number of styles limits the steps. A loop cannot be longer than that, and without the
    // limit the walk from C would circle between A and B forever.
    for (std::size_t i = 0; i < FStyles.size() && b != nullptr; ++i) {
      if (b == s.get()) {
        s->FTag = 1;
        result = true;
        break;
      }
      b = b->FAncestorName.empty() ? nullptr : SearchAncestor(*b);
    }
  }
  return result;
}

// Carries a rename over to the descendants, which still hold the previous name. It has to run
// while FPrevStyleName of aGS still contains that name.
void TStyleManager::UpdateAncestorNames(const TGraphStyle_Base& aGS) {
  for (const auto& s : FStyles) {
    if (s.get() != &aGS && IsEqualText(s->FAncestorName, aGS.FPrevStyleName)) s->FAncestorName = aGS.FStylename;
  }
}

void TStyleManager::UpdateOldStyleNames() {
  for (const auto& s : FStyles) s->UpdateOldStylename();
}

void TStyleManager::UpdateReferencedStyleNames(const TGraphStyle_Base& aGS) {
  for (const auto& s : FStyles) s->UpdateReferencedStyleNames(aGS);
}

// Translates each entry from the old style name to the current one. An entry whose style no longer
// exists becomes empty, which Create_StyleForNewControl can fill again.
void TStyleManager::UpdateStylenamesForNewControl() {
  TStylesForNewControlRec& r = FStylesForNewControl;
  for (std::size_t i = 0; i < r.Stylenames.size() && i < r.StyleTypes.size(); ++i) {
    r.Stylenames[i] = Get_StyleNameOnOldName(r.StyleTypes[i], r.Stylenames[i]);
  }
}

// An empty name stands for no style and never matches, not even a style whose own name is empty.
TGraphStyle_Base* TStyleManager::Get_Style(TGraphStyleTypes aStyleType, const std::string& aStylename) const {
  if (aStylename.empty()) return nullptr;
  for (const auto& s : FStyles) {
    if (s->StyleType() == aStyleType && IsEqualText(s->FStylename, aStylename)) return s.get();
  }
  return nullptr;
}

bool TStyleManager::Has_Style(TGraphStyleTypes aStyleType, const std::string& aStylename) const {
  return Get_Style(aStyleType, aStylename) != nullptr;
}

TGraphStyle_Base* TStyleManager::Get_FirstStyle(TGraphStyleTypes aStyleType) const {
  for (const auto& s : FStyles) {
    if (s->StyleType() == aStyleType) return s.get();
  }
  return nullptr;
}

std::string TStyleManager::Get_FirstStylename(TGraphStyleTypes aStyleType) const {
  const TGraphStyle_Base* s = Get_FirstStyle(aStyleType);
  return s != nullptr ? s->FStylename : std::string();
}

// Finds a style by the name it had before the current edits, which is how renamed styles are
// matched with the users of their old name.
TGraphStyle_Base* TStyleManager::Get_StyleOnOldName(TGraphStyleTypes aStyleType, const std::string& aStylename) const {
  for (const auto& s : FStyles) {
    if (s->StyleType() == aStyleType && IsEqualText(s->FOldStyleName, aStylename)) return s.get();
  }
  return nullptr;
}

std::string TStyleManager::Get_StyleNameOnOldName(TGraphStyleTypes aStyleType, const std::string& aStylename) const {
  const TGraphStyle_Base* s = Get_StyleOnOldName(aStyleType, aStylename);
  return s != nullptr ? s->FStylename : std::string();
}

// Either list may be null if the caller does not need it. Results are appended, so existing
// entries remain.
void TStyleManager::Get_StyleLists(std::vector<TGraphStyle_Base*>* Base,
                                   std::vector<TGraphStyle_Base*>* Derived) const {
  for (const auto& s : FStyles) {
    std::vector<TGraphStyle_Base*>* list = s->HasAncestor() ? Derived : Base;
    if (list != nullptr) list->push_back(s.get());
  }
}

void TStyleManager::Get_Stylenames(TGraphStyleTypes aStyleType,
                                   std::vector<std::pair<std::string, TGraphStyle_Base*>>& List) const {
  for (const auto& s : FStyles) {
    if (s->StyleType() == aStyleType) List.emplace_back(s->FStylename, s.get());
  }
}

// False also when this set has no style of that kind and name.
bool TStyleManager::HasStyleSameValues(const TGraphStyle_Base& aStyle) const {
  const TGraphStyle_Base* own = Get_Style(aStyle.StyleType(), aStyle.FStylename);
  return own != nullptr && own->HasSameValues(aStyle);
}

// Only names of the same kind count as taken, so a layout and an editor style may share a name.
// Without an example style no starting name is passed on.
std::string TStyleManager::Get_UniqueName(TGraphStyleTypes aStyleType, const TGraphStyle_Base* aGSExample) const {
  std::vector<std::string> taken;
  for (const auto& s : FStyles) {
    if (s->StyleType() == aStyleType) taken.push_back(s->FStylename);
  }
  return Make_UniqueStyleName(
      aGSExample != nullptr ? std::optional<std::string>(aGSExample->FStylename) : std::nullopt, taken);
}

// aExcludeStyle is the style being named, so keeping its present name does not count as a clash.
bool TStyleManager::Check_UniqueStylename(TGraphStyleTypes aStyleType,
                                          const TGraphStyle_Base* aExcludeStyle,
                                          const std::string& aName) const {
  return std::none_of(FStyles.begin(), FStyles.end(), [&](const auto& s) {
    return s.get() != aExcludeStyle && s->StyleType() == aStyleType && IsEqualText(s->FStylename, aName);
  });
}

// Each entry carries the style pointer as data, valid only while the manager keeps that style, so
// the box has to be refilled after a deletion or a load. The entry for no style has no data, which
// tells it apart, and it shifts the styles down by one row.
void TStyleManager::StylesToCombo(TGraphStyleTypes aStyleType, bool InsertNoStyle, QComboBox& Combo) const {
  Combo.clear();
  if (InsertNoStyle) Combo.addItem(QString::fromUtf8(kNoStyleText));
  for (const auto& s : FStyles) {
    if (s->StyleType() != aStyleType) continue;
    Combo.addItem(QString::fromStdString(s->FStylename), QVariant::fromValue(static_cast<void*>(s.get())));
  }
}

void TStyleManager::StylesToListbox(TGraphStyleTypes aStyleType, bool InsertNoStyle, QListWidget& Listbox) const {
  Listbox.clear();
  if (InsertNoStyle) Listbox.addItem(QString::fromUtf8(kNoStyleText));
  for (const auto& s : FStyles) {
    if (s->StyleType() != aStyleType) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(s->FStylename), &Listbox);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(s.get())));
  }
}

// Chooses the style in two steps: the one named for the current control if IndexOfControl is a
// valid entry, else the first of the kind. The result is an independent copy owned by the caller.
// If the set has no style of the kind, the new style keeps its initial state and IndexOfControl
// becomes -1.
std::unique_ptr<TGraphStyle_Base> TStyleManager::Create_StyleForNewControl(TGraphStyleTypes aStyleType) {
  std::unique_ptr<TGraphStyle_Base> style = Create_GraphStyle(aStyleType, std::string(), nullptr);
  TStylesForNewControlRec& r = FStylesForNewControl;
  const TGraphStyle_Base* found = nullptr;
  if (r.IndexOfControl >= 0 && r.IndexOfControl < r.NumControls &&
      static_cast<std::size_t>(r.IndexOfControl) < r.Stylenames.size()) {
    found = Get_Style(aStyleType, r.Stylenames[static_cast<std::size_t>(r.IndexOfControl)]);
  }
  if (found == nullptr) {
    found = Get_FirstStyle(aStyleType);
    // With index -1 no particular control is meant, so the name found is also entered for the
    // controls of this kind that have none yet. Names already chosen stay.
    if (found != nullptr && r.IndexOfControl == -1) {
      for (std::size_t i = 0; i < r.Stylenames.size() && i < r.StyleTypes.size(); ++i) {
        if (r.StyleTypes[i] == aStyleType && r.Stylenames[i].empty()) r.Stylenames[i] = found->FStylename;
      }
    }
  }
  if (found != nullptr) {
    style->Assign(*found, false);
  } else {
    r.IndexOfControl = -1;
  }
  return style;
}

std::unique_ptr<TGraphStyle_Base> TStyleManager::Create_StyleForNewGraph() {
  return Create_StyleForNewControl(TGraphStyleTypes::gst_Layout);
}

std::unique_ptr<TGraphStyle_Base> TStyleManager::Create_StyleForNewEditor() {
  return Create_StyleForNewControl(TGraphStyleTypes::gst_Editor);
}

// Called on the edited set while the program-wide manager still holds the state before the edit,
// since the merge needs both. Annotation parameters hold a style name instead of a style object,
// so they are looked up here directly, by old name in this set and by current name in the
// committed one.
void TStyleManager::Reassign_GraphStyles() const {
  using namespace xg_stylemanager;
  const TStyleManager* committed = GlobalStyleManager();
  if (committed == nullptr || !HasKind(*this, {TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Annot})) return;
  for (StyleHolder* graph : Get_StyleHolders(StyleHolderKind::Graph)) {
    ReassignStyle(*this, *committed, graph->HeldLayoutStyle());
    for (TAnnotParamClass* p : graph->HeldAnnotParams()) {
      if (p == nullptr) continue;
      const auto* source =
          dynamic_cast<const TGraphStyle_Annot*>(Get_StyleOnOldName(TGraphStyleTypes::gst_Annot, p->FStylename));
      const auto* old =
          dynamic_cast<const TGraphStyle_Annot*>(committed->Get_Style(TGraphStyleTypes::gst_Annot, p->FStylename));
      if (source != nullptr && old != nullptr) p->Assign_Compare(source->Annot(), old->Annot(), false);
    }
  }
}

// Follows the same scheme for picture windows; like the graph version it needs the committed set
// to be still installed.
void TStyleManager::Reassign_PictureStyle() const {
  const TStyleManager* committed = GlobalStyleManager();
  if (committed == nullptr || FStyles.empty()) return;
  for (StyleHolder* window : Get_StyleHolders(StyleHolderKind::PictureWindow)) {
    xg_stylemanager::ReassignStyle(*this, *committed, window->HeldPictureStyle());
  }
}

void TStyleManager::Reassign_EditorStyles() const {
  const TStyleManager* committed = GlobalStyleManager();
  if (committed == nullptr || !xg_stylemanager::HasKind(*this, {TGraphStyleTypes::gst_Editor})) return;
  for (StyleHolder* editor : Get_StyleHolders(StyleHolderKind::Editor)) {
    xg_stylemanager::ReassignStyle(*this, *committed, editor->HeldEditorStyle());
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The program-wide manager, the holders, the question on closing

TStyleManager* GlobalStyleManager() { return xg_stylemanager::GlobalManagerSlot(); }

// Remembers the manager installed before, which the destructor puts back, so such objects may be
// nested as long as they end in reverse order.
ScopedGlobalStyleManager::ScopedGlobalStyleManager(TStyleManager* aManager)
    : previous_(xg_stylemanager::GlobalManagerSlot()) {
  xg_stylemanager::GlobalManagerSlot() = aManager;
}

ScopedGlobalStyleManager::~ScopedGlobalStyleManager() { xg_stylemanager::GlobalManagerSlot() = previous_; }

void Register_StyleHolder(StyleHolderKind aKind, StyleHolder* aHolder) {
  if (aHolder == nullptr) return;
  // Removing an earlier entry first means a holder is listed once at most; registering it again
  // under another kind replaces the first kind.
  Unregister_StyleHolder(aHolder);
  xg_stylemanager::Holders().push_back({aKind, aHolder});
}

void Unregister_StyleHolder(StyleHolder* aHolder) {
  auto& holders = xg_stylemanager::Holders();
  std::erase_if(holders, [&](const auto& e) { return e.holder == aHolder; });
}

// Returns a copy of the list, so a loop over it is not disturbed if a holder registers or
// unregisters meanwhile.
std::vector<StyleHolder*> Get_StyleHolders(StyleHolderKind aKind) {
  std::vector<StyleHolder*> result;
  for (const auto& e : xg_stylemanager::Holders()) {
    if (e.kind == aKind) result.push_back(e.holder);
  }
  return result;
}

// True means that closing may go on: nothing to save, the user declined, or the file was written.
// Cancelling either dialog or a failed save returns false and keeps the program open with its
// changes.
bool StyleManager_QuerySave() {
  TStyleManager* manager = GlobalStyleManager();
  if (manager == nullptr || !manager->FNeedsSaving) return true;
  std::string question;
  Format_ModifiedStylesQuestion(manager->FFilename, question);
  const int32_t answer = Show_WarningYesNoCancel(question);
  if (answer == platform::mrNo) return true;
  if (answer != platform::mrYes) return false;
  std::string filename = manager->FFilename;
  // Asks for a name when there is none yet, and also when the known file no longer exists, instead
  // of silently creating it again at the old place.
  if (filename.empty() || !platform::FileExists(filename)) {
    if (!SaveDialog_StyleFile(QApplication::activeWindow(), filename)) return false;
  }
  try {
    manager->SaveToStyleFile(filename);
  } catch (const std::exception&) {
    Show_SaveFileError(filename);
    return false;
  }
  return true;
}

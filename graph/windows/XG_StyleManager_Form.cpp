/*
 * Lets the user edit a private working copy of the project's named graph, picture, annotation and
 * editor styles, shown as a tree. Set_Param fills the copy from the global style manager; the
 * commands change it through the tree and one cached edit form per kind, and each change goes
 * through Set_Modified. Nothing reaches the project until Apply_ToProject copies the styles back
 * and refreshes graphs and editors, while Load_StyleFile and Save_StyleFile exchange the same copy
 * with a style file. Opening another file or closing first passes Ask_SaveModified, which can stop
 * the action.
 */
#include "XG_StyleManager_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "FileRecentMenu.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "PrivateMessages.h"
#include "RichViewEdit.h"
#include "W_ConfirmForm.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_IniFiles.h"
#include "W_Procs_Window.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Server.h"
#include "XG_Graph_Settings.h"
#include "XG_Style_Annot_Form.h"
#include "XG_Style_Editor_Layout_Form.h"
#include "XG_Style_LayoutHost_Form.h"
#include "XG_Style_Picture_Form.h"
#include "XG_Style_Records_Gui.h"
#include "XG_TestGraphWindow.h"

namespace xg_stylemanager {

inline constexpr char kModifiedQuestion[] = "Project styles have been modified. ";
inline constexpr char kOverwriteQuestion[] =
    "Are you sure to save styles and to over-write the style-file:\r\n  \"%s\"";

// A dispatcher action built from two functions: whether it is enabled and what it does.
class FnAction : public platform::WAction {
 public:
  // A null enabled function means the command has no condition, which is how Create_Actions
  // registers "New..." or "Exit". The run function is called without a test, so it must not be
  // null.
  FnAction(QString caption, QKeySequence key, QString hint, std::function<bool()> enabled, std::function<void()> run)
      : WAction(std::move(caption), std::move(key), std::move(hint)),
        enabled_(std::move(enabled)),
        run_(std::move(run)) {}
  bool handlesTarget(QObject*) const override { return true; }
  void updateTarget(QObject*) override { setEnabled(!enabled_ || enabled_()); }
  void executeTarget(QObject*, const platform::Invocation&) override {
    // The condition is tested again here because the selection may have changed since the last
    // updateTarget: "Edit..." without a style node selected then does nothing.
    if (!enabled_ || enabled_()) run_();
  }

 private:
  std::function<bool()> enabled_;
  std::function<void()> run_;
};

// Slot of a kind in FEditorForms, 0 to 3. The default covers gst_Editor and must stay in step with
// the default of Create_StyleEditorForm, or EditorForm would hand out a cached form of the wrong
// class.
std::size_t FormIndex(TGraphStyleTypes aType) {
  switch (aType) {
    case TGraphStyleTypes::gst_Layout:
      return 0;
    case TGraphStyleTypes::gst_Picture:
      return 1;
    case TGraphStyleTypes::gst_Annot:
      return 2;
    default:
      return 3;
  }
}

}  // namespace xg_stylemanager

using namespace xg_stylemanager;

// ---------------------------------------------------------------------------------------------------------------

TForm_NewStyle::TForm_NewStyle(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName("Form_NewStyle");
  setWindowTitle("New style");
  SetHelpContext(2200);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Type of style", this);
  auto* groupLayout = new QVBoxLayout(group);
  // The order must match the types array in Get_Param, since only the index links a button to its
  // type: i = 2 is "Annotation" here and gst_Annot there.
  const std::array<const char*, 4> names = {"Layout", "Picture", "Annotation", "Editor"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    Radio_Types[i] = new QRadioButton(names[i], group);
    groupLayout->addWidget(Radio_Types[i]);
    Radio_Types[i]->installEventFilter(this);
  }
  // Radio buttons with the same parent exclude each other, so with one checked from the start
  // there is a selection at any time.
  Radio_Types[0]->setChecked(true);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TGraphStyleTypes TForm_NewStyle::Get_Param() const {
  const std::array<TGraphStyleTypes, 4> types = {TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Picture,
                                                 TGraphStyleTypes::gst_Annot, TGraphStyleTypes::gst_Editor};
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (Radio_Types[i]->isChecked()) return types[i];
  }
  // Reached only when no button is checked; it gives the same type as the initial selection.
  return TGraphStyleTypes::gst_Layout;
}

// Writes aStyleType only after OK, so a caller's default survives a cancel. Without an owner the
// dialog has no parent and is not placed beside a control.
bool Execute_NewStyleForm(QWidget* aOwner, TGraphStyleTypes& aStyleType) {
  TForm_NewStyle form(aOwner != nullptr ? aOwner->window() : nullptr);
  // The size is settled before placing, because the position next to the control depends on it.
  form.adjustSize();
  if (aOwner != nullptr) Place_FormNextToControl(aOwner, &form, 3);
  if (form.exec() != QDialog::Accepted) return false;
  aStyleType = form.Get_Param();
  return true;
}

TForm_Modified::TForm_Modified(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName("Form_Modified");
  setWindowTitle("Modified");
  SetHelpContext(2200);
  auto* layout = new QVBoxLayout(this);
  Label_Question = new QLabel(kModifiedQuestion, this);
  QFont bold = Label_Question->font();
  bold.setBold(true);
  Label_Question->setFont(bold);
  layout->addWidget(Label_Question);
  CheckBox_Apply = new QCheckBox("Apply to project?", this);
  CheckBox_Apply->setChecked(true);
  layout->addWidget(CheckBox_Apply);
  layout->addWidget(new QLabel("Save also to current style-file, which will be applied to any new project?", this));
  // Created without text, as the file name it offers is known only when Set_Param is called.
  CheckBox_Save = new QCheckBox(this);
  layout->addWidget(CheckBox_Save);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  Button_Yes = new QPushButton("&Yes", this);
  Button_No = new QPushButton("&No", this);
  Button_Cancel = new QPushButton("Cancel", this);
  buttons->addWidget(Button_Yes);
  buttons->addWidget(Button_No);
  buttons->addWidget(Button_Cancel);
  layout->addLayout(buttons);
  // The buttons end the dialog with the platform's result codes instead of accept and reject,
  // because Ask_SaveModified has to tell three answers apart.
  connect(Button_Yes, &QPushButton::clicked, this, [this] { done(platform::mrYes); });
  connect(Button_No, &QPushButton::clicked, this, [this] { done(platform::mrNo); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
}

void TForm_Modified::Set_Param(const std::string& aTemplateFilename) {
  // One format call: a file name holding "%1" stays as it is.
  CheckBox_Save->setText(QString::fromStdString(Format_Message("Save to %s", {Extract_FileName(aTemplateFilename)})));
  // Saving to the style file has to be chosen each time, since that file also affects later
  // projects; applying is ticked by the constructor.
  CheckBox_Save->setChecked(false);
}

// Meaningful only after Yes. Both values may be false, and Ask_SaveModified then goes on without
// applying or saving.
void TForm_Modified::Get_Param(bool& aApplyToProject, bool& aSaveToTemplate) const {
  aApplyToProject = CheckBox_Apply->isChecked();
  aSaveToTemplate = CheckBox_Save->isChecked();
}

// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<TForm_Style_Base> Create_StyleEditorForm(TGraphStyleTypes aStyleType, QWidget* aOwner) {
  // The caller owns the form through the returned pointer even when aOwner is its Qt parent;
  // deleting a child first takes it off its parent's list, so it is not freed twice.
  switch (aStyleType) {
    case TGraphStyleTypes::gst_Layout:
      return std::make_unique<TForm_Style_LayoutHost>(aOwner);
    case TGraphStyleTypes::gst_Picture:
      return std::make_unique<TForm_Style_Picture>(aOwner);
    case TGraphStyleTypes::gst_Annot:
      return std::make_unique<TForm_Style_Annot>(aOwner);
    default:
      return std::make_unique<TForm_Style_Editor>(aOwner);
  }
}

TForm_StyleManager::TForm_StyleManager(QWidget* aOwner)
    : TForm_HelpBase(aOwner), FStyleManager(std::make_unique<TStyleManager>()) {
  setObjectName("Form_StyleManager");
  setWindowTitle("Style manager");
  SetHelpContext(2200);
  resize(480, 620);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  auto* toolBar = new QToolBar(this);
  layout->addWidget(toolBar);

  FPopupMenu = new QMenu(this);
  // The tree keeps working on this one manager object. FStyleManager must therefore stay the same
  // object for the life of the dialog, and new contents are brought in with Assign.
  FTreeview = new TTreeview_StyleManger(this, this, FStyleManager.get());
  layout->addWidget(FTreeview, 1);

  auto* legend = new QHBoxLayout();
  // The number of each pair is the image index given to NodeIconOf, so the legend shows the same
  // icons as the tree nodes.
  const std::array<std::pair<int32_t, const char*>, 4> entries = {
      {{0, "Graph Layout"}, {5, "Annotations"}, {2, "Editor layout"}, {3, "Copy as Picture"}}};
  for (const auto& [image, text] : entries) {
    auto* icon = new QLabel(this);
    icon->setPixmap(TTreeview_StyleManger::NodeIconOf(image).pixmap(16, 16));
    legend->addWidget(icon);
    legend->addWidget(new QLabel(text, this));
  }
  legend->addStretch(1);
  layout->addLayout(legend);
  auto* note =
      new QLabel("Styles are stored with the project, whereas Style-Files are only used for new projects.", this);
  note->setStyleSheet("color: grey");
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QHBoxLayout();
  Button_Apply = new QPushButton("&Apply", this);
  Button_Exit = new QPushButton("Exit", this);
  Button_Help = new QPushButton("Help...", this);
  buttons->addStretch(1);
  buttons->addWidget(Button_Apply);
  buttons->addWidget(Button_Exit);
  buttons->addWidget(Button_Help);
  layout->addLayout(buttons);
  // The status bar: the style file's short name and "MOD" while modified.
  auto* status = new QFrame(this);
  status->setFrameShape(QFrame::StyledPanel);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(4, 2, 4, 2);
  StatusBar = status;
  FStatusFile = new QLabel(status);
  FStatusModified = new QLabel(status);
  FStatusModified->setMinimumWidth(40);
  statusLayout->addWidget(FStatusFile, 1);
  statusLayout->addWidget(FStatusModified);
  layout->addWidget(StatusBar);

  FDispatcher = std::make_unique<platform::ActionDispatcher>(this);
  // Must run before the menus and the tool bar are built, because both look their actions up in
  // the dispatcher.
  Create_Actions();
  // The caption is the lookup key, so it has to be spelled as in Create_Actions, ampersand
  // included. A caption that is not found is skipped silently and its menu entry is simply absent.
  auto add = [this](QMenu& menu, const char* caption) {
    if (platform::WAction* a = FDispatcher->find(caption)) FDispatcher->addProxy(menu, *a);
  };
  QMenu* files = menuBar->addMenu("Style-&Files    ");
  for (const char* c : {"&Open...", "&Save", "Save &as..."}) add(*files, c);
  files->addSeparator();
  add(*files, "&Apply to project");
  add(*files, "Exit");
  FRecentMenu = new TWFileRecentMenu2(this);
  FRecentMenu->SetNumFiles1(10);
  FRecentMenu->SetNumFiles2(0);
  FRecentMenu->SetNumFolders(0);
  FRecentMenu->SetIniFilenameGroups("Styles");
  FRecentMenu->SetFileMenu(files);
  // Recent files go through RecentFile_Open, so they get the same question about unsaved changes
  // as "&Open...".
  FRecentMenu->SetOnFileOpen1(
      [this](TObject*, const std::string& aName, std::string& aNewName) { return RecentFile_Open(aName, aNewName); });
  QMenu* edit = menuBar->addMenu("&Edit");
  for (const char* c : {"Copy", "Cut", "Paste", "Delete..."}) add(*edit, c);
  QMenu* styles = menuBar->addMenu("&Style");
  for (const char* c : {"New...", "Edit...", "Rename"}) add(*styles, c);
  QMenu* graph = menuBar->addMenu("&Graph");
  add(*graph, "Show test graph");
  for (const char* c : {"Copy", "Cut", "Paste", "Delete..."}) add(*FPopupMenu, c);
  FPopupMenu->addSeparator();
  for (const char* c : {"New...", "Edit...", "Rename"}) add(*FPopupMenu, c);
  FPopupMenu->addSeparator();
  add(*FPopupMenu, "Show test graph");
  for (const char* c : {"&Open...", "&Save", "Copy", "Paste", "New...", "Edit...", "Show test graph"}) {
    if (platform::WAction* a = FDispatcher->find(c)) {
      QAction* proxy = toolBar->addAction(a->caption());
      // Tool bar buttons are plain actions that run the command with the tree as target. They hold
      // a bare pointer to the action, so the action must live as long as the buttons can be
      // clicked.
      connect(proxy, &QAction::triggered, this, [this, a] { FDispatcher->execute(*a, FTreeview, {}); });
    }
  }
  connect(Button_Apply, &QPushButton::clicked, this, [this] { Apply_ToProject(); });
  connect(Button_Exit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });

  // The test graph gets a callback rather than a style, so each request is answered from the
  // selection of that moment.
  Create_TestGraphForm(this, [this](TGraphStyleTypes aType) { return TestGraph_GetStyle(aType); });
  Show_ModifiedState();
}

TForm_StyleManager::~TForm_StyleManager() {
  // The tree's node data borrow the styles of the working copy: the tree goes first.
  delete FTreeview;
  // TestGraph_GetStyle checks this pointer, so a request that still arrives during the rest of the
  // destruction gets nullptr instead of reaching into a deleted tree.
  FTreeview = nullptr;
}

void TForm_StyleManager::Create_Actions() {
  auto& d = *FDispatcher;
  // Reads the selection whenever it is called, not when the action is registered, so one copy can
  // serve both "Edit..." and "Rename".
  auto styleNode = [this] { return SMNode_IsStyle(FTreeview->currentItem()); };
  d.emplace<FnAction>("&Open...", QKeySequence("Ctrl+O"), "Open Style-File", nullptr, [this] { Open_StyleFile(); });
  d.emplace<FnAction>("&Save", QKeySequence("Ctrl+S"), "Save to Style-File", nullptr, [this] { Save_Command(); });
  d.emplace<FnAction>("Save &as...", QKeySequence(), "Save to Style-File", nullptr, [this] { Save_StyleFile(true); });
  d.emplace<FnAction>("&Apply to project", QKeySequence("Ctrl+A"), "Apply styles to current project", nullptr,
                      [this] { Apply_ToProject(); });
  d.emplace<FnAction>("Exit", QKeySequence(), "Close style manager", nullptr, [this] { done(QDialog::Rejected); });
  d.emplace<FnAction>("New...", QKeySequence(Qt::Key_Insert), "Create new style", nullptr,
                      [this] { Execute_Styles_New(); });
  d.emplace<FnAction>("Edit...", QKeySequence(), "Edit selected style", styleNode, [this] { Execute_Styles_Edit(); });
  d.emplace<FnAction>("Rename", QKeySequence(Qt::Key_F2), "Rename selected style", styleNode, [this] {
    // The tree takes the focus first, since the name is edited in place in its node and the
    // command may come from a menu.
    FTreeview->setFocus();
    FTreeview->editItem(FTreeview->currentItem());
  });
  d.emplace<FnAction>(
      "Copy", QKeySequence("Ctrl+C"), "Copy style to clipboard", [this] { return FTreeview->currentItem() != nullptr; },
      [this] { FTreeview->Execute_CopyCut(false); });
  d.emplace<FnAction>(
      "Cut", QKeySequence("Ctrl+X"), "Copy style to clipboard and delete",
      [this] { return FTreeview->currentItem() != nullptr && FTreeview->currentItem()->childCount() == 0; },
      [this] { FTreeview->Execute_CopyCut(true); });
  d.emplace<FnAction>(
      "Paste", QKeySequence("Ctrl+V"), "Paste style from clipboard",
      [] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data != nullptr && !data->formats().isEmpty() &&
               std::any_of(data->formats().begin(), data->formats().end(),
                           [](const QString& f) { return f.contains("MTLib Graph Items"); });
      },
      [this] { FTreeview->Execute_Paste(); });
  d.emplace<FnAction>(
      "Delete...", QKeySequence("Ctrl+Del"), "Delete style",
      [this] { return SMNode_IsStyle(FTreeview->currentItem()) && FTreeview->currentItem()->childCount() == 0; },
      [this] { Execute_Styles_Del(); });
  d.emplace<FnAction>("Show test graph", QKeySequence("Ctrl+G"), "Show example graphs", nullptr,
                      [] { Show_TestGraphForm(); });
  // Ctrl+Enter edits a style node and creates a style elsewhere.
  d.emplace<FnAction>("New or edit", QKeySequence("Ctrl+Return"), "Edit selected style or create new style", nullptr,
                      [this] { FTreeview->NewOrEdit(false); });
  d.emplace<FnAction>("Help...", QKeySequence("Ctrl+N"), "Show help", nullptr, [this] { ShowHelp(); });
}

// Creates the form of a kind on first use and keeps it for later calls. Because the same form
// serves many styles, Set_Param must be called before each exec to replace the previous style's
// values.
TForm_Style_Base& TForm_StyleManager::EditorForm(TGraphStyleTypes aStyleType) {
  std::unique_ptr<TForm_Style_Base>& form = FEditorForms.at(FormIndex(aStyleType));
  if (form == nullptr) form = Create_StyleEditorForm(aStyleType, this);
  return *form;
}

// Answers only when the selected style is of the requested kind: with an annotation style
// selected, a request for gst_Layout gets nullptr. The style stays owned by the working copy.
TGraphStyle_Base* TForm_StyleManager::TestGraph_GetStyle(TGraphStyleTypes aStyleType) const {
  TGraphStyle_Base* gs = FTreeview != nullptr ? FTreeview->SelectedStyle() : nullptr;
  return gs != nullptr && gs->StyleType() == aStyleType ? gs : nullptr;
}

// Call once before exec. The order matters: the styles must be loaded before Setup builds the
// nodes from them, and the nodes must exist before SelectRecent can choose one.
void TForm_StyleManager::Set_Param(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename) {
  Read_Settings();
  // Read_Settings sets only the field; passing it through Set_Filename also shows it in the status
  // bar.
  Set_Filename(FFilename);
  Load_ProjectStyles();
  FTreeview->Setup();
  FTreeview->SelectRecent(aHasDefault, aStyleType, aStylename);
  FTreeview->setFocus();
}

void TForm_StyleManager::Set_Modified(bool aValue) {
  FModified = aValue;
  // The two flags differ on purpose here: true raises both, but false clears only FModified. After
  // an edit and a save to a style file, this method has not lowered FNeedsSaving, which
  // Apply_ToProject later hands to the project.
  if (aValue) FStyleManager->FNeedsSaving = true;
  Show_ModifiedState();
}

void TForm_StyleManager::Show_ModifiedState() { FStatusModified->setText(FModified ? "MOD" : ""); }

void TForm_StyleManager::Set_Filename(const std::string& aFilename) {
  FFilename = aFilename;
  FStatusFile->setText(QString::fromStdString(Shorten_PathText(aFilename)));
}

// Copies the project's styles, so edits stay private until they are applied. Without a global
// style manager the working copy keeps what it holds and is only completed by Create_OrgAncStyles.
void TForm_StyleManager::Load_ProjectStyles() {
  if (const TStyleManager* project = GlobalStyleManager()) {
    FStyleManager->Assign(*project);
    FStyleManager->UpdateOldStyleNames();
  }
  FStyleManager->Create_OrgAncStyles();
  FModified = false;
  Show_ModifiedState();
}

void TForm_StyleManager::Read_Settings() {
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    std::string name;
    Read_TemplateFilename(*ini, name);
    // A named file that no longer exists is forgotten.
    if (!name.empty() && !platform::FileExists(name)) name.clear();
    // Set before the recent list is read, so a failure in that list does not lose the file name.
    FFilename = name;
    FRecentMenu->ReadFromIniFile(ini.get());
  } catch (const std::exception&) {
    // Settings that cannot be read leave the defaults.
  }
}

void TForm_StyleManager::Write_Settings() {
  try {
    std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    Write_TemplateFilename(*ini, FFilename);
    FRecentMenu->WriteToIniFile(ini.get());
  } catch (const std::exception&) {
    // Settings that cannot be written are not worth an error.
  }
}

bool TForm_StyleManager::Execute_Styles_New() {
  QTreeWidgetItem* selected = FTreeview->currentItem();
  if (selected == nullptr) selected = FTreeview->RootNode();
  // A selected style becomes the ancestor of the new one and fixes its type; on any other node the
  // user is asked for the type.
  TGraphStyle_Base* ancestor = SMNode_IsStyle(selected) ? SMNode_GetNodeData(selected)->FGS : nullptr;
  TGraphStyleTypes type = TGraphStyleTypes::gst_Layout;
  if (ancestor != nullptr) {
    type = ancestor->StyleType();
  } else if (!Execute_NewStyleForm(FTreeview, type)) {
    // A cancel also returns true, so the result does not tell whether a style was created.
    return true;
  }
  const std::string name = FStyleManager->Get_UniqueName(type, ancestor);
  std::unique_ptr<TGraphStyle_Base> style = Create_GraphStyle(type, name, ancestor);
  TForm_Style_Base& form = EditorForm(type);
  Hide_TestGraphForm();
  form.Set_Param(style.get(), ancestor, true);
  if (form.exec() != QDialog::Accepted) return true;
  form.Get_Param(style.get());
  // Ownership moves to the tree here and style is empty afterwards, which is why the code below
  // reads the name and type back from the selection.
  FTreeview->Add_StyleNode(selected, std::move(style));
  Set_Modified(true);
  if (const TGraphStyle_Base* added = FTreeview->SelectedStyle()) {
    StyleTree_RecentStylename() = added->FStylename;
    StyleTree_RecentStyleType() = added->StyleType();
  }
  return true;
}

bool TForm_StyleManager::Execute_Styles_Edit() {
  QTreeWidgetItem* node = FTreeview->currentItem();
  if (!SMNode_IsStyle(node)) return true;
  // A borrowed pointer into the working copy: Get_Param below changes the style in place, and only
  // after OK.
  TGraphStyle_Base* gs = SMNode_GetNodeData(node)->FGS;
  TGraphStyle_Base* ancestor = FStyleManager->SearchAncestor(*gs);
  TForm_Style_Base& form = EditorForm(gs->StyleType());
  Hide_TestGraphForm();
  form.Set_Param(gs, ancestor, false);
  FTreeview->viewport()->update();
  if (form.exec() == QDialog::Accepted) {
    form.Get_Param(gs);
    // Derived styles depend on this one, so the nodes are brought up to date before the tree and
    // the test graph show them again.
    SMNodes_UpdateAncestors(node);
    node->setExpanded(true);
    // OK without a change in the form leaves the modified state alone.
    if (form.Modified) Set_Modified(true);
  }
  // Runs after a cancel too, so the edited node is the recent one either way. It has to follow
  // Get_Param, which may have changed the name.
  StyleTree_RecentStylename() = gs->FStylename;
  StyleTree_RecentStyleType() = gs->StyleType();
  TestGraphForm_AssignStyle(gs);
  return true;
}

bool TForm_StyleManager::Execute_Styles_Del() {
  if (!SMNode_IsStyle(FTreeview->currentItem())) return true;
  if (Confirm_DeleteItems(this, "Style")) Delete_SelectedStyle();
  return true;
}

// Deletes without asking; Execute_Styles_Del puts the question first. When the tree refuses, the
// result is false and the modified state is untouched.
bool TForm_StyleManager::Delete_SelectedStyle() {
  if (!FTreeview->Delete_StyleNode(FTreeview->currentItem())) return false;
  Set_Modified(true);
  return true;
}

bool TForm_StyleManager::Load_StyleFile(const std::string& aFilename) {
  // The file is read into a scratch manager: on failure the working styles, the file name and the modified state
  // stay as they were.
  auto loaded = std::make_unique<TStyleManager>();
  try {
    // A missing file is thrown as an exception so that it takes the same path as a read error: one
    // message, then False.
    if (aFilename.empty() || !platform::FileExists(aFilename)) throw Exception("File not found.");
    loaded->LoadFromStyleFile(aFilename);
  } catch (const Exception& e) {
    Show_OpenFileError(aFilename, e.Message());
    return false;
  }
  // Contents are copied into the existing manager instead of swapping the pointer, because the
  // tree was built with that object's address.
  FStyleManager->Assign(*loaded);
  Remember_File(aFilename);
  // Cleared by hand, as Set_Modified(false) below does not lower this flag.
  FStyleManager->FNeedsSaving = false;
  FStyleManager->Create_OrgAncStyles();
  Set_Filename(aFilename);
  // The nodes refer to styles that Assign has just replaced, so the tree is rebuilt before
  // anything uses a node again.
  FTreeview->Setup();
  Set_Modified(false);
  return true;
}

bool TForm_StyleManager::Open_StyleFile() {
  // Asked before the file dialog, so a cancel here leaves the styles and the file name as they
  // are.
  if (!Ask_SaveModified()) return false;
  std::string name = FFilename;
  if (!OpenDialog_StyleFile(this, name)) return false;
  return Load_StyleFile(name);
}

bool TForm_StyleManager::Save_StyleFile(bool aAskName) {
  std::string name = FFilename;
  // A name is also asked for when there is none yet, so a plain save without a current file
  // behaves like "Save &as...".
  if (aAskName || name.empty()) {
    if (!SaveDialog_StyleFile(this, name)) return false;
  }
  try {
    FStyleManager->SaveToStyleFile(name);
  } catch (const Exception&) {
    Show_SaveFileError(name);
    // Returns before any state changes: after a failed save the old file name and the "MOD" mark
    // remain, and closing asks again.
    return false;
  }
  Set_Filename(name);
  Remember_File(name);
  Set_Modified(false);
  Write_Settings();
  return true;
}

void TForm_StyleManager::Remember_File(const std::string& aFilename) {
  FRecentMenu->FileChanged1(aFilename, aFilename);
}

// A file that has vanished leads to the open dialog, and aNewFilename then gets the file chosen
// there, or is empty after a cancel. If the file exists but cannot be loaded, the result is still
// True with an empty aNewFilename; False for an existing file means the user held back at the
// question about changes.
bool TForm_StyleManager::RecentFile_Open(const std::string& aFilename, std::string& aNewFilename) {
  if (!platform::FileExists(aFilename)) {
    const bool opened = Open_StyleFile();
    aNewFilename = opened ? FFilename : std::string();
    return opened;
  }
  if (!Ask_SaveModified()) return false;
  if (!Load_StyleFile(aFilename)) aNewFilename.clear();
  return true;
}

bool TForm_StyleManager::Save_Command() {
  // The overwrite question needs a current file; without one, Save_StyleFile asks for the name
  // itself.
  if (!FFilename.empty() && !Confirm_OkCancelFmt(kOverwriteQuestion, {Extract_FileName(FFilename)})) return false;
  return Save_StyleFile(false);
}

// Pushes the working copy into the project. The Reassign calls come first so that the copy is
// complete when Assign takes it over, and graphs and editors are refreshed only after the project
// holds the new styles.
bool TForm_StyleManager::Apply_ToProject() {
  Set_CursorHourGlass();
  FStyleManager->Reassign_GraphStyles();
  FStyleManager->Reassign_PictureStyle();
  FStyleManager->Reassign_EditorStyles();
  if (TStyleManager* project = GlobalStyleManager()) {
    // The project keeps its own file name across Assign; otherwise it could take over the name
    // held by the working copy.
    const std::string projectFile = project->FFilename;
    project->Assign(*FStyleManager);
    project->FFilename = projectFile;
    project->UpdateStylenamesForNewControl();
    project->UpdateOldStyleNames();
    project->FNeedsSaving = FStyleManager->FNeedsSaving;
  }
  Get_GraphServer().LayoutChanged(nullptr);
  RichViewEdit_Server().AssignLayoutToEditors();
  FStyleManager->UpdateOldStyleNames();
  Send_MainFormModified(0);
  Post_MainFormMessage(platform::kMsgStyleApplied, 0, 0);
  // Applying alone is enough to count as unmodified, even if no style file was written, because
  // the project now holds the changes.
  Set_Modified(false);
  Write_Settings();
  Set_CursorDefault();
  return true;
}

// True means the caller may go on. No discards the question and returns True, Yes returns whether
// the chosen steps succeeded, and any other answer returns False.
bool TForm_StyleManager::Ask_SaveModified() {
  if (!FModified) return true;
  TForm_Modified form(this);
  form.Set_Param(FFilename);
  form.adjustSize();
  Place_FormNextToControl(this, &form, 3);
  const int answer = form.exec();
  if (answer == platform::mrNo) return true;
  if (answer != platform::mrYes) return false;
  bool apply = false;
  bool save = false;
  form.Get_Param(apply, save);
  bool ok = true;
  if (apply) ok = Apply_ToProject() && ok;
  // The call stands left of &&, so it runs whatever the step before gave. A failed or cancelled
  // save makes the result False and so keeps the dialog open.
  if (save) ok = Save_StyleFile(false) && ok;
  return ok;
}

// QDialog's accept and reject both end here, so Exit, Escape and the window's close button all get
// the question about changes. When it is refused, the base class is not called and the dialog
// stays open.
void TForm_StyleManager::done(int r) {
  // Ignores a second close request while the question is still on screen, which would otherwise
  // open a second one.
  if (FClosing) return;
  FClosing = true;
  const bool mayClose = Ask_SaveModified();
  FClosing = false;
  if (!mayClose) return;
  Write_Settings();
  TForm_HelpBase::done(r);
}

bool Execute_StyleManager(bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename) {
  // Without the program's style manager there is nothing to copy from or apply to, so the dialog
  // is not shown.
  if (GlobalStyleManager() == nullptr) return false;
  TForm_StyleManager form(platform::Get_MainWindow());
  form.Set_Param(aHasDefault, aStyleType, aStylename);
  return form.exec() == QDialog::Accepted;
}

void Install_StyleManagerService() {
  // Takes the current set of services, replaces one entry and installs the set again, so entries
  // installed by others are kept.
  GraphWindowServices services = Get_GraphWindowServices();
  services.Execute_StyleManager = [](bool aHasDefault, TGraphStyleTypes aStyleType, const std::string& aStylename) {
    Execute_StyleManager(aHasDefault, aStyleType, aStylename);
  };
  Install_GraphWindowServices(std::move(services));
}

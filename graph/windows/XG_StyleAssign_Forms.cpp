/*
 * Builds the two-tab dialog for assigning a style or copying the current one, and its variants for
 * an editor, a "Copy as Picture" setting and a set of annotations. Each Execute function gives up
 * without a style manager; otherwise it creates the dialog, calls Set_Param, which takes the undo
 * copy and fills the list, and runs it modally. The base class handles the buttons and leaves the
 * actual work to Do_Assign, Do_Undo, Do_Copy and CurrentName. Assigning takes effect at once, so
 * the Execute functions look at the dialog's flags afterwards and not at how it was closed.
 * Targets are borrowed pointers that have to outlive the dialog.
 */
#include "XG_StyleAssign_Forms.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "RichViewEdit.h"
#include "WI_RichView_Utils.h"
#include "W_Procs_Window.h"
#include "XG_Annotation_Draw.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"

namespace xg_styleassign {

inline constexpr char kNoStylename[] = "(No style-name assigned)";
inline constexpr char kExampleAnnotText[] = "Example annotation";

const char kEditorCopyText[] =
    "Via the clipboard the layout of this editor can be assigned to\ra style in the Style-Manager. \r\rSteps to "
    "take:\r\r- Click the \"Copy\" button below.\r- Open the Style-Manager (menu Preferences)\r- Issue Paste. \r- The "
    "Paste-Dialog opens and lets you select, \r  whether to create a new Style or update any selected one.\r  "
    "\rAlternatively paste the Style into another editor.";
const char kPictureCopyText[] =
    "Via the clipboard the current settings can be assigned to\ra \"Copy as Picture\" style in the Style-Manager. "
    "\r\rSteps to take:\r\r- Click the \"Copy\" button below.\r- Open the Style-Manager (menu Preferences)\r- Issue "
    "Paste. \r- The Paste-Dialog opens and lets you select, \r  whether to create a new Style or update any selected "
    "one.";
const char kAnnotCopyText[] =
    "Via the clipboard the layout of the selected annotation can be assigned to\ra style in the Style-Manager. "
    "\r\rSteps to take:\r\r- Click the \"Copy\" button below.\r- Open the Style-Manager (menu Preferences)\r- Issue "
    "Paste. \r- The Paste-Dialog opens and lets you select, \r  whether to create a new Style or update any selected "
    "one.\r  \rAlternatively paste the Style into another selected annotation.";

// The stored texts break lines with CR; the label shows them as lines.
QString LabelText(const char* aText) {
  QString text = QString::fromUtf8(aText);
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Shows the dialog at the right edge of its owner, modally.
void Run(QWidget* aOwner, QDialog& aForm) {
  // The size is settled first so that the placement works with the final width and height. Without
  // an owner the dialog is left where Qt puts it.
  aForm.adjustSize();
  if (aOwner != nullptr) Place_FormNextToControl(aOwner, &aForm, 3);
  aForm.exec();
}

}  // namespace xg_styleassign

using namespace xg_styleassign;

// Builds both tabs and the bottom row from aTexts; derived constructors then adjust the finished
// widgets. No target is known yet, so the list stays empty until Set_Param.
TFormStyleAssign_Base::TFormStyleAssign_Base(QWidget* aOwner, TGraphStyleTypes aStyleType, const Texts& aTexts)
    : TForm_HelpBase(aOwner), FStyleType(aStyleType) {
  setWindowTitle(QString::fromUtf8(aTexts.caption));
  SetHelpContext(aTexts.helpContext);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl, 1);

  Tab_Assign = new QWidget(PageControl);
  auto* assign = new QVBoxLayout(Tab_Assign);
  Label_Intro = new QLabel(QString::fromUtf8(aTexts.intro), Tab_Assign);
  assign->addWidget(Label_Intro);
  auto* nameRow = new QHBoxLayout();
  Label_Header = new QLabel(QString::fromUtf8(aTexts.header), Tab_Assign);
  // This text stands until Set_Param calls Show_AssignedName.
  Label_CurrentName = new QLabel("(Not taking part in Style management)", Tab_Assign);
  QFont bold = Label_CurrentName->font();
  bold.setBold(true);
  Label_CurrentName->setFont(bold);
  nameRow->addWidget(Label_Header);
  nameRow->addWidget(Label_CurrentName, 1);
  assign->addLayout(nameRow);
  auto* listLabel = new QLabel("&Styles from style-manager", Tab_Assign);
  assign->addWidget(listLabel);
  auto* listRow = new QHBoxLayout();
  Listbox_Styles = new QListWidget(Tab_Assign);
  listLabel->setBuddy(Listbox_Styles);
  Listbox_Styles->setMinimumHeight(140);
  listRow->addWidget(Listbox_Styles, 1);
  auto* buttons = new QVBoxLayout();
  Button_Assign = new QPushButton(QString::fromUtf8(aTexts.assignButton), Tab_Assign);
  Button_Undo = new QPushButton("Undo", Tab_Assign);
  // Undo stays disabled until Set_Assigned(true), as there is nothing to take back before the
  // first assignment.
  Button_Undo->setEnabled(false);
  buttons->addWidget(Button_Assign);
  buttons->addWidget(Button_Undo);
  buttons->addStretch(1);
  listRow->addLayout(buttons);
  // An empty, hidden slot beside the buttons. A derived dialog adds its preview to the slot's
  // layout and shows it; otherwise it takes no room.
  FPreviewSlot = new QWidget(Tab_Assign);
  auto* slotLayout = new QVBoxLayout(FPreviewSlot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  FPreviewSlot->hide();
  listRow->addWidget(FPreviewSlot);
  assign->addLayout(listRow, 1);
  PageControl->addTab(Tab_Assign, QString::fromUtf8(aTexts.assignTab));

  Tab_Copy = new QWidget(PageControl);
  auto* copy = new QVBoxLayout(Tab_Copy);
  Label_CopyText = new QLabel(LabelText(aTexts.copyText), Tab_Copy);
  Label_CopyText->setWordWrap(false);
  copy->addWidget(Label_CopyText);
  copy->addStretch(1);
  Button_Copy = new QPushButton("&Copy to clipboard and close", Tab_Copy);
  CheckBox_OpenStyleManager = new QCheckBox("&Open style-manager after copy and close", Tab_Copy);
  CheckBox_OpenStyleManager->setChecked(true);
  auto* copyRow = new QHBoxLayout();
  copyRow->addWidget(Button_Copy);
  copyRow->addWidget(CheckBox_OpenStyleManager, 1);
  copy->addLayout(copyRow);
  PageControl->addTab(Tab_Copy, QString::fromUtf8(aTexts.copyTab));

  auto* bottom = new QHBoxLayout();
  bottom->addStretch(1);
  Button_OK = new QPushButton("OK", this);
  Button_Close = new QPushButton("Close", this);
  Button_Help = new QPushButton("&Help", this);
  bottom->addWidget(Button_OK);
  bottom->addWidget(Button_Close);
  bottom->addWidget(Button_Help);
  layout->addLayout(bottom);

  connect(Button_Assign, &QPushButton::clicked, this, [this] { Button_Assign_Click(); });
  connect(Listbox_Styles, &QListWidget::itemDoubleClicked, this, [this] { Listbox_StylesDbl_Click(); });
  // This signal also fires when code moves the current row, so Select_CurrentStyle refreshes a
  // derived dialog's preview without a click. The list is still empty during construction, so no
  // derived handler is called too early.
  connect(Listbox_Styles, &QListWidget::currentRowChanged, this, [this] { Listbox_Styles_Click(); });
  connect(Button_Undo, &QPushButton::clicked, this, [this] { Button_Undo_Click(); });
  connect(Button_Copy, &QPushButton::clicked, this, [this] { Button_Copy_Click(); });
  connect(Button_OK, &QPushButton::clicked, this, [this] { accept(); });
  // Closing does not take an assignment back: Run ignores the result of exec, and the Execute
  // functions ask HasStyleBeenAssigned instead. Only "Undo" restores the earlier style.
  connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { Button_Help_Click(); });
}

// The style behind the current row, or nullptr when there is no current row or the row carries no
// pointer. The entry's Qt::UserRole data must hold a void* made from a TGraphStyle_Base*, because
// the cast back cannot check or adjust the address. The dialog does not own the style.
TGraphStyle_Base* TFormStyleAssign_Base::SelectedStyle() const {
  const QListWidgetItem* item = Listbox_Styles->currentItem();
  if (item == nullptr) return nullptr;
  return static_cast<TGraphStyle_Base*>(item->data(Qt::UserRole).value<void*>());
}

// The list is rebuilt from nothing, so calling this again does not double the entries. Without a
// style manager it stays empty.
void TFormStyleAssign_Base::Fill_List() {
  Listbox_Styles->clear();
  if (const TStyleManager* m = GlobalStyleManager()) m->StylesToListbox(FStyleType, false, *Listbox_Styles);
}

// Selects the first entry whose text equals aName exactly, and falls back to row 0 for an empty or
// unknown name. With entries A, B, C the name B gives row 1, while X gives row 0. The highlighted
// row therefore need not be the target's current style; Label_CurrentName tells that. An empty
// list is left without a selection.
void TFormStyleAssign_Base::Select_CurrentStyle(const std::string& aName) {
  if (Listbox_Styles->count() == 0) return;
  int row = 0;
  if (!aName.empty()) {
    for (int i = 0; i < Listbox_Styles->count(); ++i) {
      if (Listbox_Styles->item(i)->text().toStdString() == aName) {
        row = i;
        break;
      }
    }
  }
  Listbox_Styles->setCurrentRow(row);
}

void TFormStyleAssign_Base::Show_AssignedName(const std::string& aName) {
  Label_CurrentName->setText(QString::fromStdString(aName.empty() ? std::string(kNoStylename) : aName));
}

// Keeps the flag and the Undo button in step. After an undo the flag is false again, so the caller
// gets the same answer as if nothing had been assigned.
void TFormStyleAssign_Base::Set_Assigned(bool aValue) {
  FHasStyleBeenAssigned = aValue;
  Button_Undo->setEnabled(aValue);
}

void TFormStyleAssign_Base::Button_Assign_Click() {
  TGraphStyle_Base* style = SelectedStyle();
  if (style == nullptr) return;
  Do_Assign(*style);
  // The name is read back from the target, so this has to follow Do_Assign.
  Show_AssignedName(CurrentName());
  Set_Assigned(true);
}

// Goes back to the state Set_Param saved, not to the previous assignment: starting with A and
// assigning B, then C, one undo gives A.
void TFormStyleAssign_Base::Button_Undo_Click() {
  if (!FHasStyleBeenAssigned) return;
  Do_Undo();
  // Moves the list back to the restored style, which also brings a derived dialog's preview up to
  // date through currentRowChanged.
  Select_CurrentStyle(CurrentName());
  Show_AssignedName(CurrentName());
  Set_Assigned(false);
}

// Closes the dialog only when the copy succeeded. With nothing to copy Do_Copy returns false and
// the dialog simply stays open. The style manager is requested before accept, so the request is on
// record when exec returns.
void TFormStyleAssign_Base::Button_Copy_Click() {
  try {
    if (!Do_Copy()) return;
  } catch (const Exception& e) {
    // The clipboard could not take the style: the dialog stays.
    Show_ErrorMsg(e.Message());
    return;
  }
  if (CheckBox_OpenStyleManager->isChecked()) Request_StyleManager();
  accept();
}

// ---------------------------------------------------------------------------------------------------------------

TFormStyleAssign_Editor::TFormStyleAssign_Editor(QWidget* aOwner)
    : TFormStyleAssign_Base(aOwner,
                            TGraphStyleTypes::gst_Editor,
                            {"Assigning Editor Styles", 2250, "Assign Style to editor",
                             "Assign a style from the style-manager to this Editor.", "Current style-name of editor:",
                             "&Assign to editor", "Editor-layout to Style-Manager", kEditorCopyText}) {
  setObjectName("FormStyleAssign_Editor");
}

TFormStyleAssign_Editor::~TFormStyleAssign_Editor() = default;

// Takes a separate copy of the editor's style for undo, before any assignment can change it. This
// must run before the buttons are used, as Apply works on FEditor without a check.
void TFormStyleAssign_Editor::Set_Param(TWRichViewEdit& aEditor) {
  FEditor = &aEditor;
  FInitialStyle = std::make_unique<TGraphStyle_Editor>("");
  FInitialStyle->Assign(aEditor.StyleEditor(), false);
  Fill_List();
  Select_CurrentStyle(CurrentName());
  Show_AssignedName(CurrentName());
  PageControl->setCurrentWidget(Tab_Assign);
}

std::string TFormStyleAssign_Editor::CurrentName() const { return FEditor != nullptr ? FEditor->Get_Stylename() : ""; }

// Shared by assign and undo, so both go through the same steps. The editor's own style is
// overwritten first, because the page text width is then read from that style's FSetupPrint and
// AssignLayoutToEditor comes after both.
void TFormStyleAssign_Editor::Apply(const TGraphStyle_Editor& aStyle) {
  FEditor->StyleEditor().Assign(aStyle, false);
  RichViewEdit_SetPageTextWidth(*FEditor, FEditor->StyleEditor().FSetupPrint, 1);
  FEditor->AssignLayoutToEditor();
  FEditor->update();
}

void TFormStyleAssign_Editor::Do_Assign(TGraphStyle_Base& aStyle) {
  // A style of any other type is ignored.
  if (auto* editorStyle = dynamic_cast<TGraphStyle_Editor*>(&aStyle)) Apply(*editorStyle);
}

void TFormStyleAssign_Editor::Do_Undo() { Apply(*FInitialStyle); }

bool TFormStyleAssign_Editor::Do_Copy() {
  if (FEditor == nullptr) return false;
  FEditor->StyleEditor().CopyToClipboard();
  return true;
}

// ---------------------------------------------------------------------------------------------------------------

TFormStyleAssign_Picture::TFormStyleAssign_Picture(QWidget* aOwner)
    : TFormStyleAssign_Base(aOwner,
                            TGraphStyleTypes::gst_Picture,
                            {"Assigning Copy as Picture Styles", 2240, "Assign Style",
                             "Assign a \"Copy as Picture\" style from the style-manager.",
                             "Current style-name:", "&Assign", "Settings to Style-Manager", kPictureCopyText}) {
  setObjectName("FormStyleAssign_Picture");
}

TFormStyleAssign_Picture::~TFormStyleAssign_Picture() = default;

// Keeps two copies of the caller's style: FInitialStyle stays untouched for undo, FAssignedStyle
// follows the assignments. aOrgStyle itself is never written; changes reach the caller through
// aOnApply, which may be empty.
void TFormStyleAssign_Picture::Set_Param(const TGraphStyle_Picture& aOrgStyle, TPictureStyleApplyEvent aOnApply) {
  FInitialStyle = std::make_unique<TGraphStyle_Picture>("");
  FInitialStyle->Assign(aOrgStyle, false);
  FAssignedStyle = std::make_unique<TGraphStyle_Picture>("");
  FAssignedStyle->Assign(aOrgStyle, false);
  FOnApply = std::move(aOnApply);
  Fill_List();
  Select_CurrentStyle(CurrentName());
  Show_AssignedName(CurrentName());
  PageControl->setCurrentWidget(Tab_Assign);
}

std::string TFormStyleAssign_Picture::CurrentName() const {
  return FAssignedStyle != nullptr ? FAssignedStyle->FStylename : "";
}

void TFormStyleAssign_Picture::Do_Assign(TGraphStyle_Base& aStyle) {
  auto* picture = dynamic_cast<TGraphStyle_Picture*>(&aStyle);
  if (picture == nullptr) return;
  FAssignedStyle->Assign(*picture, false);
  // The callback receives the dialog's working copy. The next assignment overwrites it and it ends
  // with the dialog, so a receiver that needs the style later has to copy it.
  if (FOnApply) FOnApply(this, *FAssignedStyle);
}

// Undo is reported through the same callback as an assignment, so the caller needs no separate
// handling for it.
void TFormStyleAssign_Picture::Do_Undo() {
  FAssignedStyle->Assign(*FInitialStyle, false);
  if (FOnApply) FOnApply(this, *FAssignedStyle);
}

// Copies the style last assigned, or the original one when there was none, and not the entry
// merely selected in the list.
bool TFormStyleAssign_Picture::Do_Copy() {
  if (FAssignedStyle == nullptr) return false;
  FAssignedStyle->CopyToClipboard();
  return true;
}

// ---------------------------------------------------------------------------------------------------------------

TFormStyleAssign_Annot::TFormStyleAssign_Annot(QWidget* aOwner)
    : TFormStyleAssign_Base(aOwner,
                            TGraphStyleTypes::gst_Annot,
                            {"Assigning Annotation Styles", 2230, "Assign Style to annotation(s)",
                             "Assign a style from the style-manager to selected annotation(s).",
                             "Current style-name of selected annotation:", "&Assign to annotation(s)",
                             "Annotation to Style-Manager", kAnnotCopyText}) {
  setObjectName("FormStyleAssign_Annot");
  // Fills the base class's preview slot and makes it visible; the slot's layout already exists
  // from the base constructor.
  Image_Preview = new QLabel(FPreviewSlot);
  Image_Preview->setFixedSize(180, 140);
  Image_Preview->setFrameShape(QFrame::StyledPanel);
  FPreviewSlot->layout()->addWidget(Image_Preview);
  FPreviewSlot->show();
}

TFormStyleAssign_Annot::~TFormStyleAssign_Annot() = default;

// Saves the parameters of each annotation for undo. FInitialParams[i] belongs to FAnnots[i], so
// the two lists must keep the same order and length. Only the pointers are copied, so the
// annotations have to live as long as the dialog.
void TFormStyleAssign_Annot::Set_Param(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots) {
  FGraph = &aGraph;
  FAnnots = aAnnots;
  FInitialParams.clear();
  for (const TGraphAnnot* a : FAnnots) {
    auto copy = std::make_unique<TAnnotParamClass>();
    copy->Assign(a->AnnotParam());
    FInitialParams.push_back(std::move(copy));
  }
  Fill_List();
  Select_CurrentStyle(CurrentName());
  Show_AssignedName(CurrentName());
  PageControl->setCurrentWidget(Tab_Assign);
  // Drawn explicitly because an empty list selects no row and thus may not trigger a redraw; the
  // preview is then plain white.
  Draw_AnnotPreview();
}

// The first annotation speaks for the whole selection: with styles A and B on two annotations the
// dialog shows A.
std::string TFormStyleAssign_Annot::CurrentName() const {
  return FAnnots.empty() ? std::string() : FAnnots.front()->AnnotParam().FStylename;
}

void TFormStyleAssign_Annot::Listbox_Styles_Click() { Draw_AnnotPreview(); }

void TFormStyleAssign_Annot::Do_Assign(TGraphStyle_Base& aStyle) {
  auto* annotStyle = dynamic_cast<TGraphStyle_Annot*>(&aStyle);
  if (annotStyle == nullptr) return;
  for (TGraphAnnot* a : FAnnots) {
    // The style gives the look; every annotation keeps its own text.
    TAnnotParamClass param;
    // Assign comes first, so that whatever it puts into the text, the stream and the name is
    // replaced by the lines below.
    param.Assign(annotStyle->Annot());
    param.FText = a->AnnotParam().FText;
    param.FTextRVFStream = a->AnnotParam().FTextRVFStream;
    // Takes the name from the style object itself, so that CurrentName reports the assigned style
    // afterwards.
    param.FStylename = annotStyle->FStylename;
    a->Set_Param(param);
    a->Update_Annot();
  }
  // One notification after the loop covers all annotations.
  if (FGraph != nullptr) FGraph->LayoutChanged();
}

// Each annotation gets its own saved parameters back, including its style name, so a selection
// with mixed styles is mixed again afterwards.
void TFormStyleAssign_Annot::Do_Undo() {
  for (std::size_t i = 0; i < FAnnots.size(); ++i) {
    FAnnots[i]->Set_Param(*FInitialParams[i]);
    FAnnots[i]->Update_Annot();
  }
  if (FGraph != nullptr) FGraph->LayoutChanged();
}

// Annotations hold parameters and not a style object, so a temporary style is built from the first
// one under its style name. It is needed only until CopyToClipboard returns.
bool TFormStyleAssign_Annot::Do_Copy() {
  if (FAnnots.empty()) return false;
  const TAnnotParamClass& first = FAnnots.front()->AnnotParam();
  TGraphStyle_Annot style(first.FStylename);
  style.Annot().Assign(first);
  style.CopyToClipboard();
  return true;
}

// Posts the request to the graph right away, since Execute_AssignAnnotStyle only returns whether a
// style was assigned and does not look at CloseAndStyleManager.
void TFormStyleAssign_Annot::Request_StyleManager() {
  if (FGraph != nullptr) platform::Post_PrivateMessage(FGraph, platform::kMsgRangeLayoutStyle, 0, 2);
}

// Renders a sample annotation in the selected style into an off-screen image and shows that in the
// label. Without a selected annotation style the image stays white.
void TFormStyleAssign_Annot::Draw_AnnotPreview() {
  // At least 1 by 1 pixel: a contents rectangle of 0 by 0 would give a null QImage that cannot be
  // drawn on.
  const QSize size = Image_Preview->contentsRect().size().expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (const auto* style = dynamic_cast<const TGraphStyle_Annot*>(SelectedStyle())) {
    // A widget that is never shown serves as the sample's parent, with the size of the image. It
    // is declared before annot and so is destroyed after it.
    QWidget panel;
    panel.resize(size);
    TGraphAnnot annot(&panel, kExampleAnnotText);
    TAnnotParamClass param;
    param.Assign(style->Annot());
    // Text and stream are both replaced, so the sample shows the example text and not wording
    // stored with the style.
    param.FText = kExampleAnnotText;
    param.FTextRVFStream.clear();
    annot.Set_Param(param);
    annot.SetRelSize(T2DimRec{0.9, 0.9});
    annot.ResizeAnnot();
    // The canvas ends with this block, so drawing is finished before the image is converted to a
    // pixmap below.
    platform::QtCanvas canvas(image);
    annot.Draw_Copy(canvas, false);
  }
  Image_Preview->setPixmap(QPixmap::fromImage(image));
}

// ---------------------------------------------------------------------------------------------------------------

int32_t Execute_AssignEditorStyle(TWRichViewEdit& aEditor) {
  if (GlobalStyleManager() == nullptr) return 0;
  TFormStyleAssign_Editor form(&aEditor);
  form.Set_Param(aEditor);
  Run(&aEditor, form);
  int32_t result = 0;
  if (form.HasStyleBeenAssigned()) {
    result = 1;
    // The main window is told only once it is ready. It receives the editor's own style, which
    // outlives this dialog, and the editor.
    if (IsMainFormReady()) {
      platform::Send_PrivateMessage(platform::Get_MainWindow(), platform::kMsgEditorStyleAssigned,
                                    reinterpret_cast<std::intptr_t>(&aEditor.StyleEditor()),
                                    reinterpret_cast<std::intptr_t>(&aEditor));
    }
  }
  if (form.CloseAndStyleManager()) {
    platform::Post_PrivateMessage(&aEditor, platform::kMsgRichTextStyleManager, 0, 2);
    if (result != 0) result = -1;
  }
  return result;
}

// Returns nothing: each assignment and undo has already reached the caller through aOnApply while
// the dialog was open.
void Execute_AssignPictureStyle(QWidget* aOwner,
                                TWGraph_Base* aGraph,
                                const TGraphStyle_Picture& aStyle,
                                TPictureStyleApplyEvent aOnApply) {
  (void)aGraph;
  if (GlobalStyleManager() == nullptr) return;
  TFormStyleAssign_Picture form(aOwner);
  form.Set_Param(aStyle, std::move(aOnApply));
  Run(aOwner, form);
  // The request for the style manager goes to the owner, so without an owner it is dropped.
  if (form.CloseAndStyleManager() && aOwner != nullptr) {
    platform::Post_PrivateMessage(aOwner, platform::kMsgRangeLayoutStyle, 0, 2);
  }
}

// False without a style manager, when nothing was assigned, and also when the last assignment was
// undone.
bool Execute_AssignAnnotStyle(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots) {
  if (GlobalStyleManager() == nullptr) return false;
  TFormStyleAssign_Annot form(&aGraph);
  form.Set_Param(aGraph, aAnnots);
  Run(&aGraph, form);
  return form.HasStyleBeenAssigned();
}

// Each set of hooks is fetched, changed in one entry and installed again, so hooks registered
// earlier by others are kept. Installing a fresh set would drop them.
void Install_StyleAssignDialogs() {
  EditorDialogs editor = Get_EditorDialogs();
  editor.Execute_AssignEditorStyle = [](TWRichViewEdit& aEditor) { return Execute_AssignEditorStyle(aEditor); };
  Install_EditorDialogs(std::move(editor));
  MarkerGraphDialogs marker = Get_MarkerGraphDialogs();
  marker.Execute_AssignAnnotStyle = [](TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots) {
    return Execute_AssignAnnotStyle(aGraph, aAnnots);
  };
  Install_MarkerGraphDialogs(std::move(marker));
}

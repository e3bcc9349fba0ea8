/*
 * Runs the annotation dialog, its curve legend chooser and its symbol picker. Execute_AnnotForm
 * builds the form and calls Set_Param, which loads one annotation or the common values of several
 * into the controls. Changes go back through copies of the annotations' parameters, after which
 * Update_Graph redraws. With one annotation a control change applies at once; with several,
 * controls marked as mixed leave the field alone and Apply writes the rest. FIsInternal marks
 * changes made by the program, so that handlers which test it do not take them for user input.
 */
#include "XG_Annot_Form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <charconv>

#include "GraphQueries.h"
#include "QtCanvas.h"
#include "RtEditor.h"
#include "WI_RichView_Utils.h"
#include "W_Procs_Window.h"
#include "XG_Annotation_Draw.h"
#include "XG_CurveDataGraph.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"
#include "XG_StylePages.h"
#include "XG_Style_Widgets.h"

namespace xg_annot_dialog {

// The ascending order matters: Select_FontMag stops at the first entry that is not below the size.
// The entry 100 has to stay, as it is the fallback looked up by its text.
constexpr int32_t kFontMagEntries[] = {10, 20, 50, 75, 100, 120, 150, 200, 250, 300, 400, 500};
// Upper bound of the spin box, which clamps what it is given: a stored width of 25 would be shown
// as 20.
constexpr int32_t kMaxLineWidth = 20;
const QString kAmbiguousItem = QStringLiteral("Ambiguous");

// The whole trimmed text as a decimal integer.
bool ToInteger(const QString& aText, int32_t& aValue) {
  const std::string text = aText.trimmed().toStdString();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, aValue);
  // The number has to use up the whole text: "120" passes, while "12%", "12.5" and "+5" fail. On
  // such a partial match from_chars has already written the leading 12 to aValue, so the value
  // counts only when the result is true.
  return !text.empty() && ec == std::errc() && ptr == end;
}

// A radio group whose last item "Ambiguous" stays hidden until the annotations differ in the group's value.
RadioGroup* Make_Group(const QString& aTitle, QStringList aItems, int32_t aColumns, QWidget* aParent) {
  // Appending the extra item at the end keeps the indexes of the real items equal to the enum
  // values they are cast to.
  aItems << kAmbiguousItem;
  auto* group = new RadioGroup(aTitle, aItems, aColumns, aParent);
  group->Button(group->Count() - 1)->hide();
  return group;
}

int32_t AmbiguousIndex(const RadioGroup& aGroup) { return aGroup.Count() - 1; }
bool IsAmbiguous(const RadioGroup& aGroup) { return aGroup.ItemIndex() == AmbiguousIndex(aGroup); }
void Set_Ambiguous(RadioGroup& aGroup) {
  // The button is made visible before it is selected, so the group does not end up with its choice
  // on a hidden button.
  aGroup.Button(AmbiguousIndex(aGroup))->show();
  aGroup.SetItemIndex(AmbiguousIndex(aGroup));
}
// The "Ambiguous" item goes once a definite item is chosen.
void Clear_Ambiguous(RadioGroup& aGroup) {
  if (!IsAmbiguous(aGroup)) aGroup.Button(AmbiguousIndex(aGroup))->hide();
}

// Sets a flag for its lifetime and restores the previous value.
class InternalScope {
 public:
  // Keeping the old value lets scopes nest: an inner scope that ends within an outer one leaves
  // the flag set.
  explicit InternalScope(bool& aFlag) : flag_(aFlag), old_(aFlag) { flag_ = true; }
  ~InternalScope() { flag_ = old_; }
  // A copy would restore the flag a second time, at the wrong moment.
  InternalScope(const InternalScope&) = delete;
  InternalScope& operator=(const InternalScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Compares without regard to case and by way of QString, so that letters outside ASCII are folded
// too.
bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

QStringList ColorTypes(const QString& aSame) {
  // The position in this list is cast to TGraphAnnotColorTypes and back, so the order has to
  // follow that enum.
  return {aSame, QStringLiteral("Individual color"), QStringLiteral("Transparent")};
}

constexpr int32_t kCurveRowHeight = 20;
constexpr int32_t kCurveRole = Qt::UserRole;

// The item holds a plain pointer without ownership. The cast back from void* is valid because the
// pointer was stored as a TCurveDataGraph*; storing a TCurveDataBase* in its place could yield a
// wrong address.
TCurveDataGraph* CurveOf(const QListWidgetItem* aItem) {
  return static_cast<TCurveDataGraph*>(aItem->data(kCurveRole).value<void*>());
}

// Each row: its rectangle filled, then the curve's legend (by the graph when it draws curve legends, else the
// legend text).
class CurveLegendDelegate : public QStyledItemDelegate {
 public:
  CurveLegendDelegate(TWGraph_Curves* aGraph, QObject* aParent) : QStyledItemDelegate(aParent), graph_(aGraph) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    auto* curve = static_cast<TCurveDataGraph*>(index.data(kCurveRole).value<void*>());
    // A row without a curve keeps its filled background and gets no text.
    if (curve == nullptr) return;
    // A null graph or one without the query interface yields null here, and the row falls back to
    // the plain legend text.
    if (auto* query = dynamic_cast<CurveGraphQuery*>(graph_); query != nullptr) {
      platform::QtCanvas canvas(*painter);
      const QRect r = option.rect;
      // QRect::right() and bottom() name the last pixel inside, while the TRect passed here ends
      // one past it: a row from 0 with width 100 has right() = 99 and is passed as 0..100.
      query->DrawLegend(curve->ID(), canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, true, selected,
                        false);
      return;
    }
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromStdString(curve->GetLegendStr()));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The height is fixed because the items carry just a blank as text, from which no useful row
    // height would follow.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kCurveRowHeight};
  }

 private:
  TWGraph_Curves* graph_;
};

}  // namespace xg_annot_dialog

namespace xad = xg_annot_dialog;

// ---------------------------------------------------------------------------------------------------------------
// Symbol picker

SymbolPicker::SymbolPicker(QWidget* aParent) : QToolButton(aParent) {
  setText(QStringLiteral("Symbol"));
  setToolTip(QStringLiteral("Insert symbol"));
  connect(this, &QToolButton::clicked, this, [this] { Open_Grid(); });
}

// The characters and the font are read when the grid opens, so a change shows at the next opening
// and not in a grid already on screen.
void SymbolPicker::SetChars(const std::u16string& aChars) { FChars = aChars; }
void SymbolPicker::SetFontName(const std::string& aFamily) { FFamily = aFamily; }

// Builds a fresh popup with one button per character and returns it. A click closes the popup and
// emits Selected with the character.
QWidget* SymbolPicker::Open_Grid() {
  // Removes a grid that is still open; deleting a null pointer does nothing.
  delete FPopup.data();
  auto* popup = new QWidget(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(popup);
  grid->setSpacing(0);
  grid->setContentsMargins(2, 2, 2, 2);
  QFont font(QString::fromStdString(FFamily));
  for (size_t i = 0; i < FChars.size(); ++i) {
    // A button is made per UTF-16 unit, so a character that needs a surrogate pair would be split
    // over two buttons.
    const char16_t c = FChars[i];
    auto* b = new QToolButton(popup);
    b->setFont(font);
    b->setText(QString(QChar(c)));
    b->setFixedSize(22, 22);
    b->setAutoRaise(true);
    // Closing first is possible because WA_DeleteOnClose defers the deletion to the event loop:
    // the button and this handler live on until the signal is sent. The character is captured by
    // value.
    connect(b, &QToolButton::clicked, this, [this, popup, c] {
      popup->close();
      emit Selected(c);
    });
    grid->addWidget(b, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
  }
  FPopup = popup;
  popup->adjustSize();
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
  return popup;
}

QToolButton* SymbolPicker::CharButton(int32_t i) const {
  if (FPopup == nullptr || i < 0) return nullptr;
  // findChildren lists the buttons in the order they were created, so i is also the index into
  // FChars. Without an open popup or with i out of range the result is null.
  const QList<QToolButton*> buttons = FPopup->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  return i < buttons.size() ? buttons[i] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Curve legends chooser

TForm_AnnotCurves::TForm_AnnotCurves(QWidget* aOwner, TWGraph_Curves* aGraph)
    : TForm_HelpBase(aOwner, Qt::Tool), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Curve legends"));
  SetHelpContext(kAnnotCurvesHelpContext);
  ListBox_Curves = new QListWidget(this);
  ListBox_Curves->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox_Curves->setItemDelegate(new xad::CurveLegendDelegate(aGraph, ListBox_Curves));
  CheckBox_HaveSymbols = new QCheckBox(QStringLiteral("Show &symbols"), this);
  CheckBox_WithLegendText = new QCheckBox(QStringLiteral("With legend text"), this);
  CheckBox_WithLegendText->setChecked(true);
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_OK->setDefault(true);
  // The list is filled once, here, with pointers owned elsewhere: the curves have to outlive this
  // form, and curves added to the graph later do not appear.
  if (FGraph != nullptr && FGraph->HasLegends(false)) {
    std::vector<TCurveDataBase*> curves;
    FGraph->Get_AllCurves(curves);
    for (TCurveDataBase* c : curves) {
      auto* curve = dynamic_cast<TCurveDataGraph*>(c);
      if (curve == nullptr) continue;
      // The text is a mere blank, since CurveLegendDelegate draws the row from the pointer stored
      // under kCurveRole.
      auto* item = new QListWidgetItem(QStringLiteral(" "), ListBox_Curves);
      // The pointer is converted to void* from the exact type that CurveOf and the delegate cast
      // it back to.
      item->setData(xad::kCurveRole, QVariant::fromValue(static_cast<void*>(curve)));
    }
    if (ListBox_Curves->count() > 0) ListBox_Curves->setCurrentRow(0);
  }
  if (FGraph != nullptr) {
    const xad::InternalScope internal(FIsInternal);
    CheckBox_HaveSymbols->setChecked(FGraph->StyleLayout().FCurves.HaveSymbols);
  }
  Button_OK->setEnabled(ListBox_Curves->count() > 0);
  auto* checks = new QHBoxLayout;
  checks->addWidget(CheckBox_HaveSymbols);
  checks->addWidget(CheckBox_WithLegendText);
  checks->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox_Curves, 1);
  layout->addLayout(checks);
  layout->addLayout(buttons);
  resize(340, 260);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  connect(CheckBox_HaveSymbols, &QCheckBox::toggled, this, [this] { CheckBox_HaveSymbols_Click(); });
  connect(ListBox_Curves, &QListWidget::itemDoubleClicked, this, [this] { ListBox_CurvesDblClick(); });
}

void TForm_AnnotCurves::Get_Param(std::vector<TCurveDataGraph*>& aCurves, bool& aWithLegendText) const {
  // The output is replaced, not extended. The curves come in list order, whatever order they were
  // clicked in, and may be none even after OK.
  aCurves.clear();
  for (int32_t i = 0; i < ListBox_Curves->count(); ++i) {
    if (ListBox_Curves->item(i)->isSelected()) aCurves.push_back(xad::CurveOf(ListBox_Curves->item(i)));
  }
  aWithLegendText = CheckBox_WithLegendText->isChecked();
}

void TForm_AnnotCurves::CheckBox_HaveSymbols_Click() {
  if (FIsInternal || FGraph == nullptr) return;
  // Writes straight to the graph's style layout, so the switch acts at once and Cancel does not
  // take it back. The list is repainted because its rows may be drawn by the graph.
  FGraph->StyleLayout().FCurves.HaveSymbols = CheckBox_HaveSymbols->isChecked();
  FGraph->UpdateGraph({});
  ListBox_Curves->viewport()->update();
}

void TForm_AnnotCurves::ListBox_CurvesDblClick() {
  if (ListBox_Curves->count() > 0) accept();
}

// ---------------------------------------------------------------------------------------------------------------
// Annotation dialog

int32_t& LastAnnotPage() {
  // One value for the whole program run, shared by all annotation forms. It is returned by
  // reference so that TForm_Annot::done can store the page and Set_Param can read it.
  static int32_t page = TForm_Annot::kTabText;
  return page;
}

TForm_Annot::TForm_Annot(QWidget* aOwner, TWGraph_Marker* aGraph) : TForm_HelpBase(aOwner), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Annotation"));
  SetHelpContext(kAnnotFormHelpContext);

  // Top panel: the style list (only with a style manager).
  Combo_Style = new QComboBox(this);
  Combo_Style->setMinimumWidth(200);
  auto* styleLabel = new QLabel(QStringLiteral("Style"), this);
  styleLabel->setBuddy(Combo_Style);
  auto* top = new QHBoxLayout;
  top->addWidget(styleLabel);
  top->addWidget(Combo_Style);
  top->addStretch(1);
  const bool withStyles = GlobalStyleManager() != nullptr;
  styleLabel->setVisible(withStyles);
  Combo_Style->setVisible(withStyles);

  PageControl = new QTabWidget(this);

  // "Text": the editor and its tool bar.
  Tab_Text = new QWidget;
  RichViewEdit = new platform::RtEditor(Tab_Text);
  auto* bar = new QToolBar(Tab_Text);
  // An action is added to the bar and to the editor: the editor is the widget whose focus makes
  // the shortcut active, and its action list also fills the context menu.
  const auto makeAction = [this, bar](const QString& aCaption, const QKeySequence& aKey, bool aCheckable) {
    auto* a = new QAction(aCaption, this);
    a->setShortcut(aKey);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(aCheckable);
    bar->addAction(a);
    RichViewEdit->addAction(a);
    return a;
  };
  Action_RV_Bold = makeAction(QStringLiteral("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), true);
  Action_RV_Italic = makeAction(QStringLiteral("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), true);
  Action_RV_Underline = makeAction(QStringLiteral("&Underline"), QKeySequence(Qt::CTRL | Qt::Key_U), true);
  Action_RV_NormalFont = makeAction(QStringLiteral("Reset to normal font"), QKeySequence(Qt::CTRL | Qt::Key_N), false);
  Action_RV_NormalFont->setToolTip(QStringLiteral("Normal"));
  Action_RV_InsertPic = makeAction(QStringLiteral("&Insert picture..."), QKeySequence(), false);
  Action_RV_InsertCurve =
      makeAction(QStringLiteral("Insert curve legend..."), QKeySequence(Qt::CTRL | Qt::Key_L), false);
  // A graph that is no TWGraph_Curves gets no chooser. FAnnotCurves is then not set here, and
  // Insert_CurveLegends tests it before use.
  auto* curves = dynamic_cast<TWGraph_Curves*>(aGraph);
  if (curves != nullptr) {
    FAnnotCurves = new TForm_AnnotCurves(this, curves);
    // Curve symbols show their curve's legend sample in the editor as they do on the graph.
    platform::RtDocument& doc = RichViewEdit->rtDocument();
    doc.setSymbolPainter([curves, &doc](platform::Canvas& aCanvas, const platform::RtSymbolPaint& aSymbol) {
      return RichView_DrawCurveSymbol(curves, doc, aCanvas, aSymbol);
    });
  }
  // Decided once, when the form is built; Insert_CurveLegends relies on this state as its
  // precondition.
  Action_RV_InsertCurve->setEnabled(curves != nullptr && curves->HasLegends(false));
  connect(Action_RV_InsertCurve, &QAction::triggered, this, [this] { Insert_CurveLegends(); });
  CharacterSelector = new SymbolPicker(bar);
  CharacterSelector->SetChars(Get_SymbolSelectorChars());
  bar->addWidget(CharacterSelector);
  connect(CharacterSelector, &SymbolPicker::Selected, this, [this](char16_t c) { CharacterSelector_Select(c); });
  ColorEdit_Font = new ColorEditButton(bar);
  ColorEdit_Font->setToolTip(QStringLiteral("Text color"));
  ColorEdit_Font->SetDefault(QStringLiteral("Automatic"), clWindowText);
  ColorEdit_Font->SetColor(clWindowText);
  bar->addWidget(ColorEdit_Font);
  // The editing actions of the popup menu; the editor's own keys do the same from the keyboard.
  RichViewEdit->setContextMenuPolicy(Qt::ActionsContextMenu);
  const auto makeEditAction = [this](const QString& aCaption, const QKeySequence& aKey) {
    auto* a = new QAction(aCaption, this);
    a->setShortcut(aKey);
    a->setShortcutContext(Qt::WidgetShortcut);
    RichViewEdit->addAction(a);
    return a;
  };
  Action_Edit_Undo = makeEditAction(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  Action_Edit_Cut = makeEditAction(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
  Action_Edit_Copy = makeEditAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  Action_Edit_Paste = makeEditAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  Action_Edit_Delete = makeEditAction(QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  Action_Edit_SelectAll = makeEditAction(QStringLiteral("Select &all"), QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(Action_Edit_Undo, &QAction::triggered, RichViewEdit, &QTextEdit::undo);
  connect(Action_Edit_Cut, &QAction::triggered, RichViewEdit, &QTextEdit::cut);
  connect(Action_Edit_Copy, &QAction::triggered, RichViewEdit, &QTextEdit::copy);
  connect(Action_Edit_Paste, &QAction::triggered, RichViewEdit, &QTextEdit::paste);
  connect(Action_Edit_SelectAll, &QAction::triggered, RichViewEdit, &QTextEdit::selectAll);
  // textCursor() returns a copy, but edits made through it reach the document, so the selection is
  // really removed.
  connect(Action_Edit_Delete, &QAction::triggered, this, [this] { RichViewEdit->textCursor().removeSelectedText(); });
  // Three signals are needed for the enabled states: the selection governs cut, copy and delete,
  // the undo stack governs undo, and text changes refresh them all.
  connect(RichViewEdit, &QTextEdit::selectionChanged, this, [this] { ActionList_RichEditor_Update(); });
  connect(RichViewEdit, &QTextEdit::undoAvailable, this, [this] { ActionList_RichEditor_Update(); });
  connect(RichViewEdit, &QTextEdit::textChanged, this, [this] { ActionList_RichEditor_Update(); });
  connect(Action_RV_InsertPic, &QAction::triggered, this,
          [this] { RichViewEdit_InsertPictureFromFile("Graphs", *RichViewEdit); });
  // A choice in the colour selector recolours the selection; the editor gets the focus back.
  connect(ColorEdit_Font, &ColorEditButton::Changed, this, [this](TColor aColor) {
    // The numbers passed to Convert_Selection choose the attribute: 1 bold, 2 italic, 3 underline,
    // anything else the colour.
    Convert_Selection(4, aColor);
    RichViewEdit->setFocus();
  });
  // A checkable action has already flipped its check mark when triggered arrives, so
  // Convert_Selection reads the new state from it.
  connect(Action_RV_Bold, &QAction::triggered, this, [this] { Convert_Selection(1); });
  connect(Action_RV_Italic, &QAction::triggered, this, [this] { Convert_Selection(2); });
  connect(Action_RV_Underline, &QAction::triggered, this, [this] { Convert_Selection(3); });
  connect(Action_RV_NormalFont, &QAction::triggered, this, [this] {
    RichViewEdit_ResetToPlainText(*RichViewEdit);
    Update_StyleChecks();
  });
  // The filter sees the editor's keys before the editor does, which lets the form's shortcuts win
  // over the built-in meaning of the same keys.
  RichViewEdit->installEventFilter(this);
  connect(RichViewEdit, &QTextEdit::cursorPositionChanged, this, [this] { Update_StyleChecks(); });
  auto* textLayout = new QVBoxLayout(Tab_Text);
  textLayout->addWidget(bar);
  textLayout->addWidget(RichViewEdit, 1);

  // "Format"
  auto* tabFormat = new QWidget;
  auto* fontGroup = new QGroupBox(QStringLiteral("Font"), tabFormat);
  Check_IndivFont = new QCheckBox(QStringLiteral("Use individual font (otherwise use font of graph)"), fontGroup);
  Combo_Font = new FontNameCombo(fontGroup);
  Combo_FontMag = new QComboBox(fontGroup);
  Combo_FontMag->setEditable(true);
  for (int32_t mag : xad::kFontMagEntries) Combo_FontMag->addItem(QString::number(mag));
  auto* magLabel = new QLabel(QStringLiteral("Size relative to graph font"), fontGroup);
  magLabel->setBuddy(Combo_FontMag);
  auto* fontLayout = new QGridLayout(fontGroup);
  fontLayout->addWidget(Check_IndivFont, 0, 0, 1, 4);
  fontLayout->addWidget(Combo_Font, 1, 0, 1, 3);
  fontLayout->addWidget(magLabel, 2, 0);
  fontLayout->addWidget(Combo_FontMag, 2, 1);
  fontLayout->addWidget(new QLabel(QStringLiteral("%"), fontGroup), 2, 2);
  fontLayout->setColumnStretch(3, 1);
  auto* alignGroup = new QGroupBox(QStringLiteral("Alignments"), tabFormat);
  // The item order has to follow TVertAlignTypes, as the group below follows THorizAlignTypes:
  // indexes are cast to these enums without a table.
  Radio_VAlign =
      xad::Make_Group(QStringLiteral("Vertical"),
                      {QStringLiteral("Top"), QStringLiteral("Centered"), QStringLiteral("Bottom")}, 1, alignGroup);
  Radio_HAlign =
      xad::Make_Group(QStringLiteral("Horizontal"),
                      {QStringLiteral("Left"), QStringLiteral("Centered"), QStringLiteral("Right")}, 1, alignGroup);
  auto* alignLayout = new QHBoxLayout(alignGroup);
  alignLayout->addWidget(Radio_VAlign);
  alignLayout->addWidget(Radio_HAlign);
  alignLayout->addStretch(1);
  auto* formatLayout = new QVBoxLayout(tabFormat);
  formatLayout->addWidget(fontGroup);
  formatLayout->addWidget(alignGroup);
  formatLayout->addStretch(1);

  // "Box"
  auto* tabBox = new QWidget;
  Group_Sizing = new QGroupBox(QStringLiteral("Sizing"), tabBox);
  Check_SameWidth = new QCheckBox(QStringLiteral("Same width"), Group_Sizing);
  Check_SameHeight = new QCheckBox(QStringLiteral("Same height"), Group_Sizing);
  auto* sizingLayout = new QHBoxLayout(Group_Sizing);
  sizingLayout->addWidget(Check_SameWidth);
  sizingLayout->addWidget(Check_SameHeight);
  sizingLayout->addStretch(1);
  auto* bkGroup = new QGroupBox(QStringLiteral("Background"), tabBox);
  Radio_BkGroundColor =
      xad::Make_Group(QString(), xad::ColorTypes(QStringLiteral("Same color as graph area")), 1, bkGroup);
  ColorEdit_BkGround = new ColorEditButton(bkGroup);
  ColorEdit_BkGround->SetDefault(QStringLiteral("As graph"), clNone);
  auto* bkLabel = new QLabel(QStringLiteral("Individual color"), bkGroup);
  bkLabel->setBuddy(ColorEdit_BkGround);
  auto* bkLayout = new QGridLayout(bkGroup);
  bkLayout->addWidget(Radio_BkGroundColor, 0, 0, 2, 1);
  bkLayout->addWidget(bkLabel, 0, 1);
  bkLayout->addWidget(ColorEdit_BkGround, 1, 1, Qt::AlignTop);
  bkLayout->setColumnStretch(2, 1);
  auto* frameGroup = new QGroupBox(QStringLiteral("Frame"), tabBox);
  Radio_FrameColor =
      xad::Make_Group(QString(), xad::ColorTypes(QStringLiteral("Same color as graph frame")), 1, frameGroup);
  ColorEdit_Frame = new ColorEditButton(frameGroup);
  auto* frameLabel = new QLabel(QStringLiteral("Frame color"), frameGroup);
  frameLabel->setBuddy(ColorEdit_Frame);
  Spinner_LineWidth = new QSpinBox(frameGroup);
  // The lower bound is 0 in normal use. MultiAnnots_ToControls lowers it to -1 to show mixed
  // widths, and Clear_Ambiguity raises it again.
  Spinner_LineWidth->setRange(0, xad::kMaxLineWidth);
  auto* widthLabel = new QLabel(QStringLiteral("Line width"), frameGroup);
  widthLabel->setBuddy(Spinner_LineWidth);
  // The four styles are cast to TRectStyleTypes by position, so a new style belongs before the
  // hidden last item and in the order of the enum.
  Radio_FrameStyle = xad::Make_Group(
      QString(),
      {QStringLiteral("Rectangle"), QStringLiteral("Rounded"), QStringLiteral("Elliptic"), QStringLiteral("Circular")},
      2, frameGroup);
  auto* frameLayout = new QGridLayout(frameGroup);
  frameLayout->addWidget(Radio_FrameColor, 0, 0, 2, 1);
  frameLayout->addWidget(frameLabel, 0, 1);
  frameLayout->addWidget(ColorEdit_Frame, 1, 1, Qt::AlignTop);
  frameLayout->addWidget(widthLabel, 2, 0);
  frameLayout->addWidget(Spinner_LineWidth, 2, 1);
  frameLayout->addWidget(Radio_FrameStyle, 3, 0, 1, 2);
  frameLayout->setColumnStretch(2, 1);
  auto* boxLayout = new QVBoxLayout(tabBox);
  boxLayout->addWidget(Group_Sizing);
  boxLayout->addWidget(bkGroup);
  boxLayout->addWidget(frameGroup);
  boxLayout->addStretch(1);

  // The order in which the tabs are added has to agree with kTabText and kTabFormat, which
  // Set_Param uses as tab indexes.
  PageControl->addTab(Tab_Text, QStringLiteral("Text"));
  PageControl->addTab(tabFormat, QStringLiteral("Format"));
  PageControl->addTab(tabBox, QStringLiteral("Box"));

  Label_MultiAnnots = new QLabel(QStringLiteral("Click Apply to assign new settings"), this);
  Button_Apply = new QPushButton(QStringLiteral("&Apply"), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  // QDialog makes its push buttons automatic defaults. With that left on, Enter in a field could
  // press Apply or Close.
  Button_Apply->setAutoDefault(false);
  Button_Close->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Label_MultiAnnots);
  buttons->addStretch(1);
  buttons->addWidget(Button_Apply);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  resize(520, 460);

  connect(Button_Apply, &QPushButton::clicked, this, [this] { DialogButtons_ClickOk(); });
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // The activated signal comes from the user's choice alone, so filling or setting the combo box
  // in code does not start Combo_Style_Change.
  connect(Combo_Style, &QComboBox::activated, this, [this] { Combo_Style_Change(); });
  for (RadioGroup* r : {Radio_VAlign, Radio_HAlign, Radio_BkGroundColor, Radio_FrameColor, Radio_FrameStyle}) {
    // The group pointer is captured by value and passed on as the sender, by which Checks_Click
    // recognises the frame style group.
    r->OnClick = [this, r] { Checks_Click(r); };
  }
  connect(Check_IndivFont, &QCheckBox::clicked, this, [this] { Checks_Click(Check_IndivFont); });
  connect(Combo_Font, &QComboBox::activated, this, [this] { Checks_Click(Combo_Font); });
  // Text typed into the size field without choosing an entry does not arrive here; it is read when
  // the settings are next applied.
  connect(Combo_FontMag, &QComboBox::activated, this, [this] { Checks_Click(Combo_FontMag); });
  connect(ColorEdit_BkGround, &ColorEditButton::Changed, this, [this] { Checks_Click(ColorEdit_BkGround); });
  connect(ColorEdit_Frame, &ColorEditButton::Changed, this, [this] { Checks_Click(ColorEdit_Frame); });
  // Unlike activated and clicked, valueChanged is also sent when code sets the value. The
  // InternalScope around such code is what keeps Checks_Click from applying it.
  connect(Spinner_LineWidth, &QSpinBox::valueChanged, this, [this] { Checks_Click(Spinner_LineWidth); });
}

// The editor goes with the window's children after this destructor: its last signals must not reach the form.
TForm_Annot::~TForm_Annot() { RichViewEdit->blockSignals(true); }

// Accepting and rejecting a QDialog both end here, so the current page is remembered however the
// form is closed.
void TForm_Annot::done(int r) {
  LastAnnotPage() = PageControl->currentIndex();
  TForm_HelpBase::done(r);
}

bool TForm_Annot::eventFilter(QObject* aWatched, QEvent* aEvent) {
  const bool key = aEvent->type() == QEvent::KeyPress || aEvent->type() == QEvent::ShortcutOverride;
  if (aWatched != RichViewEdit || !key) return TForm_HelpBase::eventFilter(aWatched, aEvent);
  auto* k = static_cast<QKeyEvent*>(aEvent);
  // Joins modifiers and key into one sequence, so a shortcut matches only with exactly its
  // modifiers: Ctrl+Shift+B does not run bold.
  const QKeySequence pressed(k->modifiers() | k->key());
  // Only the keys listed here are taken over. Undo, cut, copy, paste and select all are left to
  // the editor, which handles them itself.
  for (QAction* a : {Action_RV_Bold, Action_RV_Italic, Action_RV_Underline, Action_RV_NormalFont, Action_Edit_Delete,
                     Action_RV_InsertCurve}) {
    if (a->shortcut() != pressed) continue;
    // The override is taken so that the key arrives as a key press, which runs the action once.
    aEvent->accept();
    if (aEvent->type() == QEvent::KeyPress) a->trigger();
    // The key is consumed even when the action is disabled, in which case trigger() does nothing
    // and the editor does not see the key either.
    return true;
  }
  return TForm_HelpBase::eventFilter(aWatched, aEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

void TForm_Annot::Set_Param(const std::vector<TGraphAnnot*>& aAnnots) {
  if (aAnnots.empty()) throw EMTSystem(kAnnotFormEmptyListError);
  FAnnots = aAnnots;
  FIsSingleAnnot = FAnnots.size() == 1;
  TRect rect;
  // Opens the form at the lower right corner of the annotations' common rectangle, converted from
  // graph to screen coordinates.
  if (FGraph != nullptr && Get_SelectedAnnotsRect(FAnnots, rect)) {
    Place_FormAt(FGraph->mapToGlobal(QPoint(rect.Right, rect.Bottom)), this, false);
  }
  Group_Sizing->setVisible(!FIsSingleAnnot);
  Setup_StyleCombo();
  int32_t page = LastAnnotPage();
  if (FIsSingleAnnot) {
    // The text has to be in the editor before SingleAnnot_ToControls, which formats the document
    // and reads the style at the cursor.
    FAnnots[0]->AnnotParam().RichView_GetRTF(RichViewEdit->rtDocument());
    SingleAnnot_ToControls();
    Label_MultiAnnots->clear();
  } else {
    // The tab is hidden, not removed, so the other tabs keep their indexes and the tab constants
    // stay valid.
    PageControl->setTabVisible(kTabText, false);
    MultiAnnots_ToControls();
    // A remembered Text page cannot be shown for several annotations and becomes the Format page.
    page = std::max<int32_t>(page, kTabFormat);
  }
  PageControl->setCurrentIndex(std::clamp<int32_t>(page, 0, PageControl->count() - 1));
  Update_EnabledStates();
  ActionList_RichEditor_Update();
}

void TForm_Annot::Setup_StyleCombo() {
  TStyleManager* manager = GlobalStyleManager();
  if (manager == nullptr) return;
  const xad::InternalScope internal(FIsInternal);
  manager->StylesToCombo(TGraphStyleTypes::gst_Annot, true, *Combo_Style);
  const std::string& first = FAnnots[0]->AnnotParam().FStylename;
  // The first name is the reference; one annotation with another name is enough for the mixed
  // state.
  FStyleMixed = false;
  for (const TGraphAnnot* a : FAnnots) {
    if (!xad::SameName(a->AnnotParam().FStylename, first)) FStyleMixed = true;
  }
  if (FStyleMixed) {
    // No entry is selected in the mixed state. Apply_MultiAnnots reads this together with
    // FStyleMixed and leaves the style names as they are.
    Combo_Style->setCurrentIndex(-1);
    return;
  }
  // An empty name selects entry 0. A name that is not in the list makes findText return -1, which
  // the next line also turns into entry 0. The search ignores case, as SameName does.
  int32_t index = first.empty() ? 0 : Combo_Style->findText(QString::fromStdString(first), Qt::MatchFixedString);
  Combo_Style->setCurrentIndex(std::max<int32_t>(index, 0));
}

void TForm_Annot::Select_FontMag(int32_t aSize) {
  int32_t selected = -1;
  bool found = false;
  for (int32_t i = 0; i < Combo_FontMag->count() && !found; ++i) {
    int32_t entry = 0;
    xad::ToInteger(Combo_FontMag->itemText(i), entry);
    if (entry >= aSize) {
      // Without an exact match the next lower entry is taken: for 130 the loop stops at 150 (index
      // 6) and selects index 5, which is 120. A size of 5 stops at index 0 and gives -1, which
      // empties the field; a size above the last entry falls back to 100.
      selected = entry == aSize ? i : i - 1;
      found = true;
    }
  }
  if (!found) selected = Combo_FontMag->findText(QStringLiteral("100"));
  Combo_FontMag->setCurrentIndex(selected);
  if (selected < 0) Combo_FontMag->setEditText(QString());
}

// Writes a complete set of parameters into the controls and drops the mixed marks of the check box
// and the spin box. Setting controls sends signals, so callers hold an InternalScope around the
// call.
void TForm_Annot::Params_ToControls(const TAnnotParamClass& P) {
  // An annotation without a font name shows the font of the graph, if there is a graph.
  Combo_Font->SetFontName(P.FTextFontName.empty() && FGraph != nullptr ? FGraph->Get_FontName() : P.FTextFontName);
  Radio_VAlign->SetItemIndex(static_cast<int32_t>(P.FTextVAlign));
  Radio_HAlign->SetItemIndex(static_cast<int32_t>(P.FTextHAlign));
  CharacterSelector->SetChars(Get_SymbolSelectorChars());
  // Reads the name back from Combo_Font, which therefore has to be set before.
  CharacterSelector->SetFontName(Combo_Font->FontName());
  Check_IndivFont->setTristate(false);
  Check_IndivFont->setChecked(P.FTextIndivFont);
  Select_FontMag(P.FTextSize);
  Radio_FrameColor->SetItemIndex(static_cast<int32_t>(P.FFrameColorType));
  Radio_FrameStyle->SetItemIndex(static_cast<int32_t>(P.FFrameStyleType));
  ColorEdit_Frame->SetColor(P.FFrameColor);
  // The bound goes back to 0 before the value is set, so -1 is no longer accepted after a mixed
  // state.
  Spinner_LineWidth->setMinimum(0);
  Spinner_LineWidth->setValue(P.FFrameWidth);
  Radio_BkGroundColor->SetItemIndex(static_cast<int32_t>(P.FBkGroundType));
  ColorEdit_BkGround->SetColor(P.FBkColor);
}

void TForm_Annot::SingleAnnot_ToControls() {
  const TAnnotParamClass& P = FAnnots[0]->AnnotParam();
  // The editor is formatted with the annotation's own parameters first, so that the check marks
  // updated below reflect the formatted text.
  P.RichView_FormatText(RichViewEdit->rtDocument(), FGraph, true, false);
  RichViewEdit->formatDocument();
  Update_StyleChecks();
  const xad::InternalScope internal(FIsInternal);
  Params_ToControls(P);
}

void TForm_Annot::MultiAnnots_ToControls() {
  const xad::InternalScope internal(FIsInternal);
  const TAnnotParamClass& F = FAnnots[0]->AnnotParam();
  Params_ToControls(F);
  // Comparing with the first annotation is enough: if none differs from it, they are all equal. A
  // mark once set is not taken back by later annotations.
  for (size_t i = 1; i < FAnnots.size(); ++i) {
    const TAnnotParamClass& P = FAnnots[i]->AnnotParam();
    if (P.FTextIndivFont != F.FTextIndivFont) {
      Check_IndivFont->setTristate(true);
      // The partial state stands for "differs"; Apply_MultiAnnots skips the font fields while it
      // lasts.
      Check_IndivFont->setCheckState(Qt::PartiallyChecked);
    }
    // An empty name marks differing fonts and is not written back by Apply_MultiAnnots.
    if (P.FTextFontName != F.FTextFontName) Combo_Font->SetFontName("");
    if (P.FTextHAlign != F.FTextHAlign) xad::Set_Ambiguous(*Radio_HAlign);
    if (P.FTextVAlign != F.FTextVAlign) xad::Set_Ambiguous(*Radio_VAlign);
    if (P.FBkGroundType != F.FBkGroundType) xad::Set_Ambiguous(*Radio_BkGroundColor);
    if (P.FFrameColorType != F.FFrameColorType) xad::Set_Ambiguous(*Radio_FrameColor);
    if (P.FFrameStyleType != F.FFrameStyleType) xad::Set_Ambiguous(*Radio_FrameStyle);
    if (P.FTextSize != F.FTextSize) {
      Combo_FontMag->setCurrentIndex(-1);
      Combo_FontMag->setEditText(QString());
    }
    if (P.FBkColor != F.FBkColor) ColorEdit_BkGround->SetAmbiguous(true);
    if (P.FFrameColor != F.FFrameColor) ColorEdit_Frame->SetAmbiguous(true);
    if (P.FFrameWidth != F.FFrameWidth) {
      // The bound has to be lowered first, or the spin box would clamp -1 to 0 and the mixed width
      // would look like a real one.
      Spinner_LineWidth->setMinimum(-1);
      Spinner_LineWidth->setValue(-1);
    }
  }
}

// Withdraws the mixed marks from those controls that now hold a definite value; a control still
// showing its mark keeps it. It follows Apply and the choice of a style.
void TForm_Annot::Clear_Ambiguity() {
  const xad::InternalScope internal(FIsInternal);
  if (Combo_Style->currentIndex() >= 0) FStyleMixed = false;
  if (Check_IndivFont->checkState() != Qt::PartiallyChecked) Check_IndivFont->setTristate(false);
  for (RadioGroup* r : {Radio_VAlign, Radio_HAlign, Radio_BkGroundColor, Radio_FrameColor, Radio_FrameStyle}) {
    xad::Clear_Ambiguous(*r);
  }
  // Raising the bound while the value is -1 would move it to 0 and turn a mixed width into a
  // definite one, hence the test.
  if (Spinner_LineWidth->value() >= 0) Spinner_LineWidth->setMinimum(0);
}

void TForm_Annot::Update_EnabledStates() {
  const auto frameType = Radio_FrameColor->ItemIndex();
  // The index of the "Ambiguous" item equals none of the enum values. With mixed frame colours the
  // width and the style therefore stay enabled, while the colour button is disabled.
  const bool transparent = frameType == static_cast<int32_t>(TGraphAnnotColorTypes::gab_Transparent);
  Combo_Font->setEnabled(Check_IndivFont->checkState() == Qt::Checked);
  Spinner_LineWidth->setEnabled(!transparent);
  Radio_FrameStyle->setEnabled(!transparent);
  ColorEdit_Frame->setEnabled(frameType == static_cast<int32_t>(TGraphAnnotColorTypes::gab_Individual));
  ColorEdit_BkGround->setEnabled(Radio_BkGroundColor->ItemIndex() ==
                                 static_cast<int32_t>(TGraphAnnotColorTypes::gab_Individual));
}

void TForm_Annot::Update_StyleChecks() {
  const xad::InternalScope internal(FIsInternal);
  const platform::RtTextStyle& t = RichViewEdit->rtDocument().styles().textStyle(RichViewEdit->currentTextStyle());
  // setChecked does not send triggered, so showing the style at the cursor does not convert the
  // text.
  Action_RV_Bold->setChecked(t.bold);
  Action_RV_Italic->setChecked(t.italic);
  Action_RV_Underline->setChecked(t.underline);
}

// ---------------------------------------------------------------------------------------------------------------
// Editor

void TForm_Annot::CharacterSelector_Select(char16_t aChar) {
  platform::RtDocument& doc = RichViewEdit->rtDocument();
  // The current style is put back after the insertion, so that typing goes on in the font used
  // before the symbol.
  const int32_t previous = RichViewEdit->currentTextStyle();
  // A working copy: a style added to it reaches the document through setStyles.
  platform::RtStyleSheet sheet = doc.styles();
  platform::RtTextStyle t = sheet.textStyle(previous);
  if (!CharacterSelector->FontName().empty()) t.face = CharacterSelector->FontName();
  t.charset = platform::kRtCharsetDefault;
  int32_t index = -1;
  // A style that already looks the same is reused, so repeated symbols do not add a new style each
  // time.
  for (size_t i = 0; i < sheet.textStyles.size() && index < 0; ++i) {
    if (sheet.textStyles[i].looksLike(t)) index = static_cast<int32_t>(i);
  }
  if (index < 0) {
    t.name = "Symbol";
    t.standard = false;
    index = sheet.findOrAddTextStyle(t);
    // The sheet has to be installed before its new index is made the current style.
    doc.setStyles(sheet);
  }
  RichViewEdit->setCurrentTextStyle(index);
  RichViewEdit->insertStringTag(QString(QChar(aChar)).toStdString(), "");
  RichViewEdit->setCurrentTextStyle(previous);
  RichViewEdit->setFocus();
}

void TForm_Annot::Insert_CurveLegends() {
  if (FAnnotCurves == nullptr || !Action_RV_InsertCurve->isEnabled()) return;
  // Next to the editor: 30 pixels below its top-left corner.
  Place_FormNextToControl(RichViewEdit, FAnnotCurves, 0);
  // The chooser runs modally, and anything but OK leaves the text as it was.
  if (FAnnotCurves->exec() != QDialog::Accepted) return;
  std::vector<TCurveDataGraph*> chosen;
  bool withText = false;
  FAnnotCurves->Get_Param(chosen, withText);
  for (TCurveDataGraph* c : chosen) {
    // The symbols go in one after another in the order of the chooser's list. They refer to the
    // curve by its ID, and without legend text an empty string is passed.
    RichViewEdit_InsertCurveSymbol(*RichViewEdit, c->ID(), withText ? c->GetLegendStr() : std::string());
  }
  RichViewEdit->setFocus();
}

void TForm_Annot::ActionList_RichEditor_Update() {
  const bool selection = RichViewEdit->textCursor().hasSelection();
  Action_Edit_Undo->setEnabled(RichViewEdit->document()->isUndoAvailable());
  Action_Edit_Cut->setEnabled(selection);
  Action_Edit_Copy->setEnabled(selection);
  Action_Edit_Delete->setEnabled(selection);
  Action_Edit_Paste->setEnabled(RichViewEdit->canPaste());
}

// Applies one attribute to the selection, or to the style for further typing when nothing is
// selected. The other attributes of each text item are kept, because the new style is derived from
// the item's own.
void TForm_Annot::Convert_Selection(int32_t aUserData, TColor aColor) {
  platform::RtDocument& doc = RichViewEdit->rtDocument();
  // Returns the number of a style equal to aStyleNo except for the one attribute, adding it to the
  // document's styles when needed.
  const auto convert = [&](int32_t aStyleNo) {
    platform::RtStyleSheet sheet = doc.styles();
    platform::RtTextStyle t = sheet.textStyle(aStyleNo);
    switch (aUserData) {
      case 1:
        t.bold = Action_RV_Bold->isChecked();
        break;
      case 2:
        t.italic = Action_RV_Italic->isChecked();
        break;
      case 3:
        t.underline = Action_RV_Underline->isChecked();
        break;
      default:
        t.color = aColor;
        break;
    }
    t.standard = false;
    const size_t before = sheet.textStyles.size();
    const int32_t index = sheet.findOrAddTextStyle(t);
    // The sheet is a copy and is handed back only if it has grown; when a matching style was found
    // the document needs no change.
    if (sheet.textStyles.size() != before) doc.setStyles(sheet);
    return index;
  };
  const auto [start, end] = RichViewEdit->selectionBounds();
  if (start == end) {
    RichViewEdit->setCurrentTextStyle(convert(RichViewEdit->currentTextStyle()));
    return;
  }
  std::vector<platform::RtItemSpan> covered;
  for (const platform::RtItemSpan& item : doc.items()) {
    // Takes the text items that overlap the selection: for 5..10 the items 0..7 and 7..12 both
    // qualify and are later cut to 5..7 and 7..10. An item that merely touches a bound is left
    // out, as are items of other kinds.
    if (item.start < end && item.end > start && item.kind == platform::RtItemKind::Text) covered.push_back(item);
  }
  // The edit block groups the item changes into a single undo step.
  doc.beginEditBlock();
  int32_t growth = 0;
  // Runs from the last item to the first: a change may lengthen the text, and going backwards the
  // positions of the items still to come stay valid.
  for (auto it = covered.rbegin(); it != covered.rend(); ++it) {
    // Only the selected part of an item changes: its ends split off first.
    platform::RtItemSpan part = *it;
    part.start = std::max(it->start, start);
    part.end = std::min(it->end, end);
    growth += doc.setItemFormat(part, convert(it->textStyle), it->tag);
  }
  doc.endEditBlock();
  // The end moves by the summed growth, so the same text is still selected and a second attribute
  // can be applied directly.
  RichViewEdit->setSelectionBounds(start, end + growth);
  RichViewEdit->formatDocument();
}

// ---------------------------------------------------------------------------------------------------------------
// Applying

int32_t TForm_Annot::Size_FromText() const {
  const QString text = Combo_FontMag->currentText().trimmed();
  if (text.isEmpty()) return -1;
  int32_t size = 0;
  return xad::ToInteger(text, size) ? size : 100;
}

// Copies the controls into P without asking for mixed marks, so it suits a single annotation,
// whose controls hold definite values. Several annotations go through Apply_MultiAnnots.
void TForm_Annot::Controls_ToParams(TAnnotParamClass& P) const {
  if (GlobalStyleManager() != nullptr) {
    const int32_t index = std::max(Combo_Style->currentIndex(), 0);
    if (index < Combo_Style->count() && Combo_Style->itemData(index).isValid()) {
      P.FStylename = Combo_Style->itemText(index).toStdString();
    }
  }
  P.FTextIndivFont = Check_IndivFont->isChecked();
  P.FTextFontName = Combo_Font->FontName();
  P.FTextVAlign = static_cast<TVertAlignTypes>(Radio_VAlign->ItemIndex());
  P.FTextHAlign = static_cast<THorizAlignTypes>(Radio_HAlign->ItemIndex());
  const int32_t size = Size_FromText();
  // A single annotation needs some size, so an empty field becomes 100 here, where
  // Apply_MultiAnnots would keep the old size.
  P.FTextSize = size < 0 ? 100 : size;
  P.FFrameWidth = Spinner_LineWidth->value();
  P.FFrameColorType = static_cast<TGraphAnnotColorTypes>(Radio_FrameColor->ItemIndex());
  P.FFrameStyleType = static_cast<TRectStyleTypes>(Radio_FrameStyle->ItemIndex());
  P.FFrameColor = ColorEdit_Frame->Color();
  P.FBkColor = ColorEdit_BkGround->Color();
  P.FBkGroundType = static_cast<TGraphAnnotColorTypes>(Radio_BkGroundColor->ItemIndex());
}

void TForm_Annot::Apply_SingleAnnot() {
  TGraphAnnot& a = *FAnnots[0];
  TAnnotParamClass P;
  // Starting from a copy of the present parameters keeps those fields for which the form has no
  // control.
  P.Assign(a.AnnotParam());
  P.RichView_SetRTF(RichViewEdit->rtDocument());
  Controls_ToParams(P);
  a.Set_Param(P);
  // The editor is formatted again with the new parameters, so that it shows the annotation's
  // changed font and size.
  P.RichView_FormatText(RichViewEdit->rtDocument(), FGraph, true, false);
  RichViewEdit->formatDocument();
  Update_StyleChecks();
}

void TForm_Annot::Apply_MultiAnnots() {
  // A style name is handed out only after a definite choice. A chosen entry without style data
  // leaves stylename empty, which clears the name in the annotations.
  const bool giveStyle = GlobalStyleManager() != nullptr && !FStyleMixed && Combo_Style->currentIndex() >= 0;
  std::string stylename;
  if (giveStyle && Combo_Style->itemData(Combo_Style->currentIndex()).isValid()) {
    stylename = Combo_Style->currentText().toStdString();
  }
  // Read once before the loop, so all annotations get the same size; a negative result leaves
  // their sizes alone.
  const int32_t size = Size_FromText();
  for (TGraphAnnot* a : FAnnots) {
    TAnnotParamClass P;
    P.Assign(a->AnnotParam());
    if (giveStyle) P.FStylename = stylename;
    if (Check_IndivFont->checkState() != Qt::PartiallyChecked) {
      P.FTextIndivFont = Check_IndivFont->isChecked();
      // The font name is replaced only where an individual font is switched on and the combo box
      // holds a name; otherwise an annotation keeps its own.
      if (P.FTextIndivFont && !Combo_Font->FontName().empty()) P.FTextFontName = Combo_Font->FontName();
    }
    if (!xad::IsAmbiguous(*Radio_HAlign)) P.FTextHAlign = static_cast<THorizAlignTypes>(Radio_HAlign->ItemIndex());
    if (!xad::IsAmbiguous(*Radio_VAlign)) P.FTextVAlign = static_cast<TVertAlignTypes>(Radio_VAlign->ItemIndex());
    if (!xad::IsAmbiguous(*Radio_BkGroundColor)) {
      P.FBkGroundType = static_cast<TGraphAnnotColorTypes>(Radio_BkGroundColor->ItemIndex());
    }
    if (!xad::IsAmbiguous(*Radio_FrameColor)) {
      P.FFrameColorType = static_cast<TGraphAnnotColorTypes>(Radio_FrameColor->ItemIndex());
    }
    if (!xad::IsAmbiguous(*Radio_FrameStyle)) {
      P.FFrameStyleType = static_cast<TRectStyleTypes>(Radio_FrameStyle->ItemIndex());
    }
    if (size >= 0) P.FTextSize = size;
    if (Spinner_LineWidth->value() >= 0) P.FFrameWidth = Spinner_LineWidth->value();
    if (!ColorEdit_Frame->IsAmbiguous()) P.FFrameColor = ColorEdit_Frame->Color();
    if (!ColorEdit_BkGround->IsAmbiguous()) P.FBkColor = ColorEdit_BkGround->Color();
    a->Set_Param(P);
  }
  // The marks are cleared after the loop because the loop reads them to decide which fields to
  // skip.
  Clear_Ambiguity();
  Apply_SameSize();
}

void TForm_Annot::Apply_SameSize() {
  const bool sameW = Check_SameWidth->isChecked();
  const bool sameH = Check_SameHeight->isChecked();
  if (!sameW && !sameH) return;
  // Width and height are minimised separately: sizes 0.3 x 0.1 and 0.2 x 0.4 with both boxes
  // checked become 0.2 x 0.1, which neither annotation had before.
  T2DimRec smallest = FAnnots[0]->RelSize();
  for (const TGraphAnnot* a : FAnnots) {
    smallest.W = std::min(smallest.W, a->RelSize().W);
    smallest.H = std::min(smallest.H, a->RelSize().H);
  }
  for (TGraphAnnot* a : FAnnots) {
    T2DimRec s = a->RelSize();
    // A smallest value of 0 is not passed on, as it would collapse the other annotations.
    if (sameW && smallest.W > 0.0) s.W = smallest.W;
    if (sameH && smallest.H > 0.0) s.H = smallest.H;
    a->SetRelSize(s);
  }
}

void TForm_Annot::Update_Graph() {
  // The annotations are updated before the graph is laid out or painted, so that the graph draws
  // their new state.
  for (TGraphAnnot* a : FAnnots) a->Update_Annot();
  if (FGraph != nullptr) {
    // A changed frame style needs a new layout; the other settings get by with repainting. The
    // flag is reset below, so it counts for one update.
    if (FFrameTypeChanded) {
      FGraph->LayoutChanged();
    } else {
      FGraph->Paint_All(false, false);
      FGraph->update();
    }
    FGraph->Set_Modified();
  }
  FFrameTypeChanded = false;
}

void TForm_Annot::DialogButtons_ClickOk() {
  if (FIsSingleAnnot) {
    Apply_SingleAnnot();
  } else {
    Apply_MultiAnnots();
  }
  Update_Graph();
}

// Common handler for the Format and Box controls. The enabled states are refreshed even for
// changes made in code, whereas applying is reserved for user input on a single annotation;
// several annotations wait for the Apply button.
void TForm_Annot::Checks_Click(QObject* aSender) {
  FFrameTypeChanded = aSender == Radio_FrameStyle;
  Update_EnabledStates();
  if (FIsSingleAnnot && !FIsInternal) {
    Apply_SingleAnnot();
    Update_Graph();
  }
}

void TForm_Annot::Combo_Style_Change() {
  // The user's choice, "--- no style ---" included, ends the mixed state: Apply gives it to every annotation.
  if (!FIsInternal && Combo_Style->currentIndex() >= 0) FStyleMixed = false;
  // The annotation list is empty until Set_Param has run, and Apply_StyleChoice reads its first
  // element.
  if (!FIsInternal && !FAnnots.empty()) Apply_StyleChoice();
  Update_EnabledStates();
}

void TForm_Annot::Apply_StyleChoice() {
  TStyleManager* manager = GlobalStyleManager();
  if (manager == nullptr) return;
  const QVariant data = Combo_Style->currentData();
  if (!data.isValid()) return;
  // The entry's data holds a TGraphStyle_Base pointer as void*, so it has to be cast to that base
  // first; dynamic_cast then checks that it is an annotation style.
  auto* style = dynamic_cast<TGraphStyle_Annot*>(static_cast<TGraphStyle_Base*>(data.value<void*>()));
  if (style == nullptr) return;
  // The style gives the look; the annotation keeps its text and size.
  const TAnnotParamClass& own = FAnnots[0]->AnnotParam();
  TAnnotParamClass P;
  P.Assign(style->Annot());
  // Assign has overwritten everything with the style's values. The text in both forms and the size
  // are put back from the annotation, and the style's name is recorded.
  P.FText = own.FText;
  P.FTextRVFStream = own.FTextRVFStream;
  P.FRelSize = own.FRelSize;
  P.FStylename = style->FStylename;
  {
    const xad::InternalScope internal(FIsInternal);
    // The scope ends right after this call; the steps below run with the flag back at its former
    // value.
    Params_ToControls(P);
  }
  P.RichView_FormatText(RichViewEdit->rtDocument(), FGraph, true, false);
  Update_StyleChecks();
  Clear_Ambiguity();
  // A single annotation takes the style at once. With several, the controls now show the style's
  // values and Apply passes them on.
  if (FIsSingleAnnot) {
    Apply_SingleAnnot();
    Update_Graph();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The command

void Execute_AnnotForm(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots) {
  // Returning here keeps an empty list from reaching Set_Param, which throws on it.
  if (aAnnots.empty()) return;
  TForm_Annot form(&aGraph, &aGraph);
  form.Set_Param(aAnnots);
  // The result of the modal run is not needed: the form has written its changes to the annotations
  // itself by the time it closes.
  form.exec();
}

void Install_AnnotDialogs() {
  // The installed set is read, one entry replaced and the set put back, so dialogs registered
  // earlier for other commands stay in place.
  MarkerGraphDialogs dialogs = Get_MarkerGraphDialogs();
  dialogs.Execute_AnnotForm = [](TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots) {
    Execute_AnnotForm(aGraph, aAnnots);
  };
  Install_MarkerGraphDialogs(std::move(dialogs));
}

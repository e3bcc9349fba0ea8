/*
 * Builds the annotation style dialog and moves values between its controls and an annotation
 * style, with a live preview on the test graphs. The base class drives loading: it fills its
 * copies, then calls Load_FromStyle, Update_Enabling and Restore_Tabs. A change by the user runs
 * Checks_Click, which adjusts the enabling and posts a message to the form; event hands that to
 * Msg_StylePreview, and Update_TestGraph collects the controls through Store_ToStyle. FIsInternal
 * keeps loading from counting as a change by the user, while FPreviewPending and FPendingShow fold
 * several requests into one message.
 */
#include "XG_Style_Annot_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <memory>

#include "PrivateMessages.h"
#include "XG_GraphStyles.h"
#include "XG_Style_Widgets.h"
#include "XG_TestGraphWindow.h"

namespace xg_annot_form {

// One index for the whole process, shared by all instances of the dialog. It is static because
// Link_RememberedTab keeps a reference to it beyond the constructor.
int32_t& LastTab() {
  static int32_t tab = 0;
  return tab;
}

// Must stay in ascending order, since Select_FontMag stops at the first item that is not below the
// wanted value. It must also contain 100, the fallback looked up there by text.
constexpr int32_t kFontMags[] = {10, 20, 50, 75, 100, 120, 150, 200, 250, 300, 400, 500};
constexpr int32_t kMaxFrameWidth = 20;

// The item positions are cast to and from TGraphAnnotColorTypes, so their order has to follow that
// enumeration.
QStringList ColorTypeItems(const QString& aSame) {
  return {aSame, QStringLiteral("Individual color"), QStringLiteral("Transparent")};
}

// The whole text as a decimal integer, or aDefault.
int32_t ToIntegerOr(const QString& aText, int32_t aDefault) {
  const std::string text = aText.trimmed().toStdString();
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Requiring ptr to reach the end rejects trailing characters: " 75 " gives 75 after trimming,
  // while "75%", an empty text and a number too large for int32_t all give aDefault.
  if (text.empty() || ec != std::errc() || ptr != end) return aDefault;
  return value;
}

}  // namespace xg_annot_form

namespace af = xg_annot_form;

// The two styles passed to the base fix the kind of the form, because Set_Param creates later
// copies from the type of FStyle. Controls are filled and arranged before their signals are
// connected, so building the form posts no preview.
TForm_Style_Annot::TForm_Style_Annot(QWidget* aOwner)
    : TForm_Style_Dialog(QStringLiteral("Annotation"),
                         std::make_unique<TGraphStyle_Annot>(""),
                         std::make_unique<TGraphStyle_Annot>(""),
                         aOwner) {
  setWindowTitle(QStringLiteral("Annotation Style"));
  SetHelpContext(2100);
  resize(560, 430);
  // Load_FromStyle sets FIsInternal itself; the rest of Set_Param runs without it.
  FIsInternalOnLoad = false;

  // "Format"
  auto* tabFormat = new QWidget;
  auto* alignGroup = new QGroupBox(QStringLiteral("Alignments"), tabFormat);
  // As with the other radio groups, the item index is the enumeration value in Load_FromStyle and
  // Store_ToStyle; reordering the captions would change the meaning of stored styles.
  Radio_VAlign =
      new RadioGroup(QStringLiteral("Vertical"),
                     {QStringLiteral("Top"), QStringLiteral("Centered"), QStringLiteral("Bottom")}, 1, alignGroup);
  Radio_HAlign =
      new RadioGroup(QStringLiteral("Horizontal"),
                     {QStringLiteral("Left"), QStringLiteral("Centered"), QStringLiteral("Right")}, 1, alignGroup);
  auto* alignLayout = new QHBoxLayout(alignGroup);
  alignLayout->addWidget(Radio_VAlign);
  alignLayout->addWidget(Radio_HAlign);
  alignLayout->addStretch(1);

  auto* fontGroup = new QGroupBox(QStringLiteral("Font"), tabFormat);
  Combo_FontMag = new QComboBox(fontGroup);
  for (int32_t mag : af::kFontMags) Combo_FontMag->addItem(QString::number(mag));
  auto* magLabel = new QLabel(QStringLiteral("Size relative to graph font"), fontGroup);
  magLabel->setBuddy(Combo_FontMag);
  Check_IndivFont = new QCheckBox(QStringLiteral("Use individual font (otherwise of of graph)"), fontGroup);
  Combo_Font = new FontNameCombo(fontGroup);
  auto* fontLayout = new QGridLayout(fontGroup);
  fontLayout->addWidget(magLabel, 0, 0);
  fontLayout->addWidget(Combo_FontMag, 0, 1);
  fontLayout->addWidget(new QLabel(QStringLiteral("%"), fontGroup), 0, 2);
  fontLayout->addWidget(Check_IndivFont, 1, 0, 1, 4);
  fontLayout->addWidget(Combo_Font, 2, 0, 1, 3);
  fontLayout->setColumnStretch(3, 1);

  auto* formatLayout = new QVBoxLayout(tabFormat);
  formatLayout->addWidget(alignGroup);
  formatLayout->addWidget(fontGroup);
  formatLayout->addStretch(1);

  // "Box"
  auto* tabBox = new QWidget;
  auto* bkGroup = new QGroupBox(QStringLiteral("Background"), tabBox);
  Radio_BkGroundColor =
      new RadioGroup(QString(), af::ColorTypeItems(QStringLiteral("Same color as graph area")), 1, bkGroup);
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
      new RadioGroup(QString(), af::ColorTypeItems(QStringLiteral("Same color as graph frame")), 1, frameGroup);
  ColorEdit_Frame = new ColorEditButton(frameGroup);
  auto* frameLabel = new QLabel(QStringLiteral("Frame color"), frameGroup);
  frameLabel->setBuddy(ColorEdit_Frame);
  Spinner_LineWidth = new QSpinBox(frameGroup);
  // The range also applies to loaded values: a stored width of 0 shows as 1 and one of 25 as 20,
  // and the next collect writes the shown number into the working copy.
  Spinner_LineWidth->setRange(1, af::kMaxFrameWidth);
  auto* widthLabel = new QLabel(QStringLiteral("Line width"), frameGroup);
  widthLabel->setBuddy(Spinner_LineWidth);
  Radio_FrameStyle = new RadioGroup(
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
  boxLayout->addWidget(bkGroup);
  boxLayout->addWidget(frameGroup);
  boxLayout->addStretch(1);

  Add_Tab(tabFormat, QStringLiteral("Format"));
  Add_Tab(tabBox, QStringLiteral("Box"));
  // Linked after both Add_Tab calls, because these select tab 0 and would otherwise overwrite the
  // index remembered from an earlier dialog.
  Link_RememberedTab(af::LastTab());

  // Every control of the two tabs previews; changes made by code run under FIsInternal.
  const auto click = [this] { Checks_Click(); };
  for (RadioGroup* r : {Radio_VAlign, Radio_HAlign, Radio_BkGroundColor, Radio_FrameColor, Radio_FrameStyle})
    r->OnClick = click;
  // The activated and clicked signals come from user action alone, but editTextChanged and
  // valueChanged below also fire when code sets a value. Those are the ones that need the
  // FIsInternal test in Checks_Click.
  connect(Combo_FontMag, &QComboBox::activated, this, click);
  connect(Check_IndivFont, &QCheckBox::clicked, this, click);
  connect(Combo_Font, &QComboBox::activated, this, click);
  connect(Combo_Font, &QComboBox::editTextChanged, this, click);
  connect(ColorEdit_BkGround, &ColorEditButton::Changed, this, click);
  connect(ColorEdit_Frame, &ColorEditButton::Changed, this, click);
  connect(Spinner_LineWidth, &QSpinBox::valueChanged, this, click);

  Button_ShowGraph = new QPushButton(QStringLiteral("Show"), this);
  // Without this the button would become the default one on receiving focus, and Enter would show
  // the graph instead of pressing OK.
  Button_ShowGraph->setAutoDefault(false);
  Label_ShowGraph = new QLabel(QStringLiteral("Show &graph"), this);
  Label_ShowGraph->setBuddy(Button_ShowGraph);
  connect(Button_ShowGraph, &QPushButton::clicked, this, [this] { Button_ShowGraph_Click(); });
  ButtonRow()->addSpacing(16);
  ButtonRow()->addWidget(Button_ShowGraph);
  ButtonRow()->addWidget(Label_ShowGraph);
}

// Takes effect at the next Restore_Tabs; a dialog already open stays on its current tab.
void TForm_Style_Annot::Forget_LastTab() { af::LastTab() = 0; }

// The cast relies on FStyle holding an annotation style: the constructor creates one, and
// Set_Param replaces it with one of the same StyleType.
const TGraphStyle_Annot& TForm_Style_Annot::Working() const { return static_cast<const TGraphStyle_Annot&>(*FStyle); }

// ---------------------------------------------------------------------------------------------------------------
// Loading and collecting

void TForm_Style_Annot::Select_FontMag(int32_t aPercent) {
  int32_t selected = -1;
  bool found = false;
  for (int32_t i = 0; i < Combo_FontMag->count() && !found; ++i) {
    const int32_t item = af::ToIntegerOr(Combo_FontMag->itemText(i), 0);
    if (item == aPercent) {
      selected = i;
      found = true;
    } else if (item > aPercent) {
      // The items ascend, so the one before is the largest below aPercent: 110 stops at 120 and
      // selects 100. For 5 the first item is already larger and the index becomes -1, which clears
      // the selection.
      selected = i - 1;
      found = true;
    }
  }
  // Reached when aPercent is above the last item, for example 600.
  if (!found) selected = Combo_FontMag->findText(QStringLiteral("100"));
  Combo_FontMag->setCurrentIndex(selected);
}

void TForm_Style_Annot::Load_FromStyle(bool aFromAncestor) {
  // Held until the last control is set, so neither opening the dialog nor a reset to the ancestor
  // posts a preview through these setters.
  const InternalScope internal(FIsInternal);
  const TAnnotParamClass& a = static_cast<const TGraphStyle_Annot&>(Source(aFromAncestor)).Annot();
  Combo_Font->SetFontName(a.FTextFontName);
  Radio_VAlign->SetItemIndex(static_cast<int32_t>(a.FTextVAlign));
  Radio_HAlign->SetItemIndex(static_cast<int32_t>(a.FTextHAlign));
  Check_IndivFont->setChecked(a.FTextIndivFont);
  Select_FontMag(a.FTextSize);
  Radio_FrameColor->SetItemIndex(static_cast<int32_t>(a.FFrameColorType));
  Radio_FrameStyle->SetItemIndex(static_cast<int32_t>(a.FFrameStyleType));
  ColorEdit_Frame->SetColor(a.FFrameColor);
  Spinner_LineWidth->setValue(a.FFrameWidth);
  ColorEdit_BkGround->SetColor(a.FBkColor);
  Radio_BkGroundColor->SetItemIndex(static_cast<int32_t>(a.FBkGroundType));
}

void TForm_Style_Annot::Update_Enabling() {
  const auto individual = static_cast<int32_t>(TGraphAnnotColorTypes::gab_Individual);
  const auto transparent = static_cast<int32_t>(TGraphAnnotColorTypes::gab_Transparent);
  Combo_Font->setEnabled(Check_IndivFont->isChecked());
  // With the graph's own frame color the width and shape stay editable and only the color button
  // is disabled; with a transparent frame all three are. Disabled controls keep their values, and
  // Store_ToStyle still writes them.
  const bool framed = Radio_FrameColor->ItemIndex() != transparent;
  Spinner_LineWidth->setEnabled(framed);
  Radio_FrameStyle->setEnabled(framed);
  ColorEdit_Frame->setEnabled(Radio_FrameColor->ItemIndex() == individual);
  ColorEdit_BkGround->setEnabled(Radio_BkGroundColor->ItemIndex() == individual);
}

void TForm_Style_Annot::Store_ToStyle(TGraphStyle_Base& aStyle) {
  TAnnotParamClass& a = static_cast<TGraphStyle_Annot&>(aStyle).Annot();
  a.FTextIndivFont = Check_IndivFont->isChecked();
  // The name shown, also while the list is disabled.
  a.FTextFontName = Combo_Font->FontName();
  // A group without a selection has a negative index, which is no valid enumeration value. The
  // field then keeps what the working copy already holds; the same test guards the other groups.
  if (Radio_HAlign->ItemIndex() >= 0) a.FTextHAlign = static_cast<THorizAlignTypes>(Radio_HAlign->ItemIndex());
  if (Radio_VAlign->ItemIndex() >= 0) a.FTextVAlign = static_cast<TVertAlignTypes>(Radio_VAlign->ItemIndex());
  // A cleared selection has an empty text and is stored as 100. A size between two items is stored
  // as the item shown, so a loaded 110 becomes 100 with the first collect.
  a.FTextSize = af::ToIntegerOr(Combo_FontMag->currentText(), 100);
  if (Radio_FrameColor->ItemIndex() >= 0)
    a.FFrameColorType = static_cast<TGraphAnnotColorTypes>(Radio_FrameColor->ItemIndex());
  if (Radio_FrameStyle->ItemIndex() >= 0)
    a.FFrameStyleType = static_cast<TRectStyleTypes>(Radio_FrameStyle->ItemIndex());
  a.FFrameWidth = Spinner_LineWidth->value();
  a.FFrameColor = ColorEdit_Frame->Color();
  a.FBkColor = ColorEdit_BkGround->Color();
  if (Radio_BkGroundColor->ItemIndex() >= 0)
    a.FBkGroundType = static_cast<TGraphAnnotColorTypes>(Radio_BkGroundColor->ItemIndex());
}

// The clamp keeps the remembered index within the existing tabs. If the selection changes here,
// the linked signal writes the clamped index back.
void TForm_Style_Annot::Restore_Tabs() { PageControl->setCurrentIndex(Clamp_TabIndex(PageControl, af::LastTab())); }

// ---------------------------------------------------------------------------------------------------------------
// Preview

void TForm_Style_Annot::Checks_Click() {
  // Values set by Load_FromStyle arrive here too. Without this return, loading would post a
  // preview, and its collect would set Modified on a style nobody has edited.
  if (FIsInternal) return;
  Update_Enabling();
  Post_Preview(false);
}

void TForm_Style_Annot::Button_ShowGraph_Click() { Post_Preview(true); }

void TForm_Style_Annot::Post_Preview(bool aShowWindow) {
  // One control may report one click through several signals (a list choice also changes the edit text): while
  // a preview is pending, a further request only adds its wish to show the window.
  FPendingShow = FPendingShow || aShowWindow;
  if (FPreviewPending) return;
  FPreviewPending = true;
  // The wParam carries the wish of the first request only; later ones reach the handler through
  // FPendingShow.
  platform::Post_PrivateMessage(this, platform::kMsgRefreshTestGraph, aShowWindow ? 1 : 0, 0);
}

bool TForm_Style_Annot::event(QEvent* event) {
  if (platform::PrivateMessageEvent* msg = platform::AsPrivateMessage(event)) {
    if (msg->Msg() == platform::kMsgRefreshTestGraph) {
      Msg_StylePreview(msg->WParam());
      // Reports the message as handled to whoever reads its result; other messages and events go
      // on to the base class.
      msg->SetResult(1);
      return true;
    }
  }
  return TForm_Style_Dialog::event(event);
}

void TForm_Style_Annot::Msg_StylePreview(std::intptr_t aWParam) {
  // Either source is enough. If a spinner change posts wParam 0 and "Show" is clicked before
  // delivery, the one message still opens the window because FPendingShow is set.
  const bool show = aWParam == 1 || FPendingShow;
  // Both flags are cleared before the work starts, so a change made during it can post a new
  // message and an exception cannot leave previews blocked.
  FPreviewPending = false;
  FPendingShow = false;
  if (show) Show_TestGraphForm();
  Update_TestGraph();
}

void TForm_Style_Annot::Update_TestGraph() {
  if (!Can_Close()) return;
  try {
    // The preview carries the name "TestGraph" and the dialog's values.
    auto preview = std::make_unique<TGraphStyle_Annot>("TestGraph");
    // Keeping the administrative fields preserves the name given above. The call also updates
    // FStyle and sets Modified, but the caller's own style stays unchanged until Get_Param.
    Collect(preview.get(), true);
    // The preview style is destroyed at the end of this block, so the pointer is valid only during
    // the call.
    TestGraphForm_AssignStyle(preview.get());
  } catch (...) {
    // A failed preview never disturbs the editing: the test graphs keep their previous style.
  }
}

/*
 * Implements the frame shared by the style dialogs: a tab control with an information memo, a
 * reset button and the OK, Cancel and Help row. Set_Param copies the caller's style and its
 * ancestor into the form and then has the derived class load its controls through virtual methods.
 * Edits travel back through Collect, which stores the controls in FStyle and copies that to a
 * target. A reset reloads only the controls, so FStyle keeps its values until the next collect.
 */
#include "XG_Style_DialogBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "W_Procs_Window.h"
#include "XG_GraphStyles.h"

namespace xg_style_dialog {

// A plain-text memo with a left margin of 8 pixels in front of its text.
class InfoMemo final : public QPlainTextEdit {
 public:
  // A subclass is needed because setViewportMargins is protected in Qt.
  explicit InfoMemo(QWidget* parent) : QPlainTextEdit(parent) { setViewportMargins(8, 0, 0, 0); }
};

}  // namespace xg_style_dialog

int32_t Clamp_TabIndex(const QTabWidget* aTabs, int32_t aIndex) {
  // An empty tab control has to be handled first, since std::clamp needs an upper bound not below
  // the lower one. With three tabs, 5 gives 2 and -1 gives 0.
  if (aTabs == nullptr || aTabs->count() <= 0) return 0;
  return std::clamp(aIndex, 0, aTabs->count() - 1);
}

// Both styles must be non-null, as Set_Param asks FStyle for its type. The pure virtual methods
// are not called here, because the derived part does not exist yet.
TForm_Style_Dialog::TForm_Style_Dialog(const QString& aKindCaption,
                                       std::unique_ptr<TGraphStyle_Base> aStyle,
                                       std::unique_ptr<TGraphStyle_Base> aAncestor,
                                       QWidget* aOwner)
    : TForm_Style_Base(aOwner),
      FStyle(std::move(aStyle)),
      FStyleAncestor(std::move(aAncestor)),
      FKindCaption(aKindCaption) {
  PageControl = new QTabWidget(this);
  Tab_Info = new QWidget(PageControl);
  Memo_Info = new xg_style_dialog::InfoMemo(Tab_Info);
  Memo_Info->setReadOnly(true);
  Memo_Info->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* infoLayout = new QVBoxLayout(Tab_Info);
  infoLayout->addWidget(Memo_Info);
  // Added first, so that Add_Tab can use its position as the insertion point.
  PageControl->addTab(Tab_Info, QStringLiteral("Info"));

  Button_Ancestor = new QPushButton(QStringLiteral("Reset"), this);
  Button_Ancestor->setAutoDefault(false);
  Label_Ancestor = new QLabel(QStringLiteral("Reset to ancestor"), this);
  Label_Ancestor->setTextFormat(Qt::PlainText);
  Label_Ancestor->setBuddy(Button_Ancestor);
  connect(Button_Ancestor, &QPushButton::clicked, this, [this] { Button_Ancestor_Click(); });

  Button_OK = new QPushButton(QStringLiteral("&OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Help = new QPushButton(QStringLiteral("Help"), this);
  // Keeps Enter on OK, whichever button has the focus.
  for (QPushButton* b : {Button_OK, Button_Cancel, Button_Help}) b->setAutoDefault(false);
  Button_OK->setDefault(true);
  connect(Button_OK, &QPushButton::clicked, this, [this] { DialogButtons_ClickOk(); });
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [this] { DialogButtons_ClickHelp(); });

  FButtonRow = new QHBoxLayout;
  FButtonRow->addWidget(Button_Ancestor);
  FButtonRow->addWidget(Label_Ancestor);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(FButtonRow);
  bottom->addStretch(1);
  bottom->addWidget(Button_OK);
  bottom->addWidget(Button_Cancel);
  bottom->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(bottom);
}

// Defined here because destroying the unique_ptr members needs the complete TGraphStyle_Base,
// which the header only declares.
TForm_Style_Dialog::~TForm_Style_Dialog() = default;

void TForm_Style_Dialog::Add_Tab(QWidget* aTab, const QString& aCaption) {
  aTab->setParent(PageControl);
  // Inserting at the position of "Info" keeps it last and leaves the other tabs in the order of
  // the calls.
  PageControl->insertTab(PageControl->indexOf(Tab_Info), aTab, aCaption);
  // Qt keeps the current page when a tab is inserted before it, so without this the dialog would
  // stay on "Info".
  PageControl->setCurrentIndex(0);
}

void TForm_Style_Dialog::Link_RememberedTab(int32_t& aIndex) {
  // The reference is captured, so aIndex must outlive the form. An index of -1 means that no tab
  // is left and is not remembered.
  connect(PageControl, &QTabWidget::currentChanged, this, [&aIndex](int t) {
    if (t >= 0) aIndex = t;
  });
}

// ---------------------------------------------------------------------------------------------------------------
// Loading and collecting

void TForm_Style_Dialog::Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew) {
  // Copy first into scratch styles, so a style of the wrong class changes nothing.
  auto style = Create_GraphStyle(FStyle->StyleType(), "", nullptr);
  if (aStyle != nullptr) style->Assign(*aStyle, false);
  auto ancestor = Create_GraphStyle(FStyle->StyleType(), "", nullptr);
  // An ancestor without a name counts as none, and its copy then keeps the default values.
  const bool hasAncestor = aStyleAncestor != nullptr && !aStyleAncestor->FStylename.empty();
  if (hasAncestor) ancestor->Assign(*aStyleAncestor, false);

  TForm_Style_Base::Set_Param(aStyle, aStyleAncestor, aIsNew);
  FStyle = std::move(style);
  FStyleAncestor = std::move(ancestor);
  {
    bool unused = false;
    // The scope needs some flag to set, so a form that guards its own loading gets a dummy and
    // FIsInternal stays as it was.
    const InternalScope internal(FIsInternalOnLoad ? FIsInternal : unused);
    Fill_InfoMemo();
    Button_Ancestor->setEnabled(FHasAncestor);
    Label_Ancestor->setEnabled(FHasAncestor);
    Load_Setup();
    Load_FromStyle(false);
    Update_Enabling();
    Restore_Tabs();
    Update_Caption();
  }
  // Comes last, so that anything the loading triggers cannot leave the style marked as modified.
  Modified = false;
}

const TGraphStyle_Base& TForm_Style_Dialog::Source(bool aFromAncestor) const {
  // Without an ancestor the request falls back to the edited style, so a caller gets usable values
  // in both cases.
  return aFromAncestor && FHasAncestor ? *FStyleAncestor : *FStyle;
}

void TForm_Style_Dialog::Collect(TGraphStyle_Base* aTarget, bool aKeepAdmin) {
  Modified = true;
  // Goes through FStyle instead of writing to the target directly, so fields that have no control
  // keep the values copied in Set_Param. A null target updates only the working copy.
  Store_ToStyle(*FStyle);
  if (aTarget != nullptr) aTarget->Assign(*FStyle, aKeepAdmin);
}

// Passing false copies the administrative fields as well.
void TForm_Style_Dialog::Get_Param(TGraphStyle_Base* aStyle) { Collect(aStyle, false); }

void TForm_Style_Dialog::Update_Caption() {
  std::string caption = Format_Message("%s style [%s]", {FKindCaption.toStdString(), FStyle->FStylename});
  if (FIsNew) caption += " (new)";
  setWindowTitle(QString::fromStdString(caption));
}

void TForm_Style_Dialog::Fill_InfoMemo() {
  QStringList lines;
  // The number of lines varies: a new style with an ancestor gets four, an existing one without an
  // ancestor gets two.
  if (FIsNew) lines << QStringLiteral("--- New ---");
  lines << QString::fromStdString(Format_Message("%s style: %s", {FKindCaption.toStdString(), FStyle->FStylename}));
  lines << QString::fromStdString(
      Format_Message("Based on style:   %s", {FHasAncestor ? FStyleAncestor->FStylename : std::string("(none)")}));
  if (FHasAncestor) lines << QString::fromStdString(Format_Message("Ancestor path:    %s", {FStyle->FNodePath}));
  Memo_Info->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TForm_Style_Dialog::InfoLines() const {
  return Memo_Info->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons

void TForm_Style_Dialog::Button_Ancestor_Click() {
  // The button is disabled in this case, but the method is public and can be called directly.
  if (!FHasAncestor) return;
  if (!Confirm_OkCancel(kResetQuestion)) return;
  {
    const InternalScope internal(FIsInternal);
    Load_FromStyle(true);
    // The enabling follows the loaded values in every form.
    Update_Enabling();
  }
  // Set even when the ancestor's values equal those shown before, as nothing is compared.
  Modified = true;
}

void TForm_Style_Dialog::DialogButtons_ClickOk() {
  // Clears an earlier result before the check. If Can_Close refuses, the dialog stays open with
  // result 0 and Show_Error reports the reason; accept itself collects nothing, so the caller
  // still has to call Get_Param.
  setResult(0);
  if (Can_Close()) {
    accept();
    return;
  }
  Show_Error();
}

void TForm_Style_Dialog::DialogButtons_ClickHelp() { ShowHelp(); }

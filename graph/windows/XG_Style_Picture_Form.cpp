/*
 * Fills the controls of the picture settings page from a picture style record and writes them back
 * to one. The constructor builds the page and hands the base two separate style objects; the
 * overridden hooks then load the controls, update their enabling and store them. List and radio
 * positions are cast straight to enum values and back, so the order of the entries is part of what
 * a style means. Sizes are shown and stored in the current margin unit. The last tab is kept in
 * one static for the whole process, so another dialog can open where an earlier one was left.
 */
#include "XG_Style_Picture_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "MTNEdit.h"
#include "W_Procs_Geometry.h"
#include "XG_GraphStyles.h"

namespace xg_picture_form {

// The static is shared by every instance of the dialog and starts at the first tab. Returning a
// reference lets callers read it as well as overwrite it.
int32_t& LastTab() {
  static int32_t tab = 0;
  return tab;
}

// Both size edits come from here, so width and height accept the same values: 1 to 10000 with
// three decimals. A blank edit does not count as zero.
TMTNEdit* Make_SizeEdit(QWidget* aParent) {
  auto* edit = new TMTNEdit(aParent);
  edit->SetAA_MinLimit(1);
  edit->SetAA_MaxLimit(10000);
  edit->SetAA_Decimals(3);
  edit->SetAA_BlankAsZero(false);
  return edit;
}

QCheckBox* Make_Check(const QString& aCaption, const QString& aHint, QWidget* aParent) {
  auto* box = new QCheckBox(aCaption, aParent);
  box->setToolTip(aHint);
  return box;
}

}  // namespace xg_picture_form

namespace pf = xg_picture_form;

TForm_Style_Picture::TForm_Style_Picture(QWidget* aOwner)
    : TForm_Style_Dialog(QStringLiteral("Picture"),
                         std::make_unique<TGraphStyle_Picture>(""),
                         std::make_unique<TGraphStyle_Picture>(""),
                         aOwner) {
  setWindowTitle(QStringLiteral("Picture Style"));
  SetHelpContext(2090);
  resize(560, 470);

  auto* tab = new QWidget;
  // "Size of picture"
  auto* sizeGroup = new QGroupBox(QStringLiteral("Size of picture"), tab);
  NEd_GraphWidth = pf::Make_SizeEdit(sizeGroup);
  NEd_GraphHeight = pf::Make_SizeEdit(sizeGroup);
  auto* widthLabel = new QLabel(QStringLiteral("&Width"), sizeGroup);
  auto* heightLabel = new QLabel(QStringLiteral("&Height"), sizeGroup);
  // The ampersands in the captions give the labels their Alt+W and Alt+H mnemonics; the buddy link
  // is what sends the focus on to the edit.
  widthLabel->setBuddy(NEd_GraphWidth);
  heightLabel->setBuddy(NEd_GraphHeight);
  NEd_GraphWidth->SetAA_CaptionLabel(widthLabel);
  NEd_GraphHeight->SetAA_CaptionLabel(heightLabel);
  Label_Units = new QLabel(QStringLiteral("Units: "), sizeGroup);
  auto* note = new QLabel(QStringLiteral("(Height derived from aspect ratio, if enabled)"), sizeGroup);
  // The item index is cast to TGraphSizingModeTypes when stored, so the captions must stay in the
  // enum's order: 0 is "Graph area", 1 is "Outer frame".
  Radio_SizingMode = new RadioGroup(QStringLiteral("Sizing mode"),
                                    {QStringLiteral("Graph area"), QStringLiteral("Outer frame")}, 1, sizeGroup);
  auto* sizeLayout = new QGridLayout(sizeGroup);
  sizeLayout->addWidget(widthLabel, 0, 0);
  sizeLayout->addWidget(NEd_GraphWidth, 0, 1);
  sizeLayout->addWidget(heightLabel, 1, 0);
  sizeLayout->addWidget(NEd_GraphHeight, 1, 1);
  sizeLayout->addWidget(Label_Units, 2, 1);
  sizeLayout->addWidget(note, 3, 0, 1, 2);
  sizeLayout->addWidget(Radio_SizingMode, 0, 2, 4, 1, Qt::AlignTop);
  sizeLayout->setColumnStretch(3, 1);

  // "Include in export"
  auto* includeGroup = new QGroupBox(QStringLiteral("Include in export"), tab);
  Check_ProcWin = pf::Make_Check(QStringLiteral("Process window"),
                                 QStringLiteral("Process window outline visible on copy"), includeGroup);
  Check_DrawLegends = pf::Make_Check(QStringLiteral("Curve legends"),
                                     QStringLiteral("Render curve legends as part of the picture"), includeGroup);
  Check_ShowNames = pf::Make_Check(QStringLiteral("Formula names"),
                                   QStringLiteral("Show curve names used for formula-calculation"), includeGroup);
  Check_OnlyLegends = pf::Make_Check(QStringLiteral("Only legend text"),
                                     QStringLiteral("Show only legend text - no curve names, no hints"), includeGroup);
  Check_ShowHeader = pf::Make_Check(QStringLiteral("Header"), QStringLiteral("Show annotations"), includeGroup);
  auto* includeLayout = new QGridLayout(includeGroup);
  includeLayout->addWidget(Check_ProcWin, 0, 0);
  includeLayout->addWidget(Check_DrawLegends, 1, 0);
  includeLayout->addWidget(Check_ShowNames, 2, 0);
  includeLayout->addWidget(Check_OnlyLegends, 0, 1);
  includeLayout->addWidget(Check_ShowHeader, 1, 1);
  // Connected to clicked, not toggled: setChecked emits no clicked, so filling the boxes from a
  // style does not run this handler.
  for (QCheckBox* box : {Check_ProcWin, Check_DrawLegends, Check_ShowNames, Check_OnlyLegends, Check_ShowHeader})
    connect(box, &QCheckBox::clicked, this, [this] { Check_Include_Click(); });

  // "Format for copy to clipboard"
  auto* formatGroup = new QGroupBox(QStringLiteral("Format for copy to clipboard"), tab);
  Combo_PixelFormat = new QComboBox(formatGroup);
  // The nine entries have the indexes 0 to 8, and each index is used as the BitmapPixelFormat
  // value. "24 bit", for example, is stored as 6; an entry inserted in between would change what
  // existing styles show.
  Combo_PixelFormat->addItems({QStringLiteral("Device"), QStringLiteral("1 bit"), QStringLiteral("4 bit"),
                               QStringLiteral("8 bit"), QStringLiteral("15 bit"), QStringLiteral("16 bit"),
                               QStringLiteral("24 bit"), QStringLiteral("32 bit"), QStringLiteral("b/w")});
  Combo_CopyFormat = new QComboBox(formatGroup);
  Combo_CopyFormat->addItems({QStringLiteral("WMF - Vector, Windows Metafile"),
                              QStringLiteral("PNG - Bitmap compressed"), QStringLiteral("JPG - Bitmap compressed"),
                              QStringLiteral("BMP - Bitmap")});
  auto* formatLayout = new QGridLayout(formatGroup);
  formatLayout->addWidget(new QLabel(QStringLiteral("Pixel format"), formatGroup), 0, 0);
  formatLayout->addWidget(Combo_PixelFormat, 0, 1);
  formatLayout->addWidget(new QLabel(QStringLiteral("Copy format"), formatGroup), 1, 0);
  formatLayout->addWidget(Combo_CopyFormat, 1, 1);
  formatLayout->setColumnStretch(2, 1);

  auto* tabLayout = new QVBoxLayout(tab);
  tabLayout->addWidget(sizeGroup);
  tabLayout->addWidget(includeGroup);
  tabLayout->addWidget(formatGroup);
  tabLayout->addStretch(1);
  Add_Tab(tab, QStringLiteral("Settings"));
  Link_RememberedTab(pf::LastTab());
}

void TForm_Style_Picture::Forget_LastTab() { pf::LastTab() = 0; }

// The static cast relies on the constructor, which gives the base only TGraphStyle_Picture objects
// to work with.
const TGraphStyle_Picture& TForm_Style_Picture::Working() const {
  return static_cast<const TGraphStyle_Picture&>(*FStyle);
}

void TForm_Style_Picture::Load_Setup() {
  NEd_GraphWidth->Setup_MarginUnits();
  // The height edit takes its unit setup from the width edit, so the width must be set up first.
  NEd_GraphHeight->Assign_MarginUnits(*NEd_GraphWidth);
  Label_Units->setText(QString::fromStdString("Units: " + Get_MarginUnitName(DefaultMarginUnit)));
}

void TForm_Style_Picture::Load_FromStyle(bool aFromAncestor) {
  const InternalScope internal(FIsInternal);
  const TGraphCopyPicRec& pic = static_cast<const TGraphStyle_Picture&>(Source(aFromAncestor)).FPic;
  // The record carries its own unit, which may differ from the current one. The number is
  // converted on the way in, so the edits hold values in DefaultMarginUnit whatever the style was
  // saved with.
  NEd_GraphWidth->SetNumber(Convert_MarginUnit(pic.Units, DefaultMarginUnit, pic.GraphWidth));
  NEd_GraphHeight->SetNumber(Convert_MarginUnit(pic.Units, DefaultMarginUnit, pic.GraphHeight));
  Radio_SizingMode->SetItemIndex(static_cast<int32_t>(pic.SizingMode));
  using D = TGraphDoExtPaintTypes;
  Check_ProcWin->setChecked(pic.DoItems.Contains(D::dxp_ProcWin));
  Check_DrawLegends->setChecked(pic.DoItems.Contains(D::dxp_DrawLegends));
  Check_ShowNames->setChecked(pic.DoItems.Contains(D::dxp_CurveNames));
  Check_OnlyLegends->setChecked(pic.DoItems.Contains(D::dxp_OnlyLegends));
  Check_ShowHeader->setChecked(pic.DoItems.Contains(D::dxp_ShowHeader));
  const int32_t format = static_cast<int32_t>(pic.Bmp_PixelFormat);
  // A stored format beyond the list leaves the box without a selection instead of showing a wrong
  // entry. With nine entries, 8 selects "b/w" and 9 gives -1, which Store_ToStyle then ignores.
  Combo_PixelFormat->setCurrentIndex(format < Combo_PixelFormat->count() ? format : -1);
  Combo_CopyFormat->setCurrentIndex(static_cast<int32_t>(pic.CopyFormat));
}

// The names box is only greyed out, not unchecked: its check mark survives and is still stored, so
// it is back in force once "Only legend text" is cleared.
void TForm_Style_Picture::Update_Enabling() { Check_ShowNames->setEnabled(!Check_OnlyLegends->isChecked()); }

void TForm_Style_Picture::Check_Include_Click() { Update_Enabling(); }

void TForm_Style_Picture::Store_ToStyle(TGraphStyle_Base& aStyle) {
  TGraphCopyPicRec& pic = static_cast<TGraphStyle_Picture&>(aStyle).FPic;
  double value = 0;
  if (NEd_GraphWidth->GetNumber(value, true)) pic.GraphWidth = value;
  if (NEd_GraphHeight->GetNumber(value, true)) pic.GraphHeight = value;
  if (Radio_SizingMode->ItemIndex() >= 0)
    pic.SizingMode = static_cast<TGraphSizingModeTypes>(Radio_SizingMode->ItemIndex());
  // The numbers read from the edits are in the current margin unit, so the record's unit has to be
  // set with them; the next load converts from it.
  pic.Units = DefaultMarginUnit;
  // Without a selection the stored pixel format stays (the list index -1 is no format).
  const int32_t format = Combo_PixelFormat->currentIndex();
  if (format >= 0 && format < EnumTraits<BitmapPixelFormat>::Count)
    pic.Bmp_PixelFormat = static_cast<BitmapPixelFormat>(format);
  const int32_t copy = Combo_CopyFormat->currentIndex();
  if (copy >= 0 && copy < EnumTraits<TCopyPicFormatTypes>::Count)
    pic.CopyFormat = static_cast<TCopyPicFormatTypes>(copy);
  using D = TGraphDoExtPaintTypes;
  // Sets or removes one member at a time, so members of DoItems that have no box on this page keep
  // their stored state.
  const auto put = [&pic](D member, const QCheckBox* box) {
    if (box->isChecked()) {
      pic.DoItems.Include(member);
    } else {
      pic.DoItems.Exclude(member);
    }
  };
  put(D::dxp_ProcWin, Check_ProcWin);
  put(D::dxp_DrawLegends, Check_DrawLegends);
  put(D::dxp_CurveNames, Check_ShowNames);
  put(D::dxp_OnlyLegends, Check_OnlyLegends);
  put(D::dxp_ShowHeader, Check_ShowHeader);
  // Storing also remembers the open tab, whichever style object is passed in.
  pf::LastTab() = PageControl->currentIndex();
}

// The remembered index is clamped to the tabs present before it is applied.
void TForm_Style_Picture::Restore_Tabs() { PageControl->setCurrentIndex(Clamp_TabIndex(PageControl, pf::LastTab())); }

// The height is not checked while the width is invalid, because the && stops at the first failure.
bool TForm_Style_Picture::Can_Close() { return NEd_GraphWidth->CanClose(true) && NEd_GraphHeight->CanClose(true); }

void TForm_Style_Picture::Show_Error() {
  TForm_Style_Dialog::Show_Error();
  // The page goes to the front before the edits are checked, so the edit that reports its error is
  // visible.
  PageControl->setCurrentIndex(kTabSettings);
  // Returning after a failed width keeps it to one error at a time; the height gets its turn only
  // when the width is valid.
  if (!NEd_GraphWidth->CanClose(false)) return;
  NEd_GraphHeight->CanClose(false);
}

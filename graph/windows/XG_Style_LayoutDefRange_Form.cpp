/*
 * Edits the default axis types, bounds, step sizes and iso-grid ratios that a layout style gives
 * to eleven axes on four tabs, plus the angular range of polar graphs. The table kAxes drives it
 * all: the constructor builds one group of controls per row, and loading, storing and checking
 * walk the same axis indices. Set_Param fills the combos and copies the style into the controls,
 * change events keep dependent controls in step, and Get_Param writes the controls back. Can_Close
 * belongs before Get_Param, because storing turns an edit that does not read into 0. FIsInternal
 * is set while the page fills its own controls, so that most handlers return at once.
 */
#include "XG_Style_LayoutDefRange_Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "MTNEdit.h"
#include "XG_GraphStyles.h"
#include "XG_RangeForm_Combos.h"
#include "XG_RangeForm_Edits.h"

namespace xg_defrange {

// Axis-type sets as ordinal bits of TAxisTypes.
constexpr uint16_t Bit(TAxisTypes t) { return static_cast<uint16_t>(1u << static_cast<unsigned>(t)); }
// These sets filter what Fill_AxisTypeCombo offers. An axis with a Lig centre needs a set in which
// dat_lig stays the third listed type, because Update_LigShiftEdits compares the item index with
// 2; a new type that sorts before it would show the centre for the wrong type.
constexpr uint16_t kAbscissaSet = Bit(dat_lin) | Bit(dat_log) | Bit(dat_lig) | Bit(dat_lon) | Bit(dat_rat) |
                                  Bit(dat_rne) | Bit(dat_oct) | Bit(dat_one) | Bit(dat_Po4) | Bit(dat_Ro4) |
                                  Bit(dat_lib);
constexpr uint16_t kOrdinateSet = Bit(dat_lin) | Bit(dat_log) | Bit(dat_lig) | Bit(dat_lon) | Bit(dat_rat) |
                                  Bit(dat_rne) | Bit(dat_Po4) | Bit(dat_Ro4) | Bit(dat_lib);
constexpr uint16_t kYSet = kOrdinateSet | Bit(dat_Date);
constexpr uint16_t kValueSet = Bit(dat_lin) | Bit(dat_lib) | Bit(dat_liz);

// The ordinal has to stay below 16: a higher bit would be cut off by the cast to 16 bits and the
// step would vanish from its combo without an error.
constexpr uint16_t StepBit(TGraphStepLogTypes s) { return static_cast<uint16_t>(1u << static_cast<unsigned>(s)); }
constexpr uint16_t kDecadeSteps = StepBit(TGraphStepLogTypes::gsl_Dec01) | StepBit(TGraphStepLogTypes::gsl_Dec0125) |
                                  StepBit(TGraphStepLogTypes::gsl_Dec10);
constexpr uint16_t kOctaveSteps = StepBit(TGraphStepLogTypes::gsl_oct1) | StepBit(TGraphStepLogTypes::gsl_oct3) |
                                  StepBit(TGraphStepLogTypes::gsl_oct6) | StepBit(TGraphStepLogTypes::gsl_oct12) |
                                  StepBit(TGraphStepLogTypes::gsl_oct24);

// Specified settings are cream, open ones light blue (platform colour values, blue in the high byte).
constexpr TColor kColorSpecified = 0xF0FBFF;
// With blue in the high byte, 0xF1CCBE means blue F1, green CC and red BE, which is why it shows
// as light blue; read as RGB it would be a pink.
constexpr TColor kColorOpen = 0xF1CCBE;

constexpr double kLimit = 1e15;
constexpr double kSpinLogMin = 1e-9;

enum class BodeKind { None, Five, Eight };
enum class IsoKind { None, Y, Z };

// One row of the axis table. The fields bode, lig and iso decide which optional controls
// Create_AxisGroup builds; the other methods test those pointers for null, so a changed row needs
// no further switch there, except that iso must agree with IsoSlot.
struct AxisInfo {
  const char* name;  // object-name part, e.g. "CA_zL"
  int32_t tab;
  uint16_t axisSet;
  BodeKind bode;
  bool lig;
  IsoKind iso;
  int32_t abscissa;  // the axis index of the abscissa an iso ordinate pairs with, -1 without iso
};

using P = TForm_Style_LayoutDefRange;
// Rows are found by position, so their order must be that of the axis index constants used in
// RangeSlot and IsoSlot. Each abscissa also has to stand before the ordinates that name it, since
// loading runs through the rows in order and an ordinate reads the combo of its abscissa.
constexpr std::array<AxisInfo, P::kAxisCount> kAxes{{
    {"CA_x", P::kTabCartesian, kAbscissaSet, BodeKind::None, true, IsoKind::None, -1},
    {"CA_zL", P::kTabCartesian, kOrdinateSet, BodeKind::Eight, false, IsoKind::Z, P::kCA_x},
    {"CA_zR", P::kTabCartesian, kOrdinateSet, BodeKind::Eight, false, IsoKind::Z, P::kCA_x},
    {"PO_zL", P::kTabPolar, kOrdinateSet, BodeKind::Eight, false, IsoKind::None, -1},
    {"PO_zR", P::kTabPolar, kOrdinateSet, BodeKind::Eight, false, IsoKind::None, -1},
    {"CO_x", P::kTabContour, kAbscissaSet, BodeKind::None, true, IsoKind::None, -1},
    {"CO_y", P::kTabContour, kYSet, BodeKind::None, true, IsoKind::Y, P::kCO_x},
    {"CO_z", P::kTabContour, kValueSet, BodeKind::Five, false, IsoKind::None, -1},
    {"BA_x", P::kTabBalloon, kAbscissaSet, BodeKind::None, true, IsoKind::None, -1},
    {"BA_y", P::kTabBalloon, kYSet, BodeKind::None, true, IsoKind::Y, P::kBA_x},
    {"BA_z", P::kTabBalloon, kValueSet, BodeKind::Five, false, IsoKind::None, -1},
}};

// The checked access throws std::out_of_range for an index outside the table, where plain indexing
// would read past its end.
const AxisInfo& Info(int32_t i) { return kAxes.at(static_cast<std::size_t>(i)); }

// Returns a reference into the given record, so it can be read or assigned through but must not
// outlive the record. An index without a case of its own ends up at the balloon z-axis.
TStyleRangeRec& RangeSlot(TStyleDefRangeRec& d, int32_t i) {
  switch (i) {
    case P::kCA_x:
      return d.Cartesian.xAxis;
    case P::kCA_zL:
      return d.Cartesian.zLAxis;
    case P::kCA_zR:
      return d.Cartesian.zRAxis;
    case P::kPO_zL:
      return d.Polar.zLAxis;
    case P::kPO_zR:
      return d.Polar.zRAxis;
    case P::kCO_x:
      return d.Contour.xAxis;
    case P::kCO_y:
      return d.Contour.yAxis;
    case P::kCO_z:
      return d.Contour.zAxis;
    case P::kBA_x:
      return d.Ballon.xAxis;
    case P::kBA_y:
      return d.Ballon.yAxis;
    default:
      return d.Ballon.zAxis;
  }
}

// A non-null result promises that the axis has its iso controls: Load_Axis and Store_Axis use the
// four iso edits and the mode combo without another test. The cases must therefore be exactly the
// rows of kAxes whose iso is not None.
TIsoGridRec* IsoSlot(TStyleDefRangeRec& d, int32_t i) {
  switch (i) {
    case P::kCA_zL:
      return &d.Cartesian.Iso_zLAxis;
    case P::kCA_zR:
      return &d.Cartesian.Iso_zRAxis;
    case P::kCO_y:
      return &d.Contour.Iso_yAxis;
    case P::kBA_y:
      return &d.Ballon.Iso_yAxis;
    default:
      return nullptr;
  }
}

// A control counts as shown and usable by its own state, not by whether its tab is the current one.
bool Usable(const QWidget* w) { return w != nullptr && !w->isHidden() && w->isEnabled(); }

bool Blank(const TMTNEdit* e) { return e->IsBlank(); }

// Only the Base role of the widget's own palette is replaced, so text and highlight colours stay
// as they were.
void Paint_Base(QWidget* w, TColor color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, QColorOf(color));
  w->setPalette(p);
}

// Number properties of the page's edits: six decimals in the SCI format, blank as 0 unless told otherwise.
void Setup_Edit(TMTNEdit* e, double aMin, double aMax, bool aBlankAsZero) {
  // Loading calls this before SetNumber, so that the limits and the blank rule already hold when
  // the number arrives.
  e->SetAA_Units(ut_SCI);
  e->SetAA_Decimals(6);
  e->SetAA_MinLimit(aMin);
  e->SetAA_MaxLimit(aMax);
  e->SetAA_BlankAsZero(aBlankAsZero);
}

void Setup_LogSpin(TMTNEdit* e, double aLogMin) {
  e->SetAA_Spin(sed_log);
  e->SetAA_SpinLogMin(aLogMin);
}

// A range bound: its value, and "0" too when the style flags it (a blank edit would drop the bound).
void Show_Bound(TMTNEdit* e, double aValue, bool aFlagged) {
  // The blank rule is off just for the one SetNumber call. A flagged minimum of 0 thus appears as
  // "0", an unflagged 0 leaves the edit blank, and 5 appears as 5 with or without the flag.
  // Store_Axis later derives the flag from blankness, so this difference is what carries a bound
  // of 0 through a load and store.
  if (aValue == 0.0 && aFlagged) {
    e->SetAA_BlankAsZero(false);
    e->SetNumber(aValue);
    e->SetAA_BlankAsZero(true);
  } else {
    e->SetNumber(aValue);
  }
}

// Reads an edit for storing: its value, or 0 when it does not read.
double Read(TMTNEdit* e) {
  // The number is fetched quietly, because error messages belong to Show_Error and not to storing.
  double v = 0.0;
  if (!e->GetNumber(v, true)) return 0.0;
  return v;
}

// The item index stored as a mode, kept within the enumeration.
TGraphIsoModeTypes IsoModeOf(int32_t aItemIndex) {
  // The combo index is the ordinal of the mode, so the items must follow the enumeration. An index
  // of -1, as a combo without a selection gives, becomes ism_off.
  if (aItemIndex < 0 || aItemIndex > static_cast<int32_t>(TGraphIsoModeTypes::ism_center))
    return TGraphIsoModeTypes::ism_off;
  return static_cast<TGraphIsoModeTypes>(aItemIndex);
}

// One tab index for all instances of the page, kept for the life of the process.
// PageControl_Change writes it and Set_Param restores it, so a newly opened page starts on the tab
// used last.
int32_t& DefRangeTab() {
  static int32_t tab = 0;
  return tab;
}

}  // namespace xg_defrange

using namespace xg_defrange;

int32_t TForm_Style_LayoutDefRange::TabOfAxis(int32_t aIndex) { return Info(aIndex).tab; }

TForm_Style_LayoutDefRange::TForm_Style_LayoutDefRange(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("Default ranges"));
  SetHelpContext(2117);

  PageControl = new QTabWidget(this);
  std::array<QWidget*, kTabCount> tabs{};
  const std::array<const char*, kTabCount> tabCaptions{"Cartesian", "Polar", "Contour", "Balloon"};
  for (int32_t t = 0; t < kTabCount; ++t) {
    tabs[static_cast<std::size_t>(t)] = new QWidget(PageControl);
    // The layout has to exist before any axis group is created, because Create_AxisGroup adds its
    // group through the tab's layout().
    new QHBoxLayout(tabs[static_cast<std::size_t>(t)]);
    PageControl->addTab(tabs[static_cast<std::size_t>(t)],
                        QString::fromLatin1(tabCaptions[static_cast<std::size_t>(t)]));
  }
  const std::array<const char*, kAxisCount> captions{"x-Axis",
                                                     "zL-Axis (left ordinate)",
                                                     "zR-Axis (right ordinate)",
                                                     "zL-Axis (left ordinate)",
                                                     "zR-Axis (right ordinate)",
                                                     "x-Axis",
                                                     "y-Axis",
                                                     "z-Axis",
                                                     "x-Axis",
                                                     "y-Axis",
                                                     "Values"};
  for (int32_t i = 0; i < kAxisCount; ++i)
    Create_AxisGroup(i, tabs[static_cast<std::size_t>(Info(i).tab)], captions[static_cast<std::size_t>(i)]);

  // The angular range of polar graphs.
  auto* polarGroup = new QGroupBox(QStringLiteral("Polar range"), tabs[kTabPolar]);
  auto* polarLayout = new QVBoxLayout(polarGroup);
  auto* polarButtons = new QButtonGroup(polarGroup);
  RadioButton_PolarFull = new QRadioButton(QStringLiteral("&Full   (-180 ... 180 deg)"), polarGroup);
  RadioButton_PolarSemiHi = new QRadioButton(QStringLiteral("&1. Semi  (-90 ... +90 deg)"), polarGroup);
  RadioButton_PolarSemiLo = new QRadioButton(QStringLiteral("&2. Semi  (+90 ... -90 deg)"), polarGroup);
  RadioButton_PolarAuto = new QRadioButton(QStringLiteral("&Automatic"), polarGroup);
  for (QRadioButton* b :
       {RadioButton_PolarFull, RadioButton_PolarSemiHi, RadioButton_PolarSemiLo, RadioButton_PolarAuto}) {
    polarButtons->addButton(b);
    polarLayout->addWidget(b);
    // The clicked signal comes from the user and not from setChecked, so loading a style does not
    // pass through here.
    connect(b, &QRadioButton::clicked, this, [this] { Ctrls_Change(); });
  }
  polarLayout->addStretch(1);
  tabs[kTabPolar]->layout()->addWidget(polarGroup);
  // The stretch is added after the last group of each tab, so spare width collects at the right
  // and the groups stay packed at the left.
  for (QWidget* tab : tabs) static_cast<QHBoxLayout*>(tab->layout())->addStretch(1);
  // Connected only after the tabs exist: adding the first tab to an empty QTabWidget already emits
  // currentChanged, which would overwrite the remembered tab with 0 before Set_Param could restore
  // it.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int t) { PageControl_Change(t); });

  Label_Info = new QLabel(
      QStringLiteral("Leaving input-fields blank or headers un-checked yield automatic adjustment at import (blue "
                     "color).  "),
      this);
  auto* note = new QLabel(
      QStringLiteral("Note, Iso-Grid makes sense only in connection with setting Grid-Sizing=\"To Window\"."), this);
  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addWidget(Label_Info);
  layout->addWidget(note);
  layout->addLayout(resetRow);
}

// Builds the controls of one axis from its table row and stores the pointers in FAxes. The
// variable row always names the next free grid line; each pair of widgets advances it once, with
// the second widget. Object names are a kind prefix plus the axis name, for example
// "Combo_AxisType_CA_zL".
void TForm_Style_LayoutDefRange::Create_AxisGroup(int32_t aIndex, QWidget* aTab, const char* aCaption) {
  const AxisInfo& info = Info(aIndex);
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  const QString name = QString::fromLatin1(info.name);
  a.Group = new QGroupBox(QString::fromLatin1(aCaption), aTab);
  a.Group->setObjectName(QStringLiteral("Group_") + name);
  auto* grid = new QGridLayout(a.Group);
  int32_t row = 0;
  auto named = [&](QWidget* w, const char* kind) {
    w->setObjectName(QString::fromLatin1(kind) + name);
    return w;
  };
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text), a.Group);
    l->setBuddy(buddy);
    return l;
  };
  auto newEdit = [&](const char* kind) {
    auto* e = new TMTNEdit(a.Group);
    named(e, kind);
    e->setMinimumWidth(130);
    return e;
  };

  a.Check_AxisType = new QCheckBox(QStringLiteral("Axis type"), a.Group);
  named(a.Check_AxisType, "Check_");
  a.Combo_AxisType = new QComboBox(a.Group);
  named(a.Combo_AxisType, "Combo_AxisType_");
  grid->addWidget(a.Check_AxisType, row, 0);
  grid->addWidget(a.Combo_AxisType, row++, 1);
  connect(a.Check_AxisType, &QCheckBox::clicked, this, [this] { Check_DefDefault_Click(); });
  // The handlers that take aIndex have controls to adjust that depend on this axis; combos without
  // dependants share Ctrls_Change.
  connect(a.Combo_AxisType, &QComboBox::activated, this, [this, aIndex](int) { Combo_AxisType_Change(aIndex); });
  if (info.bode != BodeKind::None) {
    a.Check_BodeType = new QCheckBox(QStringLiteral("Bode type"), a.Group);
    named(a.Check_BodeType, "Check_BodeType_");
    a.Combo_BodeType = new QComboBox(a.Group);
    named(a.Combo_BodeType, "Combo_BodeType_");
    grid->addWidget(a.Check_BodeType, row, 0);
    grid->addWidget(a.Combo_BodeType, row++, 1);
    connect(a.Check_BodeType, &QCheckBox::clicked, this, [this] { Check_DefDefault_Click(); });
    connect(a.Combo_BodeType, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
  }
  a.Combo_RoundingMode = new QComboBox(a.Group);
  named(a.Combo_RoundingMode, "Combo_RoundingMode_");
  // Load_Axis and Store_Axis cast between this item index and TRoundingModeTypes directly, so the
  // items must keep the order of that enumeration.
  a.Combo_RoundingMode->addItems({QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
  grid->addWidget(label("Rounding mode", a.Combo_RoundingMode), row, 0);
  grid->addWidget(a.Combo_RoundingMode, row++, 1);
  connect(a.Combo_RoundingMode, &QComboBox::activated, this,
          [this, aIndex](int) { Combo_RoundingMode_Change(aIndex); });

  // The four step controls share one place; at most one of them is shown.
  a.Label_Step = new QLabel(QStringLiteral("Step size"), a.Group);
  a.NEd_StepLin = newEdit("NEd_StepLin_");
  a.Combo_StepLog = new QComboBox(a.Group);
  named(a.Combo_StepLog, "Combo_StepLog_");
  a.Combo_StepOct = new QComboBox(a.Group);
  named(a.Combo_StepOct, "Combo_StepOct_");
  a.NEd_StepRatio = newEdit("NEd_StepRatio_");
  grid->addWidget(a.Label_Step, row, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{a.NEd_StepLin, a.Combo_StepLog, a.Combo_StepOct, a.NEd_StepRatio})
    grid->addWidget(w, row, 1);
  ++row;
  for (QComboBox* c : {a.Combo_StepLog, a.Combo_StepOct})
    connect(c, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });

  a.NEd_Min = newEdit("NEd_Min_");
  a.NEd_Max = newEdit("NEd_Max_");
  auto* minLabel = label("Min", a.NEd_Min);
  auto* maxLabel = label("Max", a.NEd_Max);
  a.NEd_Min->SetAA_CaptionLabel(minLabel);
  a.NEd_Max->SetAA_CaptionLabel(maxLabel);
  grid->addWidget(minLabel, row, 0);
  grid->addWidget(a.NEd_Min, row++, 1);
  grid->addWidget(maxLabel, row, 0);
  grid->addWidget(a.NEd_Max, row++, 1);
  // Unlike clicked and activated, textChanged is also emitted when code sets the text, so
  // NEd_Change depends on FIsInternal while a style is loaded.
  for (TMTNEdit* e : {a.NEd_Min, a.NEd_Max})
    connect(e, &QLineEdit::textChanged, this, [this](const QString&) { NEd_Change(); });
  if (info.lig) {
    a.NEd_LigShift = newEdit("NEd_LigShift_");
    auto* ligLabel = label("Lig center", a.NEd_LigShift);
    a.NEd_LigShift->SetAA_CaptionLabel(ligLabel);
    grid->addWidget(ligLabel, row, 0);
    grid->addWidget(a.NEd_LigShift, row++, 1);
  }
  if (info.iso != IsoKind::None) {
    a.Combo_IsoMode = new QComboBox(a.Group);
    named(a.Combo_IsoMode, "Combo_IsoMode_");
    grid->addWidget(label("Iso-grid", a.Combo_IsoMode), row, 0);
    grid->addWidget(a.Combo_IsoMode, row++, 1);
    connect(a.Combo_IsoMode, &QComboBox::activated, this, [this, aIndex](int) { Combo_IsoMode_Change(aIndex); });
    a.Label_Iso = new QLabel(QStringLiteral("Iso-parameter"), a.Group);
    named(a.Label_Iso, "Label_Iso_");
    grid->addWidget(a.Label_Iso, row, 0);
    // The order is fixed as twice "y is log" plus "x is log", giving 0 to 3. Setup_IsoEdits
    // computes the shown index that way, and the ratio arrays in Load_Axis and Store_Axis list the
    // record fields in the same order. All four edits share one grid cell.
    const std::array<const char*, 4> isoNames{"NEd_Iso_yLin_xLin_", "NEd_Iso_yLin_xLog_", "NEd_Iso_yLog_xLin_",
                                              "NEd_Iso_yLog_xLog_"};
    for (std::size_t k = 0; k < 4; ++k) {
      a.NEd_Iso[k] = newEdit(isoNames[k]);
      grid->addWidget(a.NEd_Iso[k], row, 1);
    }
    ++row;
  }
  grid->setRowStretch(row, 1);
  aTab->layout()->addWidget(a.Group);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TForm_Style_LayoutDefRange::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
  // The combos need their items before Load_FromStyle can select any of them.
  Fill_Combos();
  Load_FromStyle(false);
  const InternalScope internal(FIsInternal);
  // The remembered tab is clamped to the existing ones. If this changes the current tab,
  // PageControl_Change runs as it does for a user click, since it does not test FIsInternal.
  PageControl->setCurrentIndex(std::clamp(DefRangeTab(), 0, kTabCount - 1));
}

void TForm_Style_LayoutDefRange::Fill_Combos() {
  for (int32_t i = 0; i < kAxisCount; ++i) {
    AxisControls& a = FAxes[static_cast<std::size_t>(i)];
    Fill_AxisTypeCombo(Info(i).axisSet, a.Combo_AxisType);
    if (Info(i).bode == BodeKind::Eight) Fill_BodeTypeCombo(false, a.Combo_BodeType, true);
    if (Info(i).bode == BodeKind::Five) Fill_SingleBodeTypeCombo(a.Combo_BodeType, true);
    Fill_LogStepCombo(kDecadeSteps, a.Combo_StepLog);
    Fill_LogStepCombo(kOctaveSteps, a.Combo_StepOct);
  }
}

// Fills every control from the style or its ancestor; without a source the controls stay as they
// are. The colours are painted once at the end, because the text changes made during loading are
// ignored by NEd_Change.
void TForm_Style_LayoutDefRange::Load_FromStyle(bool aFromAncestor) {
  TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  {
    const InternalScope internal(FIsInternal);
    for (int32_t i = 0; i < kAxisCount; ++i) Load_Axis(i, source->FDefRange);
    const TStyleDefRangePolarRec& polar = source->FDefRange.Polar;
    RadioButton_PolarFull->setChecked(polar.PolarType == TGraphPolarTypes::dpt_Full);
    RadioButton_PolarSemiHi->setChecked(polar.PolarType == TGraphPolarTypes::dpt_SemiHi);
    RadioButton_PolarSemiLo->setChecked(polar.PolarType == TGraphPolarTypes::dpt_SemiLo);
    // The buttons exclude each other, so checking this one last replaces the button that the
    // stored type has just chosen. The type counts only together with HasPolarType.
    if (!polar.HasPolarType) RadioButton_PolarAuto->setChecked(true);
    Update_LigShiftEdits();
  }
  Color_CombosByChecks();
  Color_EditsByBlank();
}

void TForm_Style_LayoutDefRange::Load_Axis(int32_t aIndex, const TStyleDefRangeRec& aRec) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  // RangeSlot and IsoSlot need a modifiable record, so they work on a local copy; r and iso point
  // into it and are valid only within this call.
  TStyleDefRangeRec copy = aRec;
  const TStyleRangeRec& r = RangeSlot(copy, aIndex);
  a.Check_AxisType->setChecked(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_AxisType));
  if (a.Check_BodeType != nullptr) {
    a.Check_BodeType->setChecked(r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_BodeType));
    Select_BodeTypeInCombo(false, r.BodeType, a.Combo_BodeType, true);
  }
  Select_AxisTypeInCombo(r.AxisType, a.Combo_AxisType);
  a.Combo_RoundingMode->setCurrentIndex(static_cast<int32_t>(r.Step.RoundingMode));
  // Needs the axis type and the rounding mode selected above, since it reads both from their
  // combos and not from the record.
  Setup_StepControls(aIndex);
  Select_LogStepInCombo(r.Step.Log, a.Combo_StepLog);
  Select_LogStepInCombo(r.Step.Oct, a.Combo_StepOct);

  for (TMTNEdit* e : {a.NEd_Min, a.NEd_Max}) {
    Setup_Edit(e, -kLimit, kLimit, true);
    Setup_LogSpin(e, kSpinLogMin);
  }
  Show_Bound(a.NEd_Min, r.Range.min, r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_Min));
  Show_Bound(a.NEd_Max, r.Range.max, r.DefRangeSet.Contains(TGraphDefRangeTypes::gdr_Max));
  Setup_Edit(a.NEd_StepLin, 1e-15, kLimit, true);
  Setup_LogSpin(a.NEd_StepLin, kSpinLogMin);
  a.NEd_StepLin->SetNumber(r.Step.Lin);
  Setup_Edit(a.NEd_StepRatio, kMinStepRatio, kLimit, true);
  // The spin floor lies just above 1 because a ratio of 1 would make each step land on the same
  // value.
  Setup_LogSpin(a.NEd_StepRatio, 1.0 + kSpinLogMin);
  a.NEd_StepRatio->SetNumber(r.Step.Ratio);
  if (a.NEd_LigShift != nullptr) {
    Setup_Edit(a.NEd_LigShift, -kLimit, kLimit, true);
    a.NEd_LigShift->SetNumber(r.LigShift);
  }
  if (const TIsoGridRec* iso = IsoSlot(copy, aIndex)) {
    const std::array<double, 4> ratios{iso->yLin_xLin, iso->yLin_xLog, iso->yLog_xLin, iso->yLog_xLog};
    for (std::size_t k = 0; k < 4; ++k) {
      // Blank does not count as 0 here, in contrast to the other edits, and the lower limit keeps
      // the ratio positive.
      Setup_Edit(a.NEd_Iso[k], 1e-15, kLimit, false);
      a.NEd_Iso[k]->SetNumber(ratios[k]);
    }
    // The stored mode is handed over, as the combo may still hold the selection of an earlier
    // style. Setup_IsoLabel has to follow, because it reads the index that is set here.
    Setup_IsoEdits(aIndex, static_cast<int32_t>(iso->Mode));
    Setup_IsoLabel(aIndex);
  }
}

// The axis type decides which step control is shown, the rounding mode whether it is enabled.
// Together they make up Usable, so Check_AxisEdits skips a linear or ratio step that is hidden or
// disabled, and Store_Axis leaves its stored value alone.
void TForm_Style_LayoutDefRange::Setup_StepControls(int32_t aIndex) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  const TAxisTypes t = Get_ComboAxisType(a.Combo_AxisType);
  const int32_t mode = a.Combo_RoundingMode->currentIndex();
  const bool manual = mode == static_cast<int32_t>(TRoundingModeTypes::rmt_Manual) ||
                      mode == static_cast<int32_t>(TRoundingModeTypes::rmt_Exact);
  const bool lin = IsLinearAxisType(t);
  const bool ratio = IsRatioAxisType(t);
  const bool decade = IsDecadeAxisType(t);
  const bool octave = IsOctaveAxisType(t);
  a.NEd_StepLin->setVisible(lin);
  a.NEd_StepRatio->setVisible(ratio);
  a.Combo_StepLog->setVisible(decade);
  a.Combo_StepOct->setVisible(octave);
  for (QWidget* w : std::initializer_list<QWidget*>{a.NEd_StepLin, a.NEd_StepRatio, a.Combo_StepLog, a.Combo_StepOct})
    w->setEnabled(manual);
  Setup_StepLabelAndCombo(t, a.Label_Step, nullptr);
}

// Refills the mode combo for the current ordinate type and shows the one ratio edit that fits both
// axes. A negative aItemIndex means: keep the present selection.
void TForm_Style_LayoutDefRange::Setup_IsoEdits(int32_t aIndex, int32_t aItemIndex) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  if (a.Combo_IsoMode == nullptr) return;
  const TAxisTypes ordinate = Get_ComboAxisType(a.Combo_AxisType);
  const TAxisTypes abscissa = Get_ComboAxisType(FAxes[static_cast<std::size_t>(Info(aIndex).abscissa)].Combo_AxisType);
  // The current index must be taken before the refill below, which replaces the items it refers
  // to.
  int32_t index = aItemIndex < 0 ? a.Combo_IsoMode->currentIndex() : aItemIndex;
  {
    const QSignalBlocker blocker(a.Combo_IsoMode);
    Fill_IsoModeCombo(ordinate, a.Combo_IsoMode);
    // A selection that the refilled list no longer offers falls back to item 0, which hides the
    // ratio edits.
    if (index < 0 || index >= a.Combo_IsoMode->count()) index = 0;
    a.Combo_IsoMode->setCurrentIndex(index);
  }
  const bool linY = IsLinearAxisType(ordinate);
  const bool linX = IsLinearAxisType(abscissa);
  // Anything that is not linear counts as log. A linear ordinate over a log abscissa gives 1, the
  // yLin_xLog edit; a log ordinate over a linear abscissa gives 2.
  const std::size_t shown = linY ? (linX ? 0 : 1) : (linX ? 2 : 3);
  for (std::size_t k = 0; k < 4; ++k) a.NEd_Iso[k]->setVisible(index != 0 && k == shown);
}

void TForm_Style_LayoutDefRange::Setup_IsoLabel(int32_t aIndex) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  if (a.Label_Iso == nullptr) return;
  // Index 0 is the mode without an iso-grid and -1 means no selection; both hide the caption.
  const bool on = a.Combo_IsoMode->currentIndex() > 0;
  a.Label_Iso->setVisible(on);
  if (!on) return;
  const TAxisTypes ordinate = Get_ComboAxisType(a.Combo_AxisType);
  const TAxisTypes abscissa = Get_ComboAxisType(FAxes[static_cast<std::size_t>(Info(aIndex).abscissa)].Combo_AxisType);
  Set_IsoLabelCaption(Info(aIndex).iso == IsoKind::Y ? 1 : 2, abscissa, ordinate, a.Label_Iso);
}

// Visibility matters beyond looks: through Usable, a hidden centre is neither checked nor read
// when storing, so the record keeps its LigShift.
void TForm_Style_LayoutDefRange::Update_LigShiftEdits() {
  // The third item is dat_lig in every set that has a Lig centre.
  for (AxisControls& a : FAxes)
    if (a.NEd_LigShift != nullptr) a.NEd_LigShift->setVisible(a.Combo_AxisType->currentIndex() == 2);
}

// The colour shows the check box state only. An unchecked combo can still be changed, and
// Store_Axis saves its value in any case; the check box decides just the flag in DefRangeSet.
void TForm_Style_LayoutDefRange::Color_CombosByChecks() {
  for (AxisControls& a : FAxes) {
    Paint_Base(a.Combo_AxisType, a.Check_AxisType->isChecked() ? kColorSpecified : kColorOpen);
    if (a.Combo_BodeType != nullptr)
      Paint_Base(a.Combo_BodeType, a.Check_BodeType->isChecked() ? kColorSpecified : kColorOpen);
  }
}

void TForm_Style_LayoutDefRange::Color_EditsByBlank() {
  for (AxisControls& a : FAxes)
    for (TMTNEdit* e : {a.NEd_Min, a.NEd_Max}) Paint_Base(e, Blank(e) ? kColorOpen : kColorSpecified);
}

// ---------------------------------------------------------------------------------------------------------------
// Change events

void TForm_Style_LayoutDefRange::Combo_AxisType_Change(int32_t aIndex) {
  if (FIsInternal) return;
  const AxisInfo& info = Info(aIndex);
  if (info.lig) Update_LigShiftEdits();
  // The step controls and iso edits read the axis type from the combo, so they can be brought into
  // line as soon as the user has picked an item. Listeners are told at the end, once all dependent
  // controls agree.
  Setup_StepControls(aIndex);
  if (info.iso != IsoKind::None) {
    Setup_IsoEdits(aIndex, -1);
    Setup_IsoLabel(aIndex);
  }
  // An abscissa decides the iso pairing of the ordinates of its tab.
  for (int32_t i = 0; i < kAxisCount; ++i) {
    // A change of CA_x, for example, refreshes CA_zL and CA_zR. Rows without iso carry -1 and
    // never match an axis index.
    if (Info(i).abscissa == aIndex) {
      Setup_IsoEdits(i, -1);
      Setup_IsoLabel(i);
    }
  }
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutDefRange::Combo_RoundingMode_Change(int32_t aIndex) {
  if (FIsInternal) return;
  Setup_StepControls(aIndex);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutDefRange::Combo_IsoMode_Change(int32_t aIndex) {
  if (FIsInternal) return;
  // The -1 keeps the mode the user has just picked; the call is needed to show or hide the ratio
  // edit.
  Setup_IsoEdits(aIndex, -1);
  Setup_IsoLabel(aIndex);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutDefRange::Ctrls_Change() {
  if (FIsInternal) return;
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutDefRange::Check_DefDefault_Click() {
  if (FIsInternal) return;
  Color_CombosByChecks();
}

void TForm_Style_LayoutDefRange::NEd_Change() {
  if (FIsInternal) return;
  Color_EditsByBlank();
}

void TForm_Style_LayoutDefRange::PageControl_Change(int32_t aTab) {
  // Qt reports -1 when no tab is current, which is neither worth remembering nor a graph type.
  if (aTab < 0) return;
  DefRangeTab() = aTab;
  // The tab index is cast straight to the graph type, so the tabs have to keep the order of
  // TGraphTypes.
  Do_GraphTypeChanged(static_cast<TGraphTypes>(aTab));
}

void TForm_Style_LayoutDefRange::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  // This replaces the contents of the controls on all tabs, not just the current one; the style
  // record itself is written in Get_Param.
  Load_FromStyle(true);
  Do_SubControlsOnClick();
}

// ---------------------------------------------------------------------------------------------------------------
// Storing

void TForm_Style_LayoutDefRange::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  for (int32_t i = 0; i < kAxisCount; ++i) Store_Axis(i, aStyle->FDefRange);
  TStyleDefRangePolarRec& polar = aStyle->FDefRange.Polar;
  polar.HasPolarType = !RadioButton_PolarAuto->isChecked();
  if (RadioButton_PolarSemiHi->isChecked()) {
    polar.PolarType = TGraphPolarTypes::dpt_SemiHi;
  } else if (RadioButton_PolarSemiLo->isChecked()) {
    polar.PolarType = TGraphPolarTypes::dpt_SemiLo;
  } else {
    // Automatic ends here as well: HasPolarType is then false and the stored type becomes Full,
    // whatever it was before.
    polar.PolarType = TGraphPolarTypes::dpt_Full;
  }
}

void TForm_Style_LayoutDefRange::Store_Axis(int32_t aIndex, TStyleDefRangeRec& aRec) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  // The record is read first, so that fields the page does not show (gdr_PolarRange) survive.
  TStyleRangeRec r = RangeSlot(aRec, aIndex);
  r.AxisType = Get_ComboAxisType(a.Combo_AxisType);
  if (a.Combo_BodeType != nullptr) {
    r.BodeType = Get_ComboBodeType(a.Combo_BodeType);
    // Amplitude types adapt the axis type before the bounds are checked, so that
    // Check_Range_AxisType fits them to the type that will really be stored.
    if (r.BodeType == btAmpl || r.BodeType == btAmplPhase) r.AxisType = AxisType_ToPosLog(r.AxisType);
  }
  // A combo without a selection gives -1, which is raised to 0 so that the cast yields the first
  // mode.
  r.Step.RoundingMode = static_cast<TRoundingModeTypes>(std::max(a.Combo_RoundingMode->currentIndex(), 0));
  // Both step combos are stored even when hidden, unlike the step edits further down; each always
  // carries the selection made at loading or by the user.
  r.Step.Log = Get_ComboLogStep(a.Combo_StepLog);
  r.Step.Oct = Get_ComboLogStep(a.Combo_StepOct);

  // A single bound is kept on its own; two bounds are ordered and fitted to the axis type.
  const bool hasMin = !Blank(a.NEd_Min);
  const bool hasMax = !Blank(a.NEd_Max);
  // A blank bound is stored as 0 and its flag is taken out below, so only the flag tells "no
  // bound" from a bound of 0.
  r.Range = TMinMaxRec{hasMin ? Read(a.NEd_Min) : 0.0, hasMax ? Read(a.NEd_Max) : 0.0};
  if (hasMin && hasMax) {
    // The check may change the range and the type, so it gets copies. If it fails, r keeps the
    // bounds as they were typed and the chosen axis type.
    TMinMaxRec range = r.Range;
    TAxisTypes type = r.AxisType;
    if (a.NEd_Min->Check_Range_AxisType(range, type, true)) {
      r.Range = range;
      r.AxisType = type;
    }
  }
  if (Usable(a.NEd_StepLin)) r.Step.Lin = Read(a.NEd_StepLin);
  if (Usable(a.NEd_StepRatio)) r.Step.Ratio = Read(a.NEd_StepRatio);
  if (Usable(a.NEd_LigShift)) r.LigShift = Read(a.NEd_LigShift);

  auto flag = [&r](TGraphDefRangeTypes f, bool on) {
    if (on) {
      r.DefRangeSet.Include(f);
    } else {
      r.DefRangeSet.Exclude(f);
    }
  };
  flag(TGraphDefRangeTypes::gdr_AxisType, a.Check_AxisType->isChecked());
  if (a.Check_BodeType != nullptr) flag(TGraphDefRangeTypes::gdr_BodeType, a.Check_BodeType->isChecked());
  flag(TGraphDefRangeTypes::gdr_LigCenter, a.NEd_LigShift != nullptr && !Blank(a.NEd_LigShift));
  flag(TGraphDefRangeTypes::gdr_Min, hasMin);
  flag(TGraphDefRangeTypes::gdr_Max, hasMax);
  // The range record is written back in one piece after all fields and flags are set.
  RangeSlot(aRec, aIndex) = r;

  // Only the visible ratio is replaced. With a linear ordinate over a log abscissa, yLin_xLog
  // takes the edit's value while the other three ratios keep theirs, ready for a later change of
  // axis type.
  if (TIsoGridRec* iso = IsoSlot(aRec, aIndex)) {
    std::array<double*, 4> ratios{&iso->yLin_xLin, &iso->yLin_xLog, &iso->yLog_xLin, &iso->yLog_xLog};
    for (std::size_t k = 0; k < 4; ++k)
      if (Usable(a.NEd_Iso[k])) *ratios[k] = Read(a.NEd_Iso[k]);
    iso->Mode = IsoModeOf(a.Combo_IsoMode->currentIndex());
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Checks

bool TForm_Style_LayoutDefRange::Check_AxisEdits(int32_t aIndex, bool aQuiet) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  const bool hasMin = !Blank(a.NEd_Min);
  const bool hasMax = !Blank(a.NEd_Max);
  if (hasMin && hasMax) {
    // Each bound has to read as a number first, then the pair is tested against the axis type. All
    // of this happens on local values, so a check leaves the controls and the style unchanged.
    double lo = 0.0;
    double hi = 0.0;
    if (!a.NEd_Min->GetNumber(lo, aQuiet)) return false;
    if (!a.NEd_Max->GetNumber(hi, aQuiet)) return false;
    TMinMaxRec range{lo, hi};
    TAxisTypes type = Get_ComboAxisType(a.Combo_AxisType);
    if (!a.NEd_Min->Check_Range_AxisType(range, type, aQuiet)) return false;
  } else if (hasMin || hasMax) {
    // A lone bound must read as a number within its limits.
    if (!(hasMin ? a.NEd_Min : a.NEd_Max)->CanClose(aQuiet)) return false;
  }
  // NEd_LigShift is null for axes without a Lig centre; Usable tests for that before CanClose is
  // called.
  for (TMTNEdit* e : {a.NEd_StepLin, a.NEd_StepRatio, a.NEd_LigShift})
    if (Usable(e) && !e->CanClose(aQuiet)) return false;
  return true;
}

// Axes without an iso-grid pass. For the others at most one of the four edits is visible, and none
// while the mode is off, so hidden ratios cannot block closing.
bool TForm_Style_LayoutDefRange::Check_IsoEdits(int32_t aIndex, bool aQuiet) {
  AxisControls& a = FAxes[static_cast<std::size_t>(aIndex)];
  if (a.Combo_IsoMode == nullptr) return true;
  for (TMTNEdit* e : a.NEd_Iso)
    if (Usable(e) && !e->CanClose(aQuiet)) return false;
  return true;
}

// Stops at the first failing axis in index order, so a run that is not quiet does not go on to
// report later axes. aFailedTab is written only on failure.
bool TForm_Style_LayoutDefRange::Check_AllAxes(bool aQuiet, int32_t& aFailedTab) {
  for (int32_t i = 0; i < kAxisCount; ++i) {
    if (!Check_AxisEdits(i, aQuiet) || !Check_IsoEdits(i, aQuiet)) {
      aFailedTab = Info(i).tab;
      return false;
    }
  }
  return true;
}

bool TForm_Style_LayoutDefRange::Can_Close() {
  int32_t tab = 0;
  return Check_AllAxes(true, tab);
}

void TForm_Style_LayoutDefRange::Show_Error() {
  show();
  int32_t tab = 0;
  // The first pass is quiet and only finds the tab with the error. The message comes from the
  // second pass, after the tab switch has been processed, so that the user sees the field it
  // refers to.
  if (Check_AllAxes(true, tab)) return;
  PageControl->setCurrentIndex(tab);
  QCoreApplication::processEvents();
  Check_AllAxes(false, tab);
}

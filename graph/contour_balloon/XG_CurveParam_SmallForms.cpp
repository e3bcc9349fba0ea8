/*
 * Builds four small modal dialogs in code and supplies the natural ordering of curve names. A form
 * is prepared by its constructor, and by Set_Param where it has one, then run with exec and read
 * back once it was accepted. The range form turns a possibly descending range into a lower value,
 * an upper value and an invert flag, and joins them again on reading. The two Execute functions
 * wrap form creation, placement and the result code, with 0 standing for a cancelled dialog. Only
 * the answer to the coordinate-system question outlives its form, in a variable of the helper
 * namespace.
 */
#include "XG_CurveParam_SmallForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "MTNEdit.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"

namespace xg_param_small {

// It changes only when the question is accepted, so a cancelled dialog keeps the previous choice.
// The first question of a program run preselects "only change".
bool gLastTransform = false;  // the last choice of the coordinate-system question

QLabel* WrapLabel(const QString& aText, QWidget* aParent) {
  auto* l = new QLabel(aText, aParent);
  l->setWordWrap(true);
  return l;
}

// A text of nothing but blanks has to return early, because substr with a start of npos throws
// std::out_of_range.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1, the same
// values the number comparison in Compare_CurveLegends gives.
int32_t CompareText(const std::string& a, const std::string& b) {
  const int c = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A sketch of the coordinate axes with the polar and the axial angle.
class AxesPicture : public QWidget {
 public:
  // The size is fixed because paintEvent draws with absolute pixel coordinates that fit 120 x 110.
  explicit AxesPicture(QWidget* aParent) : QWidget(aParent) { setFixedSize(120, 110); }

 protected:
  // Qt measures arc angles in sixteenths of a degree, counter-clockwise from the x direction, so
  // negative spans run clockwise. Both arc rectangles are centred on the origin point (45, 70).
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF o(45, 70);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(o, QPointF(110, 70));
    p.drawLine(o, QPointF(45, 8));
    p.drawLine(o, QPointF(12, 100));
    p.drawText(QPointF(100, 84), QStringLiteral("x"));
    p.drawText(QPointF(50, 14), QStringLiteral("z"));
    p.drawText(QPointF(4, 98), QStringLiteral("y"));
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    p.drawLine(o, QPointF(92, 30));
    // Starts at the z axis (90 degrees) and sweeps 50 degrees clockwise to 40 degrees, where the
    // slanted line above ends: atan(40 / 47) is about 40 degrees. Moving that line means changing
    // this span as well.
    p.drawArc(QRectF(25, 50, 40, 40), 90 * 16, -50 * 16);
    p.setPen(QPen(QColor(160, 0, 0), 1.5));
    // A flattened ellipse suggests an angle lying in the x-y plane; it runs clockwise from the x
    // axis towards the drawn y axis.
    p.drawArc(QRectF(20, 58, 50, 24), 0, -130 * 16);
  }
};

}  // namespace xg_param_small

// Values other than the two listed ones also yield "spherical". The names are inserted in the
// middle of the dialogs' sentences.
std::string CoordSystemName(TCoordSystemTypes aSystem) {
  switch (aSystem) {
    case gcs_Cartesian:
      return "Cartesian";
    case gcs_Cylindrical:
      return "cylindrical";
    default:
      return "spherical";
  }
}

// With "Curve 2" and "Curve 10" the leading texts are equal, so 2 < 10 gives -1, whereas a plain
// text comparison would put "Curve 10" first. Trimming the leading texts again removes the blank
// left in front of the number.
int32_t Compare_CurveLegends(const std::string& aName1, const std::string& aName2, bool aDescending) {
  const std::string n1 = xg_param_small::Trim(aName1);
  const std::string n2 = xg_param_small::Trim(aName2);
  std::string lead1;
  std::string lead2;
  double v1 = 0;
  double v2 = 0;
  const bool has1 = Split_TrailingFloat(n1, lead1, v1);
  const bool has2 = Split_TrailingFloat(n2, lead2, v2);
  int32_t r = 0;
  if (!has1 || !has2) {
    r = xg_param_small::CompareText(n1, n2);
  } else if (xg_param_small::CompareText(xg_param_small::Trim(lead1), xg_param_small::Trim(lead2)) == 0) {
    r = v1 < v2 ? -1 : (v1 > v2 ? 1 : 0);
  } else if (xg_param_small::Trim(lead1).empty() || xg_param_small::Trim(lead2).empty()) {
    // One name is a bare number here, such as "10" against "Curve 2"; there is no common leading
    // text under which the numbers could be compared.
    r = xg_param_small::CompareText(n1, n2);
  } else {
    r = xg_param_small::CompareText(xg_param_small::Trim(lead1), xg_param_small::Trim(lead2));
  }
  // Negation keeps 0 at 0, so a stable sort leaves equal names in their existing order in both
  // directions.
  return aDescending ? -r : r;
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_ParamRange

TForm_ParamRange::TForm_ParamRange(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setWindowTitle(QStringLiteral("Parameter range"));
  SetHelpContext(kParamRangeHelpContext);
  auto* root = new QVBoxLayout(this);
  Label_Info = xg_param_small::WrapLabel(QString(), this);
  root->addWidget(Label_Info);
  Label_NumParams = new QLabel(this);
  root->addWidget(Label_NumParams);
  CheckBox_Enable = new QCheckBox(QStringLiteral("&Enable"), this);
  root->addWidget(CheckBox_Enable);
  auto* grid = new QGridLayout();
  const std::array<const char*, 2> captions{"Mi&n", "Ma&x"};
  // Row 0 becomes the lower edit and row 1 the upper one. The buddy link makes the caption's Alt
  // key move the focus into the edit.
  for (int32_t i = 0; i < 2; ++i) {
    auto* caption = new QLabel(QString::fromUtf8(captions[static_cast<std::size_t>(i)]), this);
    auto* edit = new TMTNEdit(this);
    auto* unit = new QLabel(this);
    caption->setBuddy(edit);
    edit->SetAA_CaptionLabel(caption);
    edit->SetAA_UnitLabel(unit);
    edit->SetAA_Decimals(6);
    edit->SetAA_SpinLogMin(0.01);
    grid->addWidget(caption, i, 0);
    grid->addWidget(edit, i, 1);
    grid->addWidget(unit, i, 2);
    (i == 0 ? NEd_Min : NEd_Max) = edit;
  }
  CheckBox_Invert = new QCheckBox(QStringLiteral("&Invert"), this);
  grid->addWidget(CheckBox_Invert, 2, 1);
  root->addLayout(grid);
  const std::array<const char*, 3> quick{"&1", "&2", "&3"};
  for (std::size_t i = 0; i < 3; ++i) {
    Button_Quick[i] = new QPushButton(QString::fromUtf8(quick[i]), this);
    root->addWidget(Button_Quick[i]);
    // The index is captured by value, but the range is read at the moment of the click, so the
    // buttons follow whatever Set_Param stored last. The invert box stays as it is.
    connect(Button_Quick[i], &QPushButton::clicked, this, [this, i] {
      NEd_Min->SetNumber(FQuickRange[i].min);
      NEd_Max->SetNumber(FQuickRange[i].max);
    });
  }
  CheckBox_YAxis = new QCheckBox(QStringLiteral("&Map this paramter to y-axis of a contour plot"), this);
  root->addWidget(CheckBox_YAxis);
  auto* buttons = new QHBoxLayout();
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  buttons->addStretch();
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(help);
  root->addLayout(buttons);
  Button_OK->setDefault(true);
  connect(Button_OK, &QPushButton::clicked, this, [this] { OK_Click(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // Unlike clicked, toggled is also emitted when the program changes the box, but only if its
  // state really changes.
  connect(CheckBox_Enable, &QCheckBox::toggled, this, [this](bool) { Enable_Controls(); });
}

void TForm_ParamRange::Set_Param(const TMinMaxRec& aRange,
                                 int32_t aNumParams,
                                 TCurveParamTypes aParamType,
                                 TCoordSystemTypes aCoordSystem,
                                 bool aIsYAxisParam,
                                 bool aCanAutoRange) {
  using enum TCurveParamTypes;
  // The type and the coordinate system are kept because OK_Click needs both to decide whether the
  // range is an angle.
  FRange = aRange;
  FNumParams = aNumParams;
  FParamType = aParamType;
  FCoordSystem = aCoordSystem;
  // A descending range is shown as ascending edits plus a checked box: {180, 0} appears as 0 and
  // 180 with Invert on, and Get_Range swaps it back to {180, 0}.
  const bool inverted = aRange.min > aRange.max;
  CheckBox_Invert->setChecked(inverted);
  CheckBox_YAxis->setChecked(aIsYAxisParam);
  // A parameter that already is the y axis cannot be unmapped here. The disabled state also tells
  // Get_Range that the check mark is no new request.
  CheckBox_YAxis->setEnabled(!aIsYAxisParam);
  Label_NumParams->setText(QStringLiteral("Number of data sets: %1").arg(aNumParams));

  // The angular step that spreads the data sets evenly over a circle without using the end point
  // twice: 36 sets give 10 degrees. The lower bound of 1 prevents a division by zero for an empty
  // list.
  const double delta = 360.0 / std::max(aNumParams, 1);
  const std::string system = CoordSystemName(aCoordSystem);
  enum class Kind { Metres, PositiveMetres, Degrees, Plain };
  Kind kind = Kind::Plain;
  int32_t quick = 0;  // 0 none, 3 the angle buttons, 1 indexing
  std::string info;
  // These two parameters are handled first because their meaning does not depend on the coordinate
  // system. For the others the same column changes its meaning: cpy_x1 is a distance in spherical
  // but the axial position in cylindrical coordinates.
  if (aParamType == cpy_Drv) {
    info = "Driving parameter of the system, such as voltage, current, etc.";
  } else if (aParamType == cpy_Param) {
    info = "Omni-purpose parameter.";
    quick = 1;
  } else if (aCoordSystem == gcs_Cartesian) {
    kind = Kind::Metres;
    info = std::string(aParamType == cpy_x1   ? "x"
                       : aParamType == cpy_x2 ? "y"
                                              : "z") +
           " - component of cartesian coordinate system";
  } else if (aCoordSystem == gcs_Spherical) {
    if (aParamType == cpy_x1) {
      kind = Kind::PositiveMetres;
      info = "Distance in meter of " + system + " coordinate system";
    } else {
      kind = Kind::Degrees;
      quick = 3;
      info = aParamType == cpy_x2 ? "Range of polar angle in degree of spherical coordinate system"
                                  : "Range of axial angle in degree of " + system + " coordinate system";
    }
  } else if (aParamType == cpy_x1) {
    kind = Kind::Metres;
    info = "Axial position of cylindrical coordinate system";
  } else if (aParamType == cpy_x2) {
    kind = Kind::PositiveMetres;
    info = "Distance in meter of " + system + " coordinate system";
  } else {
    kind = Kind::Degrees;
    quick = 3;
    info = "Range of axial angle in degree of " + system + " coordinate system";
  }
  // Units and limits are set before the numbers further down, so that the values are entered under
  // the unit and limits they belong to. Distances from the origin or axis start at 1e-15 and thus
  // exclude zero, while positions may be negative.
  for (TMTNEdit* e : {NEd_Min, NEd_Max}) {
    switch (kind) {
      case Kind::Metres:
        e->ChangeUnit(6, ut_Distance, -1e15, 1e15, 0);
        e->SetAA_Spin(sed_log);
        break;
      case Kind::PositiveMetres:
        e->ChangeUnit(6, ut_Distance, 1e-15, 1e15, 1);
        e->SetAA_Spin(sed_log);
        break;
      case Kind::Degrees:
        e->ChangeUnit(6, ut_Degree, -360, 360, 0);
        e->SetAA_Spin(sed_lin);
        e->SetAA_SpinLinStep(1);
        break;
      case Kind::Plain:
        e->ChangeUnit(6, ut_SCI, -1e15, 1e15, 0);
        e->SetAA_Spin(sed_log);
        break;
    }
  }
  Label_Info->setText(QString::fromStdString(info));
  // The form can be loaded again for another parameter, so the ranges and buttons of the previous
  // one are cleared first.
  FQuickRange = {};
  for (QPushButton* b : Button_Quick) b->hide();
  if (quick == 3) {
    // For 36 data sets this gives 0 ... 350, -180 ... 170 and -90 ... 90. Only the first two leave
    // out the last step, since their end would coincide with their start on the circle.
    FQuickRange = {TMinMaxRec{0, 360 - delta}, TMinMaxRec{-180, 180 - delta}, TMinMaxRec{-90, 90}};
    Button_Quick[0]->setText(
        QString::fromStdString("&1    0 ... " + FloatToUnitStr(3, ut_SCI, false, 360 - delta) + " deg"));
    Button_Quick[1]->setText(
        QString::fromStdString("&2 -180 ... " + FloatToUnitStr(3, ut_SCI, false, 180 - delta) + " deg"));
    Button_Quick[2]->setText(QStringLiteral("&3 -90 ... 90 deg"));
    for (QPushButton* b : Button_Quick) b->show();
  } else if (quick == 1) {
    // Numbers the data sets: with 12 sets the range 1 ... 12 gives steps of exactly 1.
    FQuickRange[0] = {1, static_cast<double>(aNumParams)};
    Button_Quick[0]->setText(QStringLiteral("&1 Indexing 1 ... %1").arg(aNumParams));
    Button_Quick[0]->show();
  }
  NEd_Min->SetNumber(std::min(aRange.min, aRange.max));
  NEd_Max->SetNumber(std::max(aRange.min, aRange.max));
  CheckBox_Enable->setChecked(aCanAutoRange);
  // Called explicitly because setChecked emits no signal when the box already had that state.
  Enable_Controls();
}

// The y-axis box and OK are left alone, so a parameter can be mapped to the y axis without
// assigning a range.
void TForm_ParamRange::Enable_Controls() {
  const bool on = CheckBox_Enable->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(NEd_Min), static_cast<QWidget*>(NEd_Max), static_cast<QWidget*>(CheckBox_Invert)})
    w->setEnabled(on);
  for (QPushButton* b : Button_Quick) b->setEnabled(on);
}

// Without a range there is nothing to validate, and the edits may hold anything. Otherwise the
// dialog stays open until both edits and the angular span pass.
void TForm_ParamRange::OK_Click() {
  if (!CheckBox_Enable->isChecked()) {
    accept();
    return;
  }
  if (!NEd_Min->CanClose(false) || !NEd_Max->CanClose(false)) return;
  const double lo = NEd_Min->GetZahl();
  const double hi = NEd_Max->GetZahl();
  // The absolute value also covers edits typed in reverse order. The comparison is strict: -180
  // ... 200 spans 380 and is refused, while 0 ... 360 passes.
  if (Is_CurveParamAngle(FParamType, FCoordSystem) && std::fabs(hi - lo) > 360) {
    NEd_Min->ShowPropertyForm(kParamAngularRangeError, -1, -1);
    return;
  }
  accept();
}

// The y-axis request is reported before the range is looked at, so callers have to evaluate
// aMappedToYAxis even when the result is false. In that case aRange keeps its old content.
bool TForm_ParamRange::Get_Range(TMinMaxRec& aRange, bool& aMappedToYAxis) {
  aMappedToYAxis = CheckBox_YAxis->isChecked() && CheckBox_YAxis->isEnabled();
  if (!CheckBox_Enable->isChecked()) return false;
  TMinMaxRec r{NEd_Min->GetZahl(), NEd_Max->GetZahl()};
  if (CheckBox_Invert->isChecked()) std::swap(r.min, r.max);
  FRange = r;
  aRange = r;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_OpenParameter

TForm_OpenParameter::TForm_OpenParameter(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setWindowTitle(QStringLiteral("Open parameter file"));
  SetHelpContext(kOpenParameterHelpContext);
  auto* root = new QVBoxLayout(this);
  root->addWidget(xg_param_small::WrapLabel(
      QStringLiteral("On reading parameters from a file, do you want to apply all parameters, or apply only those "
                     "which are currently marked in the table? The marked column eventually will be assigned to the "
                     "y-axis of a contour plot (see menu \"Assign to y-axis\"). "),
      this));
  auto* buttons = new QHBoxLayout();
  Button_All = new QPushButton(QStringLiteral("&All..."), this);
  Button_Single = new QPushButton(QStringLiteral("&Single..."), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  for (QPushButton* b : {Button_All, Button_Single, Button_Cancel, help}) buttons->addWidget(b);
  root->addLayout(buttons);
  setMinimumWidth(420);
  // DoAll has to be set before accept, because Execute_OpenParameter reads it as soon as exec
  // returns.
  connect(Button_All, &QPushButton::clicked, this, [this] {
    DoAll = true;
    accept();
  });
  connect(Button_Single, &QPushButton::clicked, this, [this] {
    DoAll = false;
    accept();
  });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// Closing the window or pressing Esc counts as cancelled too. The size is adjusted before placing,
// so that the position is worked out from the final size.
int32_t Execute_OpenParameter(QWidget* aOwner) {
  TForm_OpenParameter form(aOwner);
  form.adjustSize();
  if (aOwner != nullptr) Place_FormNextToControl(aOwner, &form, 0);
  if (form.exec() != QDialog::Accepted) return 0;
  return form.DoAll ? 1 : 2;
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_ParamCoord

TForm_ParamCoord::TForm_ParamCoord(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setWindowTitle(QStringLiteral("Changing coordinate system"));
  SetHelpContext(kParamCoordHelpContext);
  auto* root = new QVBoxLayout(this);
  Label_Text = xg_param_small::WrapLabel(QString(), this);
  root->addWidget(Label_Text);
  Radio_OnlyChange = new QRadioButton(QStringLiteral("Only change underlaying coodinate system"), this);
  Radio_Transform = new QRadioButton(QStringLiteral("Change coodinate system and transform all existing values"), this);
  root->addWidget(Radio_OnlyChange);
  root->addWidget(Radio_Transform);
  auto* buttons = new QHBoxLayout();
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  root->addLayout(buttons);
  setMinimumWidth(420);
  connect(Button_OK, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The two radio buttons share a parent and are therefore exclusive: checking one clears the other,
// which is why Get_Param reads just one of them.
void TForm_ParamCoord::Set_Param(bool aTransform, TCoordSystemTypes aOld, TCoordSystemTypes aNew) {
  Label_Text->setText(QString::fromStdString("On changing coordinate system from " + CoordSystemName(aOld) + " to " +
                                             CoordSystemName(aNew) +
                                             " do you want to transform existing values to the new system as well?"));
  (aTransform ? Radio_Transform : Radio_OnlyChange)->setChecked(true);
}

int32_t Execute_ParamCoord(QWidget* aOwner, TCoordSystemTypes aOld, TCoordSystemTypes aNew) {
  TForm_ParamCoord form(aOwner);
  form.Set_Param(xg_param_small::gLastTransform, aOld, aNew);
  form.adjustSize();
  if (aOwner != nullptr) Place_FormNextToControl(aOwner, &form, 0);
  // Returning here, ahead of the assignment, keeps a cancelled dialog from changing the remembered
  // choice.
  if (form.exec() != QDialog::Accepted) return 0;
  xg_param_small::gLastTransform = form.Get_Param();
  return xg_param_small::gLastTransform ? 1 : 2;
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_Param_SwapPolar

TForm_Param_SwapPolar::TForm_Param_SwapPolar(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setWindowTitle(QStringLiteral("Swap Axial to Polar Angles"));
  SetHelpContext(kParamSwapPolarHelpContext);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  top->addWidget(xg_param_small::WrapLabel(
                     QStringLiteral("This tool assumes a polar-scan-line, which angular-range is currently "
                                    "assigned to the axial coordinate (azimuth).\nAfter processing the range "
                                    "will cover the polar scan-line at specified Axial Angle."),
                     this),
                 1);
  top->addWidget(new xg_param_small::AxesPicture(this));
  root->addLayout(top);
  auto* row = new QHBoxLayout();
  auto* caption = new QLabel(QStringLiteral("&Axial angle"), this);
  NEd_Axial = new TMTNEdit(this);
  auto* unit = new QLabel(this);
  caption->setBuddy(NEd_Axial);
  NEd_Axial->SetAA_CaptionLabel(caption);
  NEd_Axial->SetAA_UnitLabel(unit);
  NEd_Axial->ChangeUnit(2, ut_Degree, -360, 360, 0);
  NEd_Axial->SetAA_Spin(sed_lin);
  NEd_Axial->SetAA_SpinLinStep(1);
  row->addWidget(caption);
  row->addWidget(NEd_Axial);
  row->addWidget(unit);
  row->addStretch();
  root->addLayout(row);
  auto* buttons = new QHBoxLayout();
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  buttons->addStretch();
  for (QPushButton* b : {Button_OK, Button_Cancel, help}) buttons->addWidget(b);
  root->addLayout(buttons);
  setMinimumWidth(440);
  // The angle is checked before closing, so after acceptance Get_Param reads an entry that the
  // edit has approved.
  connect(Button_OK, &QPushButton::clicked, this, [this] {
    if (NEd_Axial->CanClose(false)) accept();
  });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

double TForm_Param_SwapPolar::Get_Param() { return NEd_Axial->GetZahl(); }

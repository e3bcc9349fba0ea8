#pragma once

// The small dialogs of the curve-parameter editor: the parameter range dialog TForm_ParamRange ("Parameter
// range"), the question how a parameter file is read TForm_OpenParameter ("Open parameter file"), the question how
// a change of coordinate system treats the values TForm_ParamCoord ("Changing coordinate system") and the
// swap-to-polar dialog TForm_Param_SwapPolar ("Swap Axial to Polar Angles"); and the natural order of curve names
// the editor sorts by.  GUI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>

#include "W_HelpForm.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TMTNEdit;

inline constexpr int32_t kParamRangeHelpContext = 1630;
inline constexpr int32_t kOpenParameterHelpContext = 1610;
inline constexpr int32_t kParamCoordHelpContext = 1631;
inline constexpr int32_t kParamSwapPolarHelpContext = 1610;
inline constexpr char kParamAngularRangeError[] = "Angular range should be smaller than 360 deg.";

// The name of a coordinate system ("Cartesian", "spherical", "cylindrical").
std::string CoordSystemName(TCoordSystemTypes aSystem);

// Natural order of two curve names: trimmed, split into a leading text and a trailing number; without a trailing
// number on either side the whole names compare without regard to case; equal leading texts (ignoring case)
// compare by number; else an empty leading text compares the whole names, otherwise the leading texts.  Negative,
// 0 or positive; aDescending negates the result.
int32_t Compare_CurveLegends(const std::string& aName1, const std::string& aName2, bool aDescending);

class TForm_ParamRange : public TForm_HelpBase {
 public:
  explicit TForm_ParamRange(QWidget* aOwner);
  void Set_Param(const TMinMaxRec& aRange,
                 int32_t aNumParams,
                 TCurveParamTypes aParamType,
                 TCoordSystemTypes aCoordSystem,
                 bool aIsYAxisParam,
                 bool aCanAutoRange);
  // False (and nothing written) without auto range; aMappedToYAxis only when the box was newly checked.
  bool Get_Range(TMinMaxRec& aRange, bool& aMappedToYAxis);
  // The quick buttons' ranges (unused ones are zero).
  const std::array<TMinMaxRec, 3>& QuickRanges() const { return FQuickRange; }

  TMTNEdit* NEd_Min = nullptr;
  TMTNEdit* NEd_Max = nullptr;
  QCheckBox* CheckBox_Enable = nullptr;
  QCheckBox* CheckBox_Invert = nullptr;
  QCheckBox* CheckBox_YAxis = nullptr;
  std::array<QPushButton*, 3> Button_Quick{};
  QLabel* Label_Info = nullptr;
  QLabel* Label_NumParams = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

 private:
  void Enable_Controls();
  void OK_Click();

  TMinMaxRec FRange;
  std::array<TMinMaxRec, 3> FQuickRange{};
  int32_t FNumParams = 0;
  TCoordSystemTypes FCoordSystem = gcs_Spherical;
  TCurveParamTypes FParamType = TCurveParamTypes::cpy_x1;
};

class TForm_OpenParameter : public TForm_HelpBase {
 public:
  explicit TForm_OpenParameter(QWidget* aOwner);
  bool DoAll = true;
  QPushButton* Button_All = nullptr;
  QPushButton* Button_Single = nullptr;
  QPushButton* Button_Cancel = nullptr;
};

class TForm_ParamCoord : public TForm_HelpBase {
 public:
  explicit TForm_ParamCoord(QWidget* aOwner);
  void Set_Param(bool aTransform, TCoordSystemTypes aOld, TCoordSystemTypes aNew);
  bool Get_Param() const { return Radio_Transform->isChecked(); }
  QLabel* Label_Text = nullptr;
  QRadioButton* Radio_OnlyChange = nullptr;
  QRadioButton* Radio_Transform = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
};

class TForm_Param_SwapPolar : public TForm_HelpBase {
 public:
  explicit TForm_Param_SwapPolar(QWidget* aOwner);
  double Get_Param();
  TMTNEdit* NEd_Axial = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
};

// 0 cancelled, 1 transform the values, 2 only change the system; the choice is remembered for the next call.
int32_t Execute_ParamCoord(QWidget* aOwner, TCoordSystemTypes aOld, TCoordSystemTypes aNew);
// 0 cancelled, 1 all parameters, 2 the marked column only.
int32_t Execute_OpenParameter(QWidget* aOwner);

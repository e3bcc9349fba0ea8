#pragma once

// TForm_CurveLegends ("Edit Legends"): the texts of a curves graph.  Pages for the graph caption (only with a caption
// handler), the legend and unit of the x axis and of both ordinates, and (only with a legend list) the curve table:
// colour, status code, name and legend of every legend-list entry in the list's order, with moving ("+", "-" or
// the spin buttons) and renumbering.  SetParam loads, OK closes, GetParam writes back.
//
// GetParam writes back only the texts the user changed: an edit or cell left as loaded keeps the stored text (a
// fixed axis legend keeps its closing CR LF, an automatic curve legend stays automatic), and a system curve's
// legend is never written.  Colours, sorting indices (the row) and units are always written.  GUI thread only.

#include <QStyledItemDelegate>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "XG_CurveColor_Forms.h"
#include "XG_Utils.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TCurveDataGraph;
class TMTEdit;
class TWGraph_Curves;

inline constexpr int32_t kCurveLegendsHelpContext = 1420;

// The colour column of the curve table: draws the curve's legend sample for the cell's colour index and edits it
// with the colour drop-down.
class TCurveLegendColorColumn : public TLegendColorListLink {
 public:
  TCurveLegendColorColumn(QObject* aOwner, TWGraph_Curves* aGraph, const QCheckBox* aSymbols);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TWGraph_Curves* FGraph;
  const QCheckBox* FSymbols;
};

class TForm_CurveLegends : public TForm_HelpBase {
 public:
  TForm_CurveLegends(QWidget* aOwner, TGraphLegendItemTypes aLegendType, TWGraph_Curves* aGraph);
  ~TForm_CurveLegends() override;

  // The legend list's curves in the list's order and the row of its current entry (-1: none).  Without a call the
  // graph shows no legend list and the dialog has no "Curves" page.
  void Set_LegendCurves(std::vector<TCurveDataGraph*> aCurves, int32_t aCurrentIndex);
  bool HasLegendList() const { return FHasLegendList; }
  void SetParam();
  void GetParam();

  // Table actions.
  void Move_Up();
  void Move_Down();
  void Renumber();
  // The row's curve (table rows from 0).
  TCurveDataGraph* RowCurve(int32_t aRow) const;

  TWGraph_Curves* Graph() const { return FGraph; }

  QTabWidget* Pages = nullptr;
  QWidget* Page_Graph = nullptr;
  QWidget* Page_xAxis = nullptr;
  QWidget* Page_zLAxis = nullptr;
  QWidget* Page_zRAxis = nullptr;
  QWidget* Page_Curves = nullptr;
  TMTEdit* Edit_Caption = nullptr;
  // Index 0 x axis, 1 zL, 2 zR.
  std::array<TMTEdit*, 3> Edit_Legend{};
  std::array<QComboBox*, 3> Combo_Units{};
  std::array<QPushButton*, 3> Button_Auto{};
  std::array<QLabel*, 3> Label_dBHint{};
  QTableWidget* Grid_Curves = nullptr;
  QCheckBox* Check_Symbols = nullptr;
  QToolButton* Button_Up = nullptr;
  QToolButton* Button_Down = nullptr;
  QPushButton* Button_Renumber = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

 protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

 private:
  void Build();
  void Fill_Table();
  void Page_Changed(int aIndex);
  // Moves the row above (aUp) or below the selected rows to the other side of them.
  void Move_Rows(bool aUp);
  bool IsEditing() const;

  TWGraph_Curves* FGraph = nullptr;
  TCurveLegendColorColumn* FLegendColorListLink = nullptr;
  TGraphLegendItemTypes FLegendType;
  bool FShowCurvenames = false;
  bool FHasLegendList = false;
  bool FIsInternal = false;
  std::vector<TCurveDataGraph*> FLegendCurves;
  int32_t FCurrentIndex = -1;
  // The texts as loaded (x, zL, zR legends; the caption).
  std::array<std::string, 3> FLoadedLegends;
  std::string FLoadedCaption;
};

// The row-1 based renumbering: the first name ("C" when empty) split into a leading text and a trailing number; the
// names are the leading text followed by start, start + 1, ... (start 1 without a trailing number).  The leading
// text is used as text, never as a format.
std::vector<std::string> Renumber_CurveNames(const std::string& aFirstName, int32_t aCount);

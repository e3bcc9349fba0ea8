#pragma once

// The annotation dialog TForm_Annot ("Annotation"): for one annotation its rich text (page "Text") and its format
// (pages "Format" and "Box"), for several selected annotations their common format, each value that differs among
// them shown as ambiguous and left alone on apply.  With a program-wide style manager an annotation style can be
// chosen in the top panel.  "&Apply" applies and keeps the dialog open; "Close" ends it and drops what was not
// applied.  For a single annotation every change on the Format and Box pages applies at once.
//
// The dialog's own controls are written under FIsInternal; the groups of several annotations carry a hidden extra
// item "Ambiguous" that shows (selected) where the annotations differ.  GUI thread only.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <cstdint>
#include <vector>

#include "W_HelpForm.h"
#include "W_Utils.h"

class QGroupBox;
class QTabWidget;
class ColorEditButton;
class FontNameCombo;
class RadioGroup;
class QListWidget;
class TAnnotParamClass;
class TCurveDataGraph;
class TForm_AnnotCurves;
class TWGraph_Curves;
class TGraphAnnot;
class TWGraph_Marker;

namespace platform {
class RtEditor;
}

inline constexpr int32_t kAnnotFormHelpContext = 1370;
// The internal error of an empty annotation list.
inline constexpr int32_t kAnnotFormEmptyListError = 287;

inline constexpr int32_t kAnnotCurvesHelpContext = 1360;

// "Insert symbol": a button whose popup is a grid of the characters of one font family (Unicode code points, no
// character sets); a click on a character closes the popup and reports it.
class SymbolPicker : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int32_t kColumns = 16;

  explicit SymbolPicker(QWidget* aParent = nullptr);
  // The characters offered and the family they are shown in.
  void SetChars(const std::u16string& aChars);
  void SetFontName(const std::string& aFamily);
  const std::string& FontName() const { return FFamily; }
  // Opens the grid below the button (what a click does) and returns it.
  QWidget* Open_Grid();
  // The grid's button of character i while it is open, else nullptr.
  QToolButton* CharButton(int32_t i) const;

 signals:
  void Selected(char16_t aChar);

 private:
  std::u16string FChars;
  std::string FFamily;
  QPointer<QWidget> FPopup;
};

// "Curve legends": the curves of a curve graph drawn as their legends, several selectable; "Show &symbols" writes
// the graph layout style's symbol flag at once (Cancel keeps it); OK only with entries, a double click confirms.
class TForm_AnnotCurves : public TForm_HelpBase {
 public:
  TForm_AnnotCurves(QWidget* aOwner, TWGraph_Curves* aGraph);
  // The selected curves in list order and the "With legend text" state.
  void Get_Param(std::vector<TCurveDataGraph*>& aCurves, bool& aWithLegendText) const;
  void CheckBox_HaveSymbols_Click();
  void ListBox_CurvesDblClick();
  TWGraph_Curves* Graph() const { return FGraph; }

  QListWidget* ListBox_Curves = nullptr;
  QCheckBox* CheckBox_HaveSymbols = nullptr;
  QCheckBox* CheckBox_WithLegendText = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  TWGraph_Curves* FGraph;
  bool FIsInternal = false;
};

// The page shown when the dialog last closed.
int32_t& LastAnnotPage();

class TForm_Annot : public TForm_HelpBase {
 public:
  enum TabIndex : int32_t { kTabText, kTabFormat, kTabBox };

  TForm_Annot(QWidget* aOwner, TWGraph_Marker* aGraph);
  ~TForm_Annot() override;

  // The annotations to edit (not owned); EMTSystem 287 for an empty list.  Places the dialog at the bottom-right
  // corner of the selection, fills the controls and shows the page last shown (for several at least "Format").
  void Set_Param(const std::vector<TGraphAnnot*>& aAnnots);
  // "&Apply".
  void DialogButtons_ClickOk();
  // Every control of the Format and Box pages.
  void Checks_Click(QObject* aSender);
  void Combo_Style_Change();
  // Selects the size entry for aSize: an equal entry, else the one before the first larger entry (none below the
  // first entry), "100" when every entry is smaller.
  void Select_FontMag(int32_t aSize);
  // Style conversion of the selection (or the typing style): 1 bold, 2 italic, 3 underline by the action's
  // checked state, 4 colour aColor.  An equal existing text style is reused, else a non-standard copy is added.
  void Convert_Selection(int32_t aUserData, TColor aColor = 0);

  bool IsSingleAnnot() const { return FIsSingleAnnot; }
  // Inserts aChar at the caret in a copy of the current text style with the selector's font (an equal style
  // reused, else a new non-standard style "Symbol"); the previous current style returns afterwards.
  void CharacterSelector_Select(char16_t aChar);
  // The chooser next to the editor; after OK one curve-symbol line per selected curve.
  void Insert_CurveLegends();
  // The chooser (created with the dialog on a curve graph, owned by it), else nullptr.
  TForm_AnnotCurves* AnnotCurves() const { return FAnnotCurves; }

  QComboBox* Combo_Style = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* Tab_Text = nullptr;
  platform::RtEditor* RichViewEdit = nullptr;
  QAction* Action_RV_Bold = nullptr;
  QAction* Action_RV_Italic = nullptr;
  QAction* Action_RV_Underline = nullptr;
  QAction* Action_RV_NormalFont = nullptr;
  QAction* Action_RV_InsertPic = nullptr;
  // Enabled on a curve graph that shows legends.
  QAction* Action_RV_InsertCurve = nullptr;
  QAction* Action_Edit_Undo = nullptr;
  QAction* Action_Edit_Cut = nullptr;
  QAction* Action_Edit_Copy = nullptr;
  QAction* Action_Edit_Paste = nullptr;
  QAction* Action_Edit_Delete = nullptr;
  QAction* Action_Edit_SelectAll = nullptr;
  SymbolPicker* CharacterSelector = nullptr;
  // "Text color": the palette with the entry "Automatic" (the editor's own text colour).
  ColorEditButton* ColorEdit_Font = nullptr;
  RadioGroup* Radio_VAlign = nullptr;
  RadioGroup* Radio_HAlign = nullptr;
  QComboBox* Combo_FontMag = nullptr;
  QCheckBox* Check_IndivFont = nullptr;
  FontNameCombo* Combo_Font = nullptr;
  QGroupBox* Group_Sizing = nullptr;
  QCheckBox* Check_SameWidth = nullptr;
  QCheckBox* Check_SameHeight = nullptr;
  RadioGroup* Radio_BkGroundColor = nullptr;
  ColorEditButton* ColorEdit_BkGround = nullptr;
  RadioGroup* Radio_FrameColor = nullptr;
  ColorEditButton* ColorEdit_Frame = nullptr;
  QSpinBox* Spinner_LineWidth = nullptr;
  RadioGroup* Radio_FrameStyle = nullptr;
  QLabel* Label_MultiAnnots = nullptr;
  QPushButton* Button_Apply = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void done(int r) override;
  // The editor's keys of the style actions reach the actions also while another window is active.
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void Setup_StyleCombo();
  void Params_ToControls(const TAnnotParamClass& P);
  void SingleAnnot_ToControls();
  void MultiAnnots_ToControls();
  void Controls_ToParams(TAnnotParamClass& P) const;
  void Apply_SingleAnnot();
  void Apply_MultiAnnots();
  void Apply_SameSize();
  void Apply_StyleChoice();
  void Clear_Ambiguity();
  void Update_EnabledStates();
  void Update_StyleChecks();
  // Undo, cut, copy, delete and paste by the editor's state.
  void ActionList_RichEditor_Update();
  void Update_Graph();
  // The font size from the size text: empty -1, no number 100.
  int32_t Size_FromText() const;

  TWGraph_Marker* FGraph;
  TForm_AnnotCurves* FAnnotCurves = nullptr;
  std::vector<TGraphAnnot*> FAnnots;
  bool FIsSingleAnnot = false;
  bool FFrameTypeChanded = false;
  bool FIsInternal = false;
  bool FStyleMixed = false;
};

// The graph's annotation edit command: the dialog on aAnnots, modal, freed afterwards.
void Execute_AnnotForm(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots);
// Fills the annotation member of the marker graph's dialog registry.
void Install_AnnotDialogs();

#pragma once

// TFormStyleAssign_Layout ("Assigning Styles"): gives a graph a layout style of the program's style manager, with
// undo to the style the graph had when the dialog opened, or copies the graph's layout to the clipboard for the
// style manager.  A clicked style shows in the dialog's own test-graph window, which lives as long as the dialog.
// Execute_StyleAssignLayout is the marker graph's "Styles" command (Install_StyleAssignLayoutDialog registers it).
// GUI thread only.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "XG_StyleAssign_Forms.h"

class QListWidget;
class QPushButton;
class TWGraph_Base;

class TFormStyleAssign_Layout : public TFormStyleAssign_Base {
 public:
  explicit TFormStyleAssign_Layout(QWidget* aOwner = nullptr);
  ~TFormStyleAssign_Layout() override;

  // Takes the undo copy of the graph's style, lists the layout styles, selects the graph's one (else the first)
  // and shows it in the test graph; the test graph sits at the dialog's left.
  void Set_Param(TWGraph_Base& aGraph);
  void Listbox_Styles_Click() override;
  void Button_TestGraph_Click();
  // The style of the selected entry goes to the test graph (nothing without one).
  void Show_SelectedStyleInTestGraph();

  // "Legends and Units" (row 0) and "Ranges, Bode- and Axis-Types" (row 1), both unchecked at start.
  QListWidget* Check_Items = nullptr;
  QPushButton* Button_TestGraph = nullptr;
  // The dialog's own test-graph window (nullptr when no test-graph maker is installed).
  QWidget* TestGraph() const { return FTestGraph; }
  const TGraphStyle_Layout& OrgStyle() const { return *FOrgStyle; }

 protected:
  void Do_Assign(TGraphStyle_Base& aStyle) override;
  void Do_Undo() override;
  bool Do_Copy() override;
  std::string CurrentName() const override;

 private:
  bool IsChecked(int aRow) const;

  TWGraph_Base* FGraph = nullptr;
  std::unique_ptr<TGraphStyle_Layout> FOrgStyle;
  QPointer<QWidget> FTestGraph;
};

// Opens the dialog for the graph: 0 without a style manager (nothing shown); 1 when a style was assigned (the main
// window then hears $880D with the graph's style and the graph, sent); with "Copy" and the style manager asked
// for, $8805 (0, 2) is posted to the graph and the result is -1 after an assignment, else 0.
int32_t Execute_StyleAssignLayout(TWGraph_Base& aGraph);

// Registers Execute_StyleAssignLayout as the marker graph's "Styles" dialog (the other hooks stay).
void Install_StyleAssignLayoutDialog();

/*
 * Extends the shared assignment dialog with a test-graph window, a button for it and two check
 * rows, and ties it to one graph. Execute_StyleAssignLayout places the dialog, calls Set_Param and
 * runs it modally; the base class then turns its button clicks into Do_Assign, Do_Undo and
 * Do_Copy. Moving the selection in the list sends the style to the test graph, while the real
 * graph changes on Assign or Undo. FGraph is borrowed and has to outlive the dialog.
 */
#include "XG_StyleAssignLayout_Form.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PrivateMessages.h"
#include "W_Procs_Window.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"
#include "XG_TestGraphWindow.h"

namespace xg_styleassign_layout {

const char kGraphCopyText[] =
    "Via the clipboard the layout of this graph can be assigned to\na style in the Style-Manager. \n\nSteps to "
    "take:\n\n- Click the \"Copy\" button below.\n- Open the Style-Manager (menu Preferences)\n- Issue Paste. \n- The "
    "Paste-Dialog opens and lets you select, \n  whether to create a new Style or update any selected one.\n  "
    "\nAlternatively paste the Style into another graph.";

// The layout in `aParent` (recursively) that holds `aWidget` directly, nullptr when none.
QBoxLayout* LayoutHolding(QLayout* aParent, QWidget* aWidget) {
  // itemAt(i)->layout() is nullptr for widgets and spacers, so the recursion ends here for them.
  if (aParent == nullptr) return nullptr;
  if (aParent->indexOf(aWidget) >= 0) return qobject_cast<QBoxLayout*>(aParent);
  for (int i = 0; i < aParent->count(); ++i)
    if (QBoxLayout* found = LayoutHolding(aParent->itemAt(i)->layout(), aWidget)) return found;
  return nullptr;
}

}  // namespace xg_styleassign_layout

TFormStyleAssign_Layout::TFormStyleAssign_Layout(QWidget* aOwner)
    : TFormStyleAssign_Base(aOwner,
                            TGraphStyleTypes::gst_Layout,
                            {"Assigning Styles", 2220, "Assign Style to Graph",
                             "Assigning a style of the style-manager to this graph.", "Current style-name of graph:",
                             "&Assign to graph", "Graph to Style-Manager", xg_styleassign_layout::kGraphCopyText}),
      FOrgStyle(std::make_unique<TGraphStyle_Layout>("Default")) {
  setObjectName("FormStyleAssign_Layout");
  PageControl->setTabPosition(QTabWidget::South);
  // This dialog closes with "Close" only.
  Button_OK->hide();
  // The base constructor keeps this label only as a local variable, so it is found again through
  // its buddy, the style list.
  for (QLabel* label : Tab_Assign->findChildren<QLabel*>())
    if (label->buddy() == Listbox_Styles) label->setText("&Styles available");
  QPalette grey = Label_CopyText->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  Label_CopyText->setPalette(grey);

  // The button goes right below "Undo": the base column holds Assign at 0, Undo at 1 and a stretch
  // at 2, so it is inserted at 2 and the stretch stays last.
  Button_TestGraph = new QPushButton("Test &graph", Tab_Assign);
  if (QBoxLayout* column = xg_styleassign_layout::LayoutHolding(Tab_Assign->layout(), Button_Undo))
    column->insertWidget(column->indexOf(Button_Undo) + 1, Button_TestGraph);
  // The cast relies on the base constructor giving Tab_Assign a QVBoxLayout.
  auto* tab = static_cast<QVBoxLayout*>(Tab_Assign->layout());
  tab->addWidget(new QLabel("Do you also want to use following default style parameters for this graph?", Tab_Assign));
  Check_Items = new QListWidget(Tab_Assign);
  for (const char* text : {"Legends and Units", "Ranges, Bode- and Axis-Types"}) {
    auto* item = new QListWidgetItem(text, Check_Items);
    // Without Qt::ItemIsSelectable the rows act as plain check boxes and take no selection.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Just high enough for both rows, measured once they exist because sizeHintForRow gives -1 for a
  // missing row. With 17 pixel rows and a 1 pixel frame this is 34 + 2 + 4 = 40.
  Check_Items->setFixedHeight(2 * Check_Items->sizeHintForRow(0) + 2 * Check_Items->frameWidth() + 4);
  tab->addWidget(Check_Items);
  connect(Button_TestGraph, &QPushButton::clicked, this, [this] { Button_TestGraph_Click(); });

  // The dialog's own test graph: owned by the dialog, so it goes with it.
  Create_TestGraphForm(this, {});
  FTestGraph = dynamic_cast<QWidget*>(Current_TestGraphWindow());
  // A window with another parent is not this dialog's, and keeping it would make the destructor
  // delete it.
  if (FTestGraph != nullptr && FTestGraph->parent() != this) FTestGraph = nullptr;
}

// If the window is already gone the QPointer yields nullptr and the delete does nothing. Left to
// Qt's parent clean-up, the window would outlive FOrgStyle, since members are destroyed before the
// QWidget base.
TFormStyleAssign_Layout::~TFormStyleAssign_Layout() {
  // The test graph goes first: while it lives it may still be handed styles of this dialog.
  delete FTestGraph.data();
}

void TFormStyleAssign_Layout::Set_Param(TWGraph_Base& aGraph) {
  if (FTestGraph != nullptr) Place_FormNextToControl(this, FTestGraph, 1);
  FGraph = &aGraph;
  FOrgStyle->Assign(aGraph.StyleLayout(), false);
  Fill_List();
  Select_CurrentStyle(CurrentName());
  Show_AssignedName(CurrentName());
  TestGraphForm_ShowGraphType(static_cast<int32_t>(aGraph.GraphType()));
  // Selecting the row above already sends the style through currentRowChanged, but before the
  // graph type is set, so it is sent again here.
  Show_SelectedStyleInTestGraph();
  PageControl->setCurrentWidget(Tab_Assign);
}

bool TFormStyleAssign_Layout::IsChecked(int aRow) const {
  const QListWidgetItem* item = Check_Items->item(aRow);
  return item != nullptr && item->checkState() == Qt::Checked;
}

std::string TFormStyleAssign_Layout::CurrentName() const {
  return FGraph != nullptr ? FGraph->Get_Stylename() : std::string();
}

void TFormStyleAssign_Layout::Listbox_Styles_Click() { Show_SelectedStyleInTestGraph(); }

void TFormStyleAssign_Layout::Show_SelectedStyleInTestGraph() {
  // There is no style while the list is empty or has no current row.
  if (TGraphStyle_Base* style = SelectedStyle()) TestGraphForm_AssignStyle(style);
}

void TFormStyleAssign_Layout::Button_TestGraph_Click() { Show_TestGraphForm(); }

void TFormStyleAssign_Layout::Do_Assign(TGraphStyle_Base& aStyle) {
  auto* layout = dynamic_cast<TGraphStyle_Layout*>(&aStyle);
  if (layout == nullptr || FGraph == nullptr) return;
  // The check rows become the two flags: with only "Legends and Units" ticked the call gets true,
  // false.
  FGraph->Assign_Style(*layout, IsChecked(0), IsChecked(1));
  FGraph->LayoutChanged();
}

void TFormStyleAssign_Layout::Do_Undo() {
  if (FGraph == nullptr) return;
  FGraph->StyleLayout().Assign(*FOrgStyle, false);
  FGraph->LayoutChanged();
  // Undo reports to the main window itself, because Button_Undo_Click then clears the assigned
  // flag and Execute_StyleAssignLayout sends nothing. The pointer names the dialog's own copy, so
  // a receiver must not keep it beyond the dialog.
  if (IsMainFormReady()) {
    platform::Send_PrivateMessage(platform::Get_MainWindow(), platform::kMsgLayoutStyleAssigned,
                                  reinterpret_cast<std::intptr_t>(FOrgStyle.get()),
                                  reinterpret_cast<std::intptr_t>(FGraph));
  }
}

bool TFormStyleAssign_Layout::Do_Copy() {
  if (FGraph == nullptr) return false;
  FGraph->StyleLayout().CopyToClipboard();
  return true;
}

// ---------------------------------------------------------------------------------------------------------------

int32_t Execute_StyleAssignLayout(TWGraph_Base& aGraph) {
  if (GlobalStyleManager() == nullptr) return 0;
  TFormStyleAssign_Layout form(&aGraph);
  form.adjustSize();
  // The dialog is placed before Set_Param, which positions the test graph relative to it.
  Place_FormNextToControl(&aGraph, &form, 3);
  form.Set_Param(aGraph);
  form.exec();
  int32_t result = 0;
  if (form.HasStyleBeenAssigned()) {
    result = 1;
    if (IsMainFormReady()) {
      platform::Send_PrivateMessage(platform::Get_MainWindow(), platform::kMsgLayoutStyleAssigned,
                                    reinterpret_cast<std::intptr_t>(&aGraph.StyleLayout()),
                                    reinterpret_cast<std::intptr_t>(&aGraph));
    }
  }
  if (form.CloseAndStyleManager()) {
    platform::Post_PrivateMessage(&aGraph, platform::kMsgRangeLayoutStyle, 0, 2);
    // Assign followed by "Copy" with the style manager asked for turns 1 into -1; "Copy" alone
    // posts the message too but leaves 0.
    if (result != 0) result = -1;
  }
  return result;
}

void Install_StyleAssignLayoutDialog() {
  MarkerGraphDialogs marker = Get_MarkerGraphDialogs();
  marker.Execute_StyleAssignLayout = [](TWGraph_Base& aGraph) { return Execute_StyleAssignLayout(aGraph); };
  Install_MarkerGraphDialogs(std::move(marker));
}

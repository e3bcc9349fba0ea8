/*
 * Shows text pages about a balloon graph's data, and registers this dialog and four others with
 * the graph. Each show event leads to FormShow, which empties and refills the memos, so the text
 * reflects the graph at that moment. The registration stores callbacks that forward to the Execute
 * functions, which is how the graph opens its dialogs.
 */
#include "XG_Ballon_Property_Form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "W_Procs_Window.h"
#include "W_Utils.h"
#include "XG_Ballon_Layout_Form.h"
#include "XG_Ballon_Legends_Form.h"
#include "XG_Ballon_Range_Form.h"
#include "XG_Ballon_Scaling_Form.h"
#include "XG_Graph_Ballon.h"

namespace {

// The page shown last (program run only).
int32_t& BallonProperty_LastPage() {
  static int32_t page = 0;
  return page;
}

// Tabs appear in the order of the calls, and the remembered page index depends on that order.
QPlainTextEdit* BallonProperty_Memo(QTabWidget* aTabs, const char* aCaption) {
  auto* memo = new QPlainTextEdit(aTabs);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  aTabs->addTab(memo, QString::fromUtf8(aCaption));
  return memo;
}

// The line break goes between lines, not after the last, so {"Process history", ""} becomes
// "Process history\n" and an empty list gives an empty memo.
void BallonProperty_SetLines(QPlainTextEdit* aMemo, const TStringVector& aLines) {
  QStringList lines;
  for (const std::string& line : aLines) lines << QString::fromStdString(line);
  aMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace

TForm_BallonProperty::TForm_BallonProperty(TWGraph_Ballon& aGraph) : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  setWindowTitle(QStringLiteral("Balloon Data Properties"));
  SetHelpContext(2020);
  resize(460, 360);
  auto* layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  FMemo_Org = BallonProperty_Memo(FTabs, "Origin");
  FMemo_History = BallonProperty_Memo(FTabs, "History");
  FMemo_Data = BallonProperty_Memo(FTabs, "Data");
  FMemo_Int = BallonProperty_Memo(FTabs, "Integrals");
  layout->addWidget(FTabs);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setDefault(true);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  buttons->addWidget(close);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, [this] { done(2); });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// Stored on destruction, while the tab widget, a child freed by the base destructor, still exists.
TForm_BallonProperty::~TForm_BallonProperty() { BallonProperty_LastPage() = FTabs->currentIndex(); }

// Clearing comes first because the fill is skipped for a graph without points, and text from an
// earlier showing would otherwise remain.
void TForm_BallonProperty::FormShow() {
  for (QPlainTextEdit* memo : {FMemo_Org, FMemo_History, FMemo_Data, FMemo_Int}) memo->clear();
  if (FGraph.BallonData().NumPoints() > 0) {
    TStringVector org;
    FGraph.Get_OrgProperties(org);
    BallonProperty_SetLines(FMemo_Org, org);
    BallonProperty_SetLines(FMemo_History, {"Process history", ""});
    const std::string notYet(Get_LibResString(SResNotImplemented));
    BallonProperty_SetLines(FMemo_Data, {"Data properties", " ", notYet});
    BallonProperty_SetLines(FMemo_Int, {notYet});
  }
  // The switch must precede the focus call, which takes the page now current; each page is the
  // memo itself. Clamping keeps the index within 0 to 3 for the four tabs.
  FTabs->setCurrentIndex(std::clamp(BallonProperty_LastPage(), 0, FTabs->count() - 1));
  if (QWidget* memo = FTabs->currentWidget()) memo->setFocus();
}

void TForm_BallonProperty::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  FormShow();
}

// For a negative aPlaceMode the point is used; it is relative to the graph, so it is mapped to
// screen coordinates first. From 0 up the point is ignored.
void Execute_BallonPropertyForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint) {
  TForm_BallonProperty form(aGraph);
  if (aPlaceMode >= 0) {
    Place_FormNextToControl(&aGraph, &form, aPlaceMode);
  } else {
    Place_FormAt(aGraph.mapToGlobal(QPoint(aClientPoint.X, aClientPoint.Y)), &form, false);
  }
  form.exec();
}

// Works on a copy of the installed set and replaces five entries, so any other entry in it is put
// back as it was.
void Install_BallonGraphForms() {
  BallonGraphDialogs dialogs = Get_BallonGraphDialogs();
  dialogs.Execute_Property = [](TWGraph_Ballon& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint) {
    Execute_BallonPropertyForm(aGraph, aPlaceMode, aClientPoint);
  };
  dialogs.Execute_EditLegends = [](TWGraph_Ballon& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode) {
    return Execute_BallonLegendsForm(aGraph, aLegendType, aPlaceMode);
  };
  // The axis has no effect, since the layout dialog takes none.
  dialogs.Execute_Layout = [](TWGraph_Ballon& aGraph, TGraphAxisTypes /*aAxis*/, int32_t aPlaceMode) {
    Execute_BallonLayoutForm(aGraph, aPlaceMode);
  };
  dialogs.Execute_Range = [](TWGraph_Ballon& aGraph, TGraphAxisTypes /*aAxis*/, int32_t aPlaceMode) {
    Execute_BallonRangeForm(aGraph, &aGraph, aPlaceMode);
  };
  dialogs.Execute_Scaling = [](TWGraph_Ballon& aGraph, int32_t aPlaceMode) {
    Execute_BallonScalingForm(aGraph, aPlaceMode);
  };
  Install_BallonGraphDialogs(std::move(dialogs));
}

#pragma once

// TForm_BallonProperty: "Balloon Data Properties" of a balloon graph (help 2020).  Four read-only pages:
// "Origin" the graph's property report, "History", "Data" and "Integrals" (the last two not built yet).  A graph
// without balloon points shows four empty memos.  The last page shown is remembered for the program run.  Made per
// use by the graph's Execute_GraphProperty (through Install_BallonGraphForms) and freed after its modal run.

#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdint>

#include "W_HelpForm.h"

class TWGraph_Ballon;
struct TPoint;

class TForm_BallonProperty : public TForm_HelpBase {
 public:
  explicit TForm_BallonProperty(TWGraph_Ballon& aGraph);
  ~TForm_BallonProperty() override;

  QTabWidget* Tabs() const { return FTabs; }
  QPlainTextEdit* Memo_Org() const { return FMemo_Org; }
  QPlainTextEdit* Memo_History() const { return FMemo_History; }
  QPlainTextEdit* Memo_Data() const { return FMemo_Data; }
  QPlainTextEdit* Memo_Int() const { return FMemo_Int; }
  // The memos filled from the graph, the remembered page active, its memo focused.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TWGraph_Ballon& FGraph;
  QTabWidget* FTabs = nullptr;
  QPlainTextEdit* FMemo_Org = nullptr;
  QPlainTextEdit* FMemo_History = nullptr;
  QPlainTextEdit* FMemo_Data = nullptr;
  QPlainTextEdit* FMemo_Int = nullptr;
};

// The dialog for aGraph placed by aPlaceMode (Place_FormNextToControl), or at aClientPoint of the graph for -1,
// run modally and freed.
void Execute_BallonPropertyForm(TWGraph_Ballon& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint);
// Installs the balloon graph's dialogs built so far into its dialog registry.
void Install_BallonGraphForms();

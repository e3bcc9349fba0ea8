#pragma once

// TForm_ContourProperty: the modal, read-only "Contour Data Properties" dialog of a contour graph: where the
// graph's data came from, their processing history and their data properties, one memo per tab.  A graph without
// a curve list shows four empty memos.  The dialog reopens on the tab it was closed on while the program runs.
// GUI thread only.

#include <cstdint>

#include "W_HelpForm.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TWGraph_Contour;

class TForm_ContourProperty : public TForm_HelpBase {
 public:
  enum TabIndex : int32_t { kTabOrigin, kTabHistory, kTabData, kTabIntegrals, kTabCount };

  // aGraph is also the owner.
  explicit TForm_ContourProperty(TWGraph_Contour& aGraph);

  // Fills the memos from the graph's curve list and opens the remembered tab (done when the dialog is shown).
  void Load();
  // Remembers the active tab.
  void done(int r) override;
  static int32_t RememberedTab();

  QTabWidget* PageControl = nullptr;
  QPlainTextEdit* Memo_Org = nullptr;
  QPlainTextEdit* Memo_History = nullptr;
  QPlainTextEdit* Memo_Data = nullptr;
  QPlainTextEdit* Memo_Int = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TWGraph_Contour& FGraph;
};

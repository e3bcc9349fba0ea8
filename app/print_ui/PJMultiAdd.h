#pragma once

// The dialog that picks print jobs to add to a composite job's member list ("Add Print Jobs"): the jobs with
// their names and titles, several selectable, and "Select &All".  A fixed-size dialog centred on the screen.

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class TCustomPrintJob;

// Moves a dialog to the centre of the primary screen.
void Center_DialogOnScreen(QDialog& Dialog);

// A list view in report style: the columns "Name" (120) and "Title" (200), whole rows selected, no editing.
QTreeWidget* Make_PrintJobListView(QWidget* Parent);
// Fills a list view with one row per job (name, title), each row holding its job.
void Fill_PrintJobRows(QTreeWidget& List, const std::vector<TCustomPrintJob*>& Jobs);
// The job a row holds.
TCustomPrintJob* PrintJobOfRow(const QTreeWidget& List, int Row);

class TfrmMultiAdd : public QDialog {
 public:
  explicit TfrmMultiAdd(QWidget* Parent = nullptr);

  QTreeWidget* ListView = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnSelectAll = nullptr;

  void SetPrintJobs(const std::vector<TCustomPrintJob*>& Jobs);
  // The selected jobs in list order.
  std::vector<TCustomPrintJob*> SelectedPrintJobs() const;
  void SelectAllClick();

 protected:
  // Selects and focuses the first row.
  void showEvent(QShowEvent* event) override;
};

#pragma once

// The editor of a composite job's member list: a list view of the members (name, title) with "&Add...",
// "&Delete", "Move &Up", "&Move Down" and "&Clear", and "OK" (default) and "Cancel".  "&Add..." picks further
// jobs from the candidates through TfrmMultiAdd.  A fixed-size dialog centred on the screen.

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class TCustomMultiPrintJob;
class TCustomPrintJob;

class TfrmMultiEditor : public QDialog {
 public:
  explicit TfrmMultiEditor(QWidget* Parent = nullptr);

  QTreeWidget* ListView = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // The rows, and the jobs "&Add..." offers.
  void SetPrintJobs(const std::vector<TCustomPrintJob*>& Jobs);
  void SetCandidates(const std::vector<TCustomPrintJob*>& Jobs) { FCandidates = Jobs; }
  // The rows' jobs in list order.
  std::vector<TCustomPrintJob*> PrintJobs() const;

  // The add dialog with the candidates; on OK its selected rows are appended.
  void AddClick();
  // Removes the selected row and selects the row now at its index (or the last).
  void DeleteClick();
  // Swap the selected row with its neighbour; the row stays selected.
  void UpClick();
  void DownClick();
  void ClearClick();
  // Delete with a selected row, Clear with rows, Move Up unless the first row is selected, Move Down unless the
  // last.
  void UpdateButtons();

 protected:
  // Selects and focuses the first row.
  void showEvent(QShowEvent* event) override;

 private:
  int SelectedRow() const;
  void SelectRow(int Row);
  void MoveSelected(int Delta);

  std::vector<TCustomPrintJob*> FCandidates;
};

// The editor of Job's member list (caption: owner's name, ".", the job's name, ".PrintJobs"), listing every
// member except the composite itself and offering every print job of the composite's owner except the composite.
// On OK the member list is replaced by the editor's rows in their order and the composite is updated; true then.
bool EditPrintJobs(TCustomMultiPrintJob& Job, QWidget* Parent = nullptr);

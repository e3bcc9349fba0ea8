/*
 * Edits which jobs a composite holds and in what order. The rows of the list are the working copy:
 * adding, deleting and moving change rows only, and EditPrintJobs writes them to the composite
 * after OK, so Cancel leaves it as it was. Handlers that change rows finish by refreshing the
 * buttons, mostly through SelectRow, so that the enabled buttons match the row count and
 * selection.
 */
#include "PJMultiEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "PJMulti.h"
#include "PJMultiAdd.h"

TfrmMultiEditor::TfrmMultiEditor(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmMultiEditor"));
  auto* layout = new QHBoxLayout(this);
  ListView = Make_PrintJobListView(this);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(ListView, 1);
  auto* buttons = new QVBoxLayout;
  // Buttons stack in the order of the calls; the stretch added between Clear and OK pushes OK and
  // Cancel to the bottom.
  const auto makeButton = [this, buttons](const char* text, const char* name) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(button);
    return button;
  };
  btnAdd = makeButton("&Add...", "btnAdd");
  btnDelete = makeButton("&Delete", "btnDelete");
  btnUp = makeButton("Move &Up", "btnUp");
  btnDown = makeButton("&Move Down", "btnDown");
  btnClear = makeButton("&Clear", "btnClear");
  buttons->addStretch(1);
  btnOK = makeButton("OK", "btnOK");
  btnOK->setDefault(true);
  btnCancel = makeButton("Cancel", "btnCancel");
  layout->addLayout(buttons);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmMultiEditor::AddClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmMultiEditor::DeleteClick);
  connect(btnUp, &QPushButton::clicked, this, &TfrmMultiEditor::UpClick);
  connect(btnDown, &QPushButton::clicked, this, &TfrmMultiEditor::DownClick);
  connect(btnClear, &QPushButton::clicked, this, &TfrmMultiEditor::ClearClick);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected once the buttons exist, because UpdateButtons uses their pointers.
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TfrmMultiEditor::UpdateButtons);
  setFixedSize(440, 280);
  Center_DialogOnScreen(*this);
  UpdateButtons();
}

void TfrmMultiEditor::SetPrintJobs(const std::vector<TCustomPrintJob*>& Jobs) {
  Fill_PrintJobRows(*ListView, Jobs);
  // Clear depends on the row count, which can change without a selection signal, hence the direct
  // call.
  UpdateButtons();
}

std::vector<TCustomPrintJob*> TfrmMultiEditor::PrintJobs() const {
  std::vector<TCustomPrintJob*> jobs;
  for (int row = 0; row < ListView->topLevelItemCount(); ++row) jobs.push_back(PrintJobOfRow(*ListView, row));
  return jobs;
}

int TfrmMultiEditor::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  // The list is in single selection mode, so the first selected item is the only one; -1 stands
  // for no selection.
  return selected.isEmpty() ? -1 : ListView->indexOfTopLevelItem(selected.front());
}

void TfrmMultiEditor::SelectRow(int Row) {
  ListView->clearSelection();
  // A row out of range, such as -1 or row 0 of an empty list, leaves nothing selected.
  if (QTreeWidgetItem* item = ListView->topLevelItem(Row)) {
    ListView->setCurrentItem(item);
    item->setSelected(true);
  }
  UpdateButtons();
}

void TfrmMultiEditor::AddClick() {
  TfrmMultiAdd add(this);
  add.SetPrintJobs(FCandidates);
  if (add.exec() != QDialog::Accepted) return;
  // The present rows are copied first because refilling clears the list. Nothing filters
  // duplicates: picking a job that is already listed gives it another row.
  std::vector<TCustomPrintJob*> jobs = PrintJobs();
  for (TCustomPrintJob* job : add.SelectedPrintJobs()) jobs.push_back(job);
  // Read before the refill, which drops the selection. New jobs go to the end, so the old row
  // number still means the same job.
  const int selected = SelectedRow();
  Fill_PrintJobRows(*ListView, jobs);
  SelectRow(selected);
}

void TfrmMultiEditor::DeleteClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Taking the item passes its ownership to this method, which must delete it; the job it points
  // to stays.
  delete ListView->takeTopLevelItem(row);
  // With three rows, deleting row 2 selects min(2, 1) = 1. Deleting the only row gives min(0, -1)
  // = -1, so nothing is selected.
  SelectRow(std::min(row, ListView->topLevelItemCount() - 1));
}

void TfrmMultiEditor::MoveSelected(int Delta) {
  const int row = SelectedRow();
  const int target = row + Delta;
  // The test of row is needed besides that of target: without a selection row is -1, and moving
  // down would give the valid-looking target 0.
  if (row < 0 || target < 0 || target >= ListView->topLevelItemCount()) return;
  QTreeWidgetItem* item = ListView->takeTopLevelItem(row);
  // The target counts in the list without the taken row, which works in both directions: from A B
  // C, moving B down leaves A C, and inserting at 2 gives A C B.
  ListView->insertTopLevelItem(target, item);
  SelectRow(target);
}

void TfrmMultiEditor::UpClick() { MoveSelected(-1); }

void TfrmMultiEditor::DownClick() { MoveSelected(1); }

void TfrmMultiEditor::ClearClick() {
  ListView->clear();
  UpdateButtons();
}

void TfrmMultiEditor::UpdateButtons() {
  const int row = SelectedRow();
  const int count = ListView->topLevelItemCount();
  btnDelete->setEnabled(row >= 0);
  btnClear->setEnabled(count > 0);
  btnUp->setEnabled(row > 0);
  // With no selection row is -1, which is less than count - 1 even for one row, so row >= 0 must
  // be tested too.
  btnDown->setEnabled(row >= 0 && row < count - 1);
}

void TfrmMultiEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SelectRow(0);
  ListView->setFocus();
}

bool EditPrintJobs(TCustomMultiPrintJob& Job, QWidget* Parent) {
  TfrmMultiEditor editor(Parent);
  const std::string owner = Job.Owner() != nullptr ? Job.Owner()->objectName().toStdString() : std::string();
  editor.setWindowTitle(QString::fromStdString(owner + "." + Job.Name() + ".PrintJobs"));
  std::vector<TCustomPrintJob*> members;
  for (const PrintJobEntry& entry : Job.PrintJobList()) {
    // Entries left out here get no row, so they are also gone from the composite after OK.
    if (entry.Job != nullptr && entry.Job != &Job) members.push_back(entry.Job);
  }
  editor.SetPrintJobs(members);
  std::vector<TCustomPrintJob*> candidates;
  if (Job.Owner() != nullptr) {
    // Looks at the owner's direct children only, not at deeper levels. Without an owner the add
    // dialog has nothing to offer.
    for (QObject* child : Job.Owner()->children()) {
      auto* job = dynamic_cast<TCustomPrintJob*>(child);
      if (job != nullptr && job != &Job) candidates.push_back(job);
    }
  }
  editor.SetCandidates(candidates);
  if (editor.exec() != QDialog::Accepted) return false;
  {
    // The inner block ends the guard's lifetime before Job.Update() runs. Clearing first loses
    // nothing, since the new members come from the editor's rows.
    UpdateLockGuard lock(Job);
    Job.Clear();
    for (TCustomPrintJob* job : editor.PrintJobs()) Job.Add(job);
  }
  Job.Update();
  return true;
}

/*
 * Shows a list of print jobs and hands back the ones the user marks. The list helpers also serve
 * the member editor: each row keeps a plain pointer to its job, written when the rows are filled
 * and read back by row number. The caller sets the jobs before showing the dialog, because the
 * first row is selected on show, and reads the selection while the dialog still exists.
 */
#include "PJMultiAdd.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "PSJob.h"

namespace {

constexpr int kNameColumnWidth = 120;
constexpr int kTitleColumnWidth = 200;

}  // namespace

void Center_DialogOnScreen(QDialog& Dialog) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Reads the dialog's current size, so the size must be set first. A 360 x 280 dialog on an
    // available area of 1920 x 1040 has centre (959, 519) and moves to (779, 379).
    Dialog.move(screen->availableGeometry().center() - QPoint(Dialog.width() / 2, Dialog.height() / 2));
  }
}

void Fill_PrintJobRows(QTreeWidget& List, const std::vector<TCustomPrintJob*>& Jobs) {
  List.clear();
  for (TCustomPrintJob* job : Jobs) {
    // A null entry gets no row, so a row number need not equal the index in Jobs.
    if (job == nullptr) continue;
    auto* item = new QTreeWidgetItem(&List);
    item->setText(0, QString::fromStdString(job->Name()));
    item->setText(1, QString::fromStdString(job->Title()));
    // The row refers to the job without owning it: deleting the row leaves the job alone, and the
    // job must outlive the row. PrintJobOfRow has to cast back to this same pointer type.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(job)));
  }
}

TCustomPrintJob* PrintJobOfRow(const QTreeWidget& List, int Row) {
  const QTreeWidgetItem* item = List.topLevelItem(Row);
  // A row number out of range, -1 included, gives nullptr.
  return item != nullptr ? static_cast<TCustomPrintJob*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidget* Make_PrintJobListView(QWidget* Parent) {
  auto* list = new QTreeWidget(Parent);
  list->setObjectName(QStringLiteral("ListView"));
  list->setColumnCount(2);
  list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Title")});
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(false);
  list->setColumnWidth(0, kNameColumnWidth);
  list->setColumnWidth(1, kTitleColumnWidth);
  return list;
}

TfrmMultiAdd::TfrmMultiAdd(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmMultiAdd"));
  setWindowTitle(QStringLiteral("Add Print Jobs"));
  auto* layout = new QVBoxLayout(this);
  ListView = Make_PrintJobListView(this);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(ListView, 1);
  auto* buttons = new QHBoxLayout;
  btnSelectAll = new QPushButton(QStringLiteral("Select &All"), this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnSelectAll);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnSelectAll, &QPushButton::clicked, this, &TfrmMultiAdd::SelectAllClick);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Fixed before centring, which computes from width and height.
  setFixedSize(360, 280);
  Center_DialogOnScreen(*this);
}

void TfrmMultiAdd::SetPrintJobs(const std::vector<TCustomPrintJob*>& Jobs) { Fill_PrintJobRows(*ListView, Jobs); }

std::vector<TCustomPrintJob*> TfrmMultiAdd::SelectedPrintJobs() const {
  std::vector<TCustomPrintJob*> jobs;
  for (int row = 0; row < ListView->topLevelItemCount(); ++row) {
    // Walking the rows gives list order, whatever order they were clicked in.
    if (ListView->topLevelItem(row)->isSelected()) jobs.push_back(PrintJobOfRow(*ListView, row));
  }
  return jobs;
}

void TfrmMultiAdd::SelectAllClick() { ListView->selectAll(); }

void TfrmMultiAdd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each show starts over with the first row alone selected, so OK without a click returns that
  // job. An empty list only takes the focus.
  if (ListView->topLevelItemCount() > 0) {
    ListView->clearSelection();
    ListView->setCurrentItem(ListView->topLevelItem(0));
    ListView->topLevelItem(0)->setSelected(true);
  }
  ListView->setFocus();
}

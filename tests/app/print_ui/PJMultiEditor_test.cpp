/*
 * Drives the print job list editor through its buttons, first alone and then through
 * EditPrintJobs. The first test compares rows, selection and button states after each click. In
 * the second, EditPrintJobs blocks while its dialog is open, so the clicks are handed over
 * beforehand as a callback, and the add dialog opened from there gets its own callback, run by a
 * timer. The report is read back afterwards: OK stores the edited order in it, Cancel leaves it
 * unchanged.
 */
#include "PJMultiEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "PJMulti.h"
#include "PJMultiAdd.h"
#include "PrintJobTestSupport.h"

namespace {

using jobtest::PageTextJob;

// The jobs of a form: a, b and c with 1, 2 and 3 pages, and the report holding a and b.
class MultiEditorTest : public jobtest::PrintJobTest {
 protected:
  // The names of owner and report make up the caption "Form1.report.PrintJobs" checked below. c
  // stays out of the report so that the add dialog has a job to bring in.
  MultiEditorTest() {
    owner.setObjectName(QStringLiteral("Form1"));
    for (PageTextJob* job : {a, b, c}) job->SetName(job->Title());
    report->SetName("report");
    report->Add(a);
    report->Add(b);
  }
  // Declared before the jobs because their initializers take its address.
  QObject owner;
  PageTextJob* a = new PageTextJob(1, "a", &owner);
  PageTextJob* b = new PageTextJob(2, "b", &owner);
  PageTextJob* c = new PageTextJob(3, "c", &owner);
  TMultiPrintJob* report = new TMultiPrintJob(&owner);
};

struct ButtonStates {
  bool remove;
  bool clear;
  bool up;
  bool down;
  friend bool operator==(const ButtonStates&, const ButtonStates&) = default;
};

ButtonStates StatesOf(const TfrmMultiEditor& editor) {
  return {editor.btnDelete->isEnabled(), editor.btnClear->isEnabled(), editor.btnUp->isEnabled(),
          editor.btnDown->isEnabled()};
}

std::ostream& operator<<(std::ostream& out, const ButtonStates& s) {
  return out << "delete " << s.remove << " clear " << s.clear << " up " << s.up << " down " << s.down;
}

int SelectedRowOf(const QTreeWidget& list) {
  const QList<QTreeWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

TEST_F(MultiEditorTest, TheListButtonsFollowTheirStatesAndMoveTheRows) {
  TfrmMultiEditor editor;
  editor.SetPrintJobs({a, b, c});
  editor.show();  // selects the first row
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<TCustomPrintJob*> rows;
    int selected;
    ButtonStates states;
  };
  // The steps share one editor, so each starts from the rows the previous one left. The selection
  // travels with a moved row: a goes from 0 to 1 to 2. Deleting row 1 of b, a, c selects c, which
  // moves up into row 1; deleting c, by then the last row, falls back to row 0.
  const Case cases[] = {
      {"shown", [] {}, {a, b, c}, 0, {true, true, false, true}},
      {"move down", [&] { editor.btnDown->click(); }, {b, a, c}, 1, {true, true, true, true}},
      {"move down again", [&] { editor.btnDown->click(); }, {b, c, a}, 2, {true, true, true, false}},
      {"move up", [&] { editor.btnUp->click(); }, {b, a, c}, 1, {true, true, true, true}},
      {"delete", [&] { editor.btnDelete->click(); }, {b, c}, 1, {true, true, true, false}},
      {"delete the last", [&] { editor.btnDelete->click(); }, {b}, 0, {true, true, false, false}},
      {"clear", [&] { editor.btnClear->click(); }, {}, -1, {false, false, false, false}},
  };
  for (const Case& step : cases) {
    step.act();
    EXPECT_EQ(editor.PrintJobs(), step.rows) << step.what;
    EXPECT_EQ(SelectedRowOf(*editor.ListView), step.selected) << step.what;
    EXPECT_EQ(StatesOf(editor), step.states) << step.what;
  }
  EXPECT_EQ(editor.ListView->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(editor.ListView->headerItem()->text(1), QStringLiteral("Title"));
  EXPECT_EQ(editor.ListView->columnWidth(0), 120);
  EXPECT_EQ(editor.ListView->columnWidth(1), 200);
  EXPECT_TRUE(editor.btnOK->isDefault());
}

// Answers the add dialog the editor opens from within its own answer (a timer never fires inside its own slot).
void AnswerAddDialog(const std::function<void(TfrmMultiAdd&)>& answer) {
  auto* timer = new QTimer;
  timer->setInterval(1);
  // Ticks are skipped until the add dialog is the active modal widget. The answer is captured by
  // copy because this function returns before the first tick.
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* add = dynamic_cast<TfrmMultiAdd*>(QApplication::activeModalWidget());
    if (add == nullptr) return;
    // Stopped first, so that no later tick can answer again. deleteLater is needed because the
    // timer is still emitting the signal that runs this code.
    timer->stop();
    timer->deleteLater();
    answer(*add);
  });
  timer->start();
}

TEST_F(MultiEditorTest, OkSetsTheMembersInTheEditorsOrder) {
  std::string caption;
  std::string addCaption;
  {
    uitest::ModalAnswerer answerer([&](QDialog& dialog) {
      auto* editor = dynamic_cast<TfrmMultiEditor*>(&dialog);
      ASSERT_NE(editor, nullptr);
      caption = dialog.windowTitle().toStdString();
      EXPECT_EQ(editor->PrintJobs(), (std::vector<TCustomPrintJob*>{a, b}));
      editor->btnDown->click();
      // Has to come before the click on btnAdd, which does not return until the add dialog has
      // closed.
      AnswerAddDialog([&](TfrmMultiAdd& add) {
        addCaption = add.windowTitle().toStdString();
        // Every job of the owner except the composite, the first selected; pick c.
        EXPECT_EQ(add.ListView->topLevelItemCount(), 3);
        EXPECT_EQ(add.SelectedPrintJobs(), std::vector<TCustomPrintJob*>{a});
        add.SelectAllClick();
        EXPECT_EQ(add.SelectedPrintJobs().size(), 3u);
        add.ListView->clearSelection();
        add.ListView->topLevelItem(2)->setSelected(true);
        add.btnOK->click();
      });
      editor->btnAdd->click();
      EXPECT_EQ(editor->PrintJobs(), (std::vector<TCustomPrintJob*>{b, a, c}));
      editor->btnOK->click();
    });
    EXPECT_TRUE(EditPrintJobs(*report));
  }
  EXPECT_EQ(caption, "Form1.report.PrintJobs");
  EXPECT_EQ(addCaption, "Add Print Jobs");
  ASSERT_EQ(report->PrintJobCount(), 3);
  EXPECT_EQ(report->GetPrintJob(0), b);
  EXPECT_EQ(report->GetPrintJob(1), a);
  EXPECT_EQ(report->GetPrintJob(2), c);
  // Pages 2 + 1 + 3 make 6. Counted from 1, b covers pages 1 and 2, so page 3 belongs to a.
  EXPECT_EQ(report->PageCount(), 6);
  EXPECT_EQ(report->GetPageJob(3), a);

  // Cancel keeps the members.
  uitest::ModalAnswerer cancel([](QDialog& dialog) {
    if (auto* editor = dynamic_cast<TfrmMultiEditor*>(&dialog)) {
      // Clear empties the editor's list, not the report, which still has its three jobs after
      // Cancel.
      editor->btnClear->click();
      editor->btnCancel->click();
    }
  });
  EXPECT_FALSE(EditPrintJobs(*report));
  EXPECT_EQ(report->PrintJobCount(), 3);
}

}  // namespace

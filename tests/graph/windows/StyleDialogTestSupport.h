#pragma once

// What the tests of the picture, annotation and editor style dialogs share: a caller that drives a dialog as the
// style manager does (Set_Param, exec, Get_Param on OK, Modified), a closer that records and closes the property
// dialogs invalid edits open, a test-graph window that records the annotation styles it is handed, and named
// styles of the three kinds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/ui/StylePageTestHost.h"
#include "MessageBoxes.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "W_Stream.h"
#include "XG_GraphStyles.h"
#include "XG_Style_DialogBase.h"
#include "XG_TestGraphWindow.h"

namespace style_dialog_test {

using style_page_test::DeliverPosted;

// The bytes of a style as a file would hold them.
inline std::vector<uint8_t> StyleBytes(const TGraphStyle_Base& aStyle) {
  auto st = TWStreamer::Create_Memory();
  aStyle.StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

template <class S>
std::unique_ptr<S> MakeStyle(const std::string& aName, const std::string& aNodePath = "") {
  auto style = std::make_unique<S>(aName);
  style->Init_Base();
  style->FNodePath = aNodePath;
  return style;
}

// A property dialog an edit opened: its text and the edit that owns it.
struct Report {
  std::string text;
  QWidget* edit = nullptr;
};

// Closes every modal dialog other than aKeep as soon as it is active and records it.
class ModalCloser {
 public:
  explicit ModalCloser(QWidget* aKeep) : keep_(aKeep) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == keep_) return;
      Report r;
      if (auto* memo = modal->findChild<QPlainTextEdit*>()) r.text = memo->toPlainText().toStdString();
      r.edit = modal->parentWidget();
      reports.push_back(r);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    timer_.start();
  }

  std::vector<Report> reports;

 private:
  QWidget* keep_;
  QTimer timer_;
};

struct RunResult {
  bool accepted = false;
  bool modified = false;
  // OK was pressed but the dialog stayed open.
  bool stayedOpen = false;
  std::vector<Report> reports;
};

// The style manager's use of a dialog: Set_Param, the modal run in which aEdits acts on the shown dialog and then
// OK (aOk) or Cancel is clicked, Get_Param on OK, Modified.  When OK leaves the dialog open, aAfterOk looks at it
// and Cancel ends it.
inline RunResult RunDialog(TForm_Style_Dialog& aForm,
                           TGraphStyle_Base* aStyle,
                           TGraphStyle_Base* aAncestor,
                           bool aIsNew,
                           const std::function<void()>& aEdits,
                           bool aOk,
                           const std::function<void()>& aAfterOk = {}) {
  RunResult result;
  aForm.Set_Param(aStyle, aAncestor, aIsNew);
  ModalCloser closer(&aForm);
  QTimer::singleShot(0, &aForm, [&] {
    if (aEdits) aEdits();
    QTest::mouseClick(aOk ? aForm.Button_OK : aForm.Button_Cancel, Qt::LeftButton);
    if (aForm.isVisible()) {
      result.stayedOpen = true;
      if (aAfterOk) aAfterOk();
      QTest::mouseClick(aForm.Button_Cancel, Qt::LeftButton);
    }
  });
  result.accepted = aForm.exec() == QDialog::Accepted;
  if (result.accepted) aForm.Get_Param(aStyle);
  result.modified = aForm.Modified;
  result.reports = closer.reports;
  return result;
}

// Replaces the text of a numeric edit as the user would.
inline void TypeInto(QLineEdit* aEdit, const QString& aText) {
  aEdit->setFocus();
  aEdit->selectAll();
  QTest::keyClick(aEdit, Qt::Key_Delete);
  QTest::keyClicks(aEdit, aText);
}

// A mouse click: on the indicator of a check box or radio button (their label may end before the widget's centre),
// else on the centre.
inline void Click(QWidget* aWidget) {
  const bool indicator =
      qobject_cast<QCheckBox*>(aWidget) != nullptr || qobject_cast<QRadioButton*>(aWidget) != nullptr;
  QTest::mouseClick(aWidget, Qt::LeftButton, Qt::NoModifier,
                    indicator ? QPoint(8, aWidget->height() / 2) : aWidget->rect().center());
}

// A test-graph window that keeps a copy of every annotation style it is handed.
class RecordingAnnotGraph : public TestGraphWindow {
 public:
  void Show_Window() override {
    visible = true;
    ++shows;
  }
  void Hide_Window() override { visible = false; }
  bool Is_WindowVisible() const override { return visible; }
  void AssignStyle(const TGraphStyle_Base& aStyle) override {
    auto copy = std::make_unique<TGraphStyle_Annot>("");
    copy->Assign(aStyle, false);
    shownAtPreview.push_back(visible);
    previews.push_back(std::move(copy));
  }
  void Show_GraphType(int32_t) override {}
  int32_t Get_ActiveGraphType() const override { return 0; }

  const TGraphStyle_Annot& Last() const { return *previews.back(); }

  bool visible = false;
  int32_t shows = 0;
  std::vector<std::unique_ptr<TGraphStyle_Annot>> previews;
  std::vector<bool> shownAtPreview;
};

// The application, private settings, a recording test-graph window and millimetres as the current margin unit.
struct DialogFixture : ::testing::Test {
  DialogFixture() {
    style_page_test::AppFirst();
    savedUnit = DefaultMarginUnit;
    DefaultMarginUnit = mu_Millimeter;
    Set_CurrentTestGraphWindow(&window);
  }
  ~DialogFixture() override {
    Set_CurrentTestGraphWindow(nullptr);
    DefaultMarginUnit = savedUnit;
  }

  vantu_test::TestTempFolder temp{"style_dialogs_"};
  ScopedUserSettings settings{temp.Folder()};
  RecordingAnnotGraph window;
  TMarginUnitTypes savedUnit = mu_Millimeter;
};

}  // namespace style_dialog_test

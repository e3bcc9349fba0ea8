#pragma once

// What the tests of the layout-style pages share: a small host that embeds a page, owns an error panel and
// records what the page reports (private messages, change notifications, graph types), and helpers that answer
// modal dialogs, click list rows and read drawn rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "Metafile.h"
#include "PrivateMessages.h"
#include "RecordingCanvas.h"
#include "XG_GraphStyles.h"
#include "XG_StylePages.h"

namespace style_page_test {

struct Message {
  int msg = 0;
  std::intptr_t wParam = 0;
  std::intptr_t lParam = 0;
  friend bool operator==(const Message&, const Message&) = default;
};

// Makes sure the application exists before any widget of the test.
struct AppFirst {
  AppFirst() { DejaVuTestApp(); }
};

// The host of one page: the page sits client-aligned in the frame panel; the error panel is a label.
class HostProbe : private AppFirst, public QWidget {
 public:
  HostProbe() {
    auto* layout = new QVBoxLayout(this);
    frame = new QWidget(this);
    frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    errorPanel = new QLabel(this);
    layout->addWidget(frame, 1);
    layout->addWidget(errorPanel);
  }

  void Embed(TForm_Style_LayoutBase* page) {
    page->setParent(frame);
    frameLayout->addWidget(page);
    page->Link_SubForms(
        this, errorPanel, [this](TObject*, bool) { ++changeEx; }, [](TObject*) {}, [](TObject*) {},
        [this](TObject* sender) { clicks.push_back(sender); },
        [this](TObject*, TGraphTypes type) { graphTypes.push_back(type); });
    page->show();
  }

  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }

  QWidget* frame = nullptr;
  QVBoxLayout* frameLayout = nullptr;
  QLabel* errorPanel = nullptr;
  std::vector<Message> messages;
  std::vector<TObject*> clicks;
  std::vector<TGraphTypes> graphTypes;
  int changeEx = 0;
};

// Delivers posted events, also those posted while delivering (a page passes messages on by posting).
inline void DeliverPosted() {
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
}

// Runs `open` (which shows a modal dialog) and calls `answer` with the dialog once it is the active modal
// widget; `answer` must close it.  Returns whether a modal dialog appeared.
inline bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
  bool seen = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer.stop();
      seen = true;
      answer(modal);
    }
  });
  timer.start();
  open();
  timer.stop();
  return seen;
}

inline QPoint RowCenter(const QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

inline void ClickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(list, row));
}

inline QImage GrabViewport(QListWidget* list) {
  return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The texts a drawn row writes, each with the font it is written in.
struct DrawnText {
  std::string text;
  platform::FontSpec font;
};
inline std::vector<DrawnText> DrawRowTexts(DrawnList* list, int row, bool selected) {
  platform::RecordingCanvas canvas(400, 40);
  canvas.setFont(list->CanvasFont());
  list->DrawRow(canvas, TRect{0, 0, 120, list->RowHeight()}, row, selected);
  std::vector<DrawnText> texts;
  platform::FontSpec font;
  for (const platform::MetafileCommand& c : canvas.metafile().commands()) {
    if (const auto* f = std::get_if<platform::mfc::SetFont>(&c)) font = f->font;
    if (const auto* t = std::get_if<platform::mfc::ExtTextOut>(&c)) texts.push_back({t->text, font});
  }
  return texts;
}

// A layout style with the declared defaults and a name.
inline std::unique_ptr<TGraphStyle_Layout> MakeLayoutStyle(const std::string& name) {
  auto style = std::make_unique<TGraphStyle_Layout>(name);
  style->Init_Base();
  return style;
}

}  // namespace style_page_test

/*
 * Drives the colour button with its popup palette, and the font name combo, through clicks and
 * setters, and checks what they show and report. ColorButtonTest gives each of its tests a fresh
 * button in a shown host; a test opens the popup, clicks an entry, then reads the signals, the
 * colour and the caption. Tests that count ClosedUp first flush Qt's deferred deletions by hand,
 * as no event loop runs between the steps. The picture test saves images and does not compare
 * their content.
 */
#include "XG_Style_Widgets.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontDatabase>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "StyleDialogTestSupport.h"

namespace style_widgets_test {

using namespace style_dialog_test;

struct ColorButtonTest : ::testing::Test {
  ColorButtonTest() {
    auto* layout = new QVBoxLayout(&host);
    button = new ColorEditButton(&host);
    layout->addWidget(button);
    // The stretch takes up the spare height, which leaves the button at the top of the 260 pixel
    // host.
    layout->addStretch(1);
    host.resize(200, 260);
    host.show();
  }
  style_page_test::AppFirst app;  // before any widget
  // Declared after app, so it is destroyed before it; members go in reverse order.
  QWidget host;
  // Owned by host through Qt's parent link, so the fixture does not delete it.
  ColorEditButton* button = nullptr;
};

TEST_F(ColorButtonTest, APaletteChoiceIsReportedAsTheColourAndClosesThePopup) {
  button->SetColor(clBlack);
  QSignalSpy changed(button, &ColorEditButton::Changed);
  QSignalSpy closed(button, &ColorEditButton::ClosedUp);
  Click(button);
  ASSERT_NE(button->Palette(), nullptr);
  EXPECT_TRUE(button->PaletteButton(0)->isChecked()) << "the current colour is marked";
  EXPECT_EQ(button->DefaultButton(), nullptr) << "no default entry without a caption";
  Click(button->PaletteButton(13));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<TColor>(), clBlue);
  EXPECT_EQ(button->Color(), clBlue);
  // The caption is written red first, while a TColor has red in its low byte: clBlue is 0xFF0000
  // as a number but reads #0000FF here.
  EXPECT_EQ(button->text(), QStringLiteral("#0000FF"));
  EXPECT_EQ(button->Palette(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(closed.count(), 1);
  // Setting the colour by code reports nothing.
  button->SetColor(clRed);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ColorButtonTest, TheDefaultStateShowsItsCaptionAndReportsTheDefaultColour) {
  button->SetDefault(QStringLiteral("As graph"), clNone);
  // An explicit colour ends the default state, so the later click on the default entry is a real
  // change that has to be reported.
  button->SetColor(clYellow);
  EXPECT_FALSE(button->IsDefault());
  QSignalSpy changed(button, &ColorEditButton::Changed);
  button->Open_Palette();
  ASSERT_NE(button->DefaultButton(), nullptr);
  EXPECT_EQ(button->DefaultButton()->text(), QStringLiteral("As graph"));
  Click(button->DefaultButton());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<TColor>(), clNone);
  EXPECT_TRUE(button->IsDefault());
  EXPECT_EQ(button->text(), QStringLiteral("As graph"));
  // Ambiguous until a choice ends it; the colour is kept meanwhile.
  button->SetAmbiguous(true);
  EXPECT_EQ(button->text(), QStringLiteral("Ambiguous"));
  EXPECT_FALSE(button->IsDefault());
  EXPECT_EQ(button->Color(), clNone);
  button->Open_Palette();
  Click(button->PaletteButton(39));
  EXPECT_FALSE(button->IsAmbiguous());
  EXPECT_EQ(button->Color(), clWhite);
}

TEST_F(ColorButtonTest, TheColourDialogCancelledChangesNothing) {
  button->SetColor(clGreen);
  QSignalSpy changed(button, &ColorEditButton::Changed);
  QSignalSpy closed(button, &ColorEditButton::ClosedUp);
  // In place before the click, so that it can deal with the colour dialog which that click brings
  // up.
  ModalCloser closer(nullptr);
  button->Open_Palette();
  Click(button->MoreButton());
  EXPECT_EQ(closer.reports.size(), 1u) << "the colour dialog was shown";
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(button->Color(), clGreen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_GE(closed.count(), 1);
}

TEST_F(ColorButtonTest, TheOpenPaletteAsPicture) {
  button->SetDefault(QStringLiteral("As graph"), clNone);
  button->SetColor(RgbToColor(255, 153, 0));
  QWidget* popup = button->Open_Palette();
  // QPixmap::save returns false when the file cannot be written, so the screenshot folder has to
  // exist.
  EXPECT_TRUE(popup->grab().save(ScreenshotFolder() + QStringLiteral("/ColorEditButton_Palette.png")));
  EXPECT_TRUE(host.grab().save(ScreenshotFolder() + QStringLiteral("/ColorEditButton.png")));
}

TEST(FontNameComboTest, NamesAreShownAndReadBackAsStored) {
  style_page_test::AppFirst();
  FontNameCombo combo;
  EXPECT_TRUE(combo.HasFamily("DejaVu Sans"));
  EXPECT_TRUE(combo.HasFamily("dejavu sans")) << "ignoring case";
  EXPECT_FALSE(combo.HasFamily("NoSuchFont"));
  EXPECT_FALSE(combo.HasFamily(""));
  struct Case {
    const char* name;
    const char* shown;
    bool listed;
  };
  // A listed family reads back in the list's own spelling; any other name keeps its text without
  // the outer blanks and leaves the index at -1. The rows need the DejaVu fonts installed and
  // Verdana absent.
  const std::vector<Case> cases{{"DejaVu Sans", "DejaVu Sans", true},
                                {"dejavu serif", "DejaVu Serif", true},
                                {"NoSuchFont", "NoSuchFont", false},
                                {"  Verdana ", "Verdana", false},
                                {"", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo.SetFontName(c.name);
    EXPECT_EQ(combo.FontName(), c.shown);
    EXPECT_EQ(combo.currentIndex() >= 0, c.listed);
  }
  // Families for symbols only are no text fonts and stay out of the list.
  for (const QString& family : QFontDatabase::families()) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    // A family that supports Symbol beside other writing systems is not checked.
    if (systems.size() == 1 && systems.front() == QFontDatabase::Symbol) {
      EXPECT_FALSE(combo.HasFamily(family.toStdString())) << family.toStdString();
    }
  }
}

}  // namespace style_widgets_test

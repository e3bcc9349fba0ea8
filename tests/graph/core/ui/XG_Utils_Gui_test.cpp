/*
 * Checks two kinds of GUI helper against live Qt objects: bolding the checked button of a group,
 * and date texts that follow the default locale. Each test calls GuiTestApp before it creates
 * widgets or changes the locale. The locale test alters process-wide state, namely the default
 * QLocale and two hooks, and resets it at its end.
 */
#include "XG_Utils_Gui.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include "../../../platform/gui/GuiTestApp.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Utils_Records.h"

namespace {

TEST(GroupButtonFonts, CheckedButtonOfAnExclusiveGroupIsBold) {
  GuiTestApp();
  QGroupBox box(QStringLiteral("Scale"));
  auto* layout = new QHBoxLayout(&box);
  QButtonGroup group;
  QToolButton* buttons[3];
  const char* texts[3] = {"Lin", "Log", "Oct"};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QToolButton(&box);
    buttons[i]->setText(QString::fromLatin1(texts[i]));
    buttons[i]->setCheckable(true);
    // A QButtonGroup is exclusive by default, so checking one member unchecks the others.
    group.addButton(buttons[i]);
    layout->addWidget(buttons[i]);
  }
  auto* plain = new QPushButton(QStringLiteral("Apply"), &box);  // not checkable: left alone
  auto* lone = new QToolButton(&box);                            // checkable but in no group: left alone
  lone->setCheckable(true);
  lone->setChecked(true);
  layout->addWidget(plain);
  layout->addWidget(lone);

  buttons[1]->setChecked(true);
  Update_GroupButtonFonts(&box);
  EXPECT_FALSE(buttons[0]->font().bold());
  EXPECT_TRUE(buttons[1]->font().bold());
  EXPECT_FALSE(plain->font().bold());
  EXPECT_FALSE(lone->font().bold());

  // Bold must move as well as appear: button 1 was made bold by the first update and has to lose
  // it in the second.
  buttons[2]->setChecked(true);  // the group unchecks button 1
  Update_GroupButtonFonts(&box);
  EXPECT_FALSE(buttons[1]->font().bold());
  EXPECT_TRUE(buttons[2]->font().bold());

  box.resize(box.sizeHint());
  const QImage picture = box.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(ScreenshotFolder() + QStringLiteral("/GroupButtonFonts.png"));
  // No expectation follows; the call passes if a null box is simply tolerated.
  Update_GroupButtonFonts(nullptr);
}

TEST(GroupButtonFonts, AutoExclusiveButtonsCountAsAGroup) {
  GuiTestApp();
  QGroupBox box;
  auto* a = new QToolButton(&box);
  auto* b = new QToolButton(&box);
  for (QToolButton* t : {a, b}) {
    t->setCheckable(true);
    // Auto-exclusive buttons sharing a parent exclude each other without a QButtonGroup.
    t->setAutoExclusive(true);
  }
  a->setChecked(true);
  Update_GroupButtonFonts(&box);
  EXPECT_TRUE(a->font().bold());
  EXPECT_FALSE(b->font().bold());
}

TEST(GraphLocaleHooks, DateLegendsAndParameterDatesFollowTheLocale) {
  GuiTestApp();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Install_GraphLocaleHooks();
  DateTimeParts p;
  p.Year = 2025;
  p.Month = 3;
  p.Day = 7;
  p.Hour = 12;
  const TDateTime date = EncodeDateTime(p);
  EXPECT_EQ(Get_DateLegendPart(1, date), QLocale().monthName(3, QLocale::ShortFormat).toStdString());
  EXPECT_NE(Get_DateLegendPart(1, date), "Mar");
  // Month 0 lies outside 1 to 12 and gives an empty name.
  EXPECT_EQ(Hook_ShortMonthName(0), "");
  const std::string text = Hook_DateTimeText(date);
  EXPECT_NE(text.find("12:00:00"), std::string::npos) << text;
  // Year 2025, month 3 and 12:00:00 contain no 07, so a match shows day 7 padded to two digits.
  EXPECT_NE(text.find("07"), std::string::npos) << text;
  // The EXPECT checks above do not return on failure, so this reset still runs after one. Without
  // hooks the month reads Mar again.
  Install_ShortMonthNameHook(nullptr);
  Install_DateTimeTextHook(nullptr);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(Get_DateLegendPart(1, date), "Mar");
}

}  // namespace

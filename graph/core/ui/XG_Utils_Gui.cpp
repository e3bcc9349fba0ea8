/*
 * Keeps the checked button of an exclusive group bold and supplies month names and date-time texts
 * in the user's locale. Install_GraphLocaleHooks hands the two text functions to the model as
 * hooks; each of them creates its QLocale when called, so a changed default locale shows in the
 * next text.
 */
#include "XG_Utils_Gui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QWidget>

#include "DateTime.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Utils_Records.h"

void Update_GroupButtonFonts(QWidget* aGroupBox) {
  if (aGroupBox == nullptr) return;
  const auto buttons = aGroupBox->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
  for (QAbstractButton* button : buttons) {
    const QButtonGroup* group = button->group();
    const bool exclusive = (group != nullptr && group->exclusive()) || button->autoExclusive();
    if (!button->isCheckable() || !exclusive) continue;
    QFont font = button->font();
    // A button whose weight already matches is skipped, so a repeated call sets no font again.
    if (font.bold() == button->isChecked()) continue;
    font.setBold(button->isChecked());
    button->setFont(font);
  }
}

namespace xg_utils_gui {

std::string LocaleShortMonthName(int32_t aMonth) {
  if (aMonth < 1 || aMonth > 12) return {};
  return QLocale().monthName(aMonth, QLocale::ShortFormat).toStdString();
}

std::string LocaleDateTimeText(TDateTime aValue) {
  const DateTimeParts p = DecodeDateTime(aValue);
  const QLocale locale;
  const QString date = locale.toString(QDate(p.Year, p.Month, p.Day), QLocale::ShortFormat);
  const QString time = locale.toString(QTime(p.Hour, p.Minute, p.Second, p.Millisecond), QLocale::LongFormat);
  // An invalid date or time formats as empty text; trimming then removes the joining blank.
  return (date + QLatin1Char(' ') + time).trimmed().toStdString();
}

}  // namespace xg_utils_gui

void Install_GraphLocaleHooks() {
  Install_ShortMonthNameHook(xg_utils_gui::LocaleShortMonthName);
  Install_DateTimeTextHook(xg_utils_gui::LocaleDateTimeText);
}

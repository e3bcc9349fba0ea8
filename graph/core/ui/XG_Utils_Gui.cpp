#include "XG_Utils_Gui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

void Update_GroupButtonFonts(QWidget* aGroupBox) {
  if (aGroupBox == nullptr) return;
  const auto buttons = aGroupBox->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
  for (QAbstractButton* button : buttons) {
    const QButtonGroup* group = button->group();
    const bool exclusive = (group != nullptr && group->exclusive()) || button->autoExclusive();
    if (!button->isCheckable() || !exclusive) continue;
    QFont font = button->font();
    if (font.bold() == button->isChecked()) continue;
    font.setBold(button->isChecked());
    button->setFont(font);
  }
}

#pragma once

// The page "User Icons" of the layout-style host: up to two pictures drawn in a corner of the graph, whether the
// icon is shown, drawn transparently and in which corner.
//
// A picture opened from a file keeps that file's bytes: they are what the style stores, so a style saves exactly
// the file it was given.  The picture's format is judged from the bytes, not from the file's extension; a picture
// of another kind (a GIF, say) is shown but keeps the unknown format, which blocks OK until it is replaced or
// cleared.  A file that cannot be read leaves the picture shown before, with the unknown format, so OK is refused
// as well.  Only the pictures changed since Set_Param (opened, cleared or reset) are written back.  GUI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "XG_StylePages.h"
#include "XG_Utils_Draw.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TForm_Style_LayoutUserIcon : public TForm_Style_LayoutBase {
 public:
  explicit TForm_Style_LayoutUserIcon(QWidget* parent = nullptr);

  void Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) override;
  // Show, Transparent and IconPos always; the streams, formats and names of the changed pictures only.
  void Get_Param(TGraphStyle_Layout* aStyle) override;
  // False while a picture shows a graphic of unknown format.
  bool Can_Close() override;
  // "This graphic is not supported for User Icons (%s)" with "1" or "2".
  void Show_Error() override;

  // aIndex 1 or 2: the open dialog, then the file as that picture.
  void Button_LoadUserIcon_Click(int32_t aIndex);
  void Button_ClearUserIcon_Click(int32_t aIndex);
  void Button_Reset_Click();
  void Ctrls_Change();

  // The page's state of picture aIndex (1 or 2).
  TUserIconFormatTypes IconFormat(int32_t aIndex) const { return Slot(aIndex).format; }
  const std::string& IconName(int32_t aIndex) const { return Slot(aIndex).name; }
  const UserIconPicture& Picture(int32_t aIndex) const { return Slot(aIndex).picture; }
  // 0 none changed, 1 the first, 2 the second, 3 both.
  int32_t ModifiedPictures() const { return FModified; }

  QLabel* Image_UserIcon1 = nullptr;
  QLabel* Image_UserIcon2 = nullptr;
  QPushButton* Button_LoadUserIcon1 = nullptr;
  QPushButton* Button_LoadUserIcon2 = nullptr;
  QPushButton* Button_ClearUserIcon1 = nullptr;
  QPushButton* Button_ClearUserIcon2 = nullptr;
  QCheckBox* Check_ShowIcon = nullptr;
  QCheckBox* Check_UserIconTransparent = nullptr;
  QComboBox* ComboBox_UserIconCorner = nullptr;
  QPushButton* Button_Reset = nullptr;
  QLabel* Label_Reset = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct IconSlot {
    UserIconPicture picture;
    std::vector<uint8_t> bytes;  // the file's (or the stored stream's) bytes of the picture
    TUserIconFormatTypes format = TUserIconFormatTypes::uif_Unknown;
    std::string name;
  };
  IconSlot& Slot(int32_t aIndex) { return FIcons[aIndex == 2 ? 1 : 0]; }
  const IconSlot& Slot(int32_t aIndex) const { return FIcons[aIndex == 2 ? 1 : 0]; }
  QLabel* Image(int32_t aIndex) const { return aIndex == 2 ? Image_UserIcon2 : Image_UserIcon1; }
  void Load_FromStyle(bool aFromAncestor);
  void Update_ResetLabel();
  void Update_Image(int32_t aIndex);
  void Mark_Modified(int32_t aIndex);
  // The file as picture aIndex; raises Exception for a file that cannot be read or a graphic of another kind.
  void Load_File(int32_t aIndex, const std::string& aFileName);

  std::array<IconSlot, 2> FIcons;
  int32_t FModified = 0;
};

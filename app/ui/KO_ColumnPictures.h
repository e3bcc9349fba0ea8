#pragma once

// The pictures of the column models, drawn rather than stored: a dark cabinet with its drivers, woofers below
// and tweeters above, numbered as the bitmap numbers of the model table (1 to 6 Vantu 8 to 48, 7 Vantu 64,
// 8 Vantu 80, 9 Vantu 56, 10 Vantu 32 LS).

#include <QPixmap>
#include <QSize>

#include <cstdint>

// The picture of bitmap number aBitmapID at aSize; an unknown number gives an empty cabinet.
QPixmap Get_ColumnPicture(int32_t aBitmapID, QSize aSize);
// The number of drivers drawn for a bitmap number (0 for an unknown one).
int32_t Get_ColumnPictureDrivers(int32_t aBitmapID);

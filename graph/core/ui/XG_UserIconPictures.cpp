// Decoding of a layout style's user icons (TGraphStyle_Layout::Setup_UserIcons).  The bytes come from style and
// project files, so decoding is bounded: raster formats (BMP, ICO, JPEG, PNG) go through Qt's image readers with an
// allocation limit and a size check of the header before any pixel is decoded, metafiles through the bounds-checked
// metafile reader.

#include <span>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "MetafileReader.h"
#include "XG_GraphStyles.h"
#include "XG_Utils_Draw.h"

namespace xg_usericons {

// The largest raster icon that is decoded: sides and pixel count.
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 32ll * 1024 * 1024;

// The image format a reader is told to expect; nullptr for formats without a raster reader.
const char* RasterFormatOf(TUserIconFormatTypes aFormat) {
  switch (aFormat) {
    case TUserIconFormatTypes::uif_Bmp:
      return "bmp";
    case TUserIconFormatTypes::uif_Icon:
      return "ico";
    case TUserIconFormatTypes::uif_Jpeg:
      return "jpeg";
    case TUserIconFormatTypes::uif_Png:
      return "png";
    default:
      return nullptr;
  }
}

bool IsKnownFormat(TUserIconFormatTypes aFormat) {
  return RasterFormatOf(aFormat) != nullptr || aFormat == TUserIconFormatTypes::uif_Wmf;
}

// Decodes one icon; raises std::runtime_error for bytes that do not make a picture.
void Decode(const MemoryByteStream& aStream, TUserIconFormatTypes aFormat, UserIconPicture& aPic) {
  const std::span<const uint8_t> bytes(aStream.Data(), aStream.DataSize());
  if (aFormat == TUserIconFormatTypes::uif_Wmf) {
    std::optional<platform::Metafile> picture = platform::MetafileReader::Read(bytes);
    if (!picture.has_value()) throw std::runtime_error("damaged metafile");
    aPic = UserIconPicture(std::move(*picture));
    return;
  }
  const QByteArray data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, RasterFormatOf(aFormat));
  // The header's size is checked before any pixel memory is taken.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
      static_cast<int64_t>(size.width()) * size.height() > kMaxPixels) {
    throw std::runtime_error("icon too large or without size");
  }
  QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error("damaged image");
  aPic = UserIconPicture(std::move(image));
}

}  // namespace xg_usericons

void TGraphStyle_Layout::Setup_UserIcons(UserIconPicture& Pic1, UserIconPicture& Pic2) {
  using namespace xg_usericons;
  Pic1 = UserIconPicture();
  Pic2 = UserIconPicture();
  // The readers' own limit (in MiB) as a second bound behind the size check.
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024)));
  struct Icon {
    MemoryByteStream* stream;
    TUserIconFormatTypes* format;
    UserIconPicture* pic;
  };
  try {
    for (const Icon& icon : {Icon{FIconStream1.get(), &FUserIcons.IconFormat1, &Pic1},
                             Icon{FIconStream2.get(), &FUserIcons.IconFormat2, &Pic2}}) {
      if (icon.stream->DataSize() == 0) continue;
      if (!IsKnownFormat(*icon.format)) {
        *icon.format = TUserIconFormatTypes::uif_Unknown;
        continue;
      }
      icon.stream->Seek(0);
      Decode(*icon.stream, *icon.format, *icon.pic);
    }
  } catch (const std::exception&) {
    Pic1 = UserIconPicture();
    Pic2 = UserIconPicture();
  }
}

/*
 * Recognises a picture by its first bytes and turns it into a QImage. Decoding starts with that
 * detection, which picks one of two paths: metafiles are read and rendered, everything else
 * recognised goes through QImageReader. Both paths check the side limit before creating pixels
 * where the size is known, and report failure as an empty result with a reason.
 */
#include "RtPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>

#include "MetafileReader.h"

namespace platform {

RtPictureFormat DetectRtPictureFormat(std::span<const uint8_t> bytes) {
  const auto starts = [bytes](std::initializer_list<uint8_t> prefix) {
    // The length is tested first, so input shorter than the signature is never read past its end.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
  };
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return RtPictureFormat::Png;
  if (starts({0xFF, 0xD8, 0xFF})) return RtPictureFormat::Jpeg;
  if (starts({'B', 'M'})) return RtPictureFormat::Bmp;
  if (starts({0x00, 0x00, 0x01, 0x00})) return RtPictureFormat::Icon;
  switch (MetafileReader::Detect(bytes)) {
    case MetafileReader::Kind::PlaceableWmf:
    case MetafileReader::Kind::PlainWmf:
      return RtPictureFormat::Wmf;
    case MetafileReader::Kind::Emf:
      return RtPictureFormat::Emf;
    default:
      return RtPictureFormat::Unknown;
  }
}

std::optional<QImage> DecodeRtPicture(std::span<const uint8_t> bytes, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<QImage> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  const RtPictureFormat format = DetectRtPictureFormat(bytes);
  if (format == RtPictureFormat::Unknown) return fail("Unknown picture format");
  if (format == RtPictureFormat::Wmf || format == RtPictureFormat::Emf) {
    std::string why;
    const std::optional<Metafile> picture = MetafileReader::Read(bytes, &why);
    if (!picture || picture->isEmpty()) return fail(why.empty() ? "Damaged metafile" : why);
    // Checked before rendering, because toImage allocates the full pixel area.
    if (picture->width() > kRtPictureMaxSide || picture->height() > kRtPictureMaxSide) {
      return fail("Picture too large");
    }
    QImage image = picture->toImage(1.0, clNone);
    if (image.isNull()) return fail("Damaged metafile");
    return image;
  }
  // The reader works on a copy the buffer owns; the bytes may come from a stream that moves on.
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The limit is static in QImageReader and so holds for the whole process, not just this reader.
  QImageReader::setAllocationLimit(kRtPictureAllocationLimitMB);
  const QSize size = reader.size();
  // An invalid size means that the header gave none; such an image is measured after reading
  // instead. A side of 16384 passes, 16385 fails.
  if (size.isValid() && (size.width() > kRtPictureMaxSide || size.height() > kRtPictureMaxSide)) {
    return fail("Picture too large");
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) return fail(reader.errorString().toStdString());
  if (image.width() > kRtPictureMaxSide || image.height() > kRtPictureMaxSide) return fail("Picture too large");
  // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded to 3780.
  image.setDotsPerMeterX(3780);  // 96 dpi: pictures show at their pixel size
  image.setDotsPerMeterY(3780);
  return image;
}

}  // namespace platform

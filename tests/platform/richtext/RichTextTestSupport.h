#pragma once

// Documents for the rich-text tests: a sample with three text styles, two paragraphs (centre and right aligned),
// a tagged curve symbol, a PNG picture and non-Latin text, and small pictures made in memory.  Needs a
// QGuiApplication (the PNG is encoded by Qt).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>
#include <vector>

#include "RtContent.h"

namespace richtexttest {

// A PNG of w x h pixels: a red frame on yellow, so that it shows in a rendered picture.
inline std::vector<uint8_t> PngBytes(int w = 24, int h = 16) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(255, 230, 0));
  QPainter p(&image);
  p.setPen(QColor(200, 0, 0));
  p.drawRect(0, 0, w - 1, h - 1);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline platform::RtItem Text(std::string text, int32_t style, std::string tag = {}) {
  platform::RtItem item;
  item.text = std::move(text);
  item.textStyle = style;
  item.tag = std::move(tag);
  return item;
}

inline platform::RtItem Picture(platform::RtPictureFormat format, std::vector<uint8_t> bytes, std::string name) {
  platform::RtItem item;
  item.kind = platform::RtItemKind::Picture;
  item.picture.format = format;
  item.picture.bytes = std::move(bytes);
  item.picture.name = std::move(name);
  return item;
}

inline constexpr char kNonLatin[] =
    "\xCE\xA9 \xE2\x89\xA4 \xE2\x88\x9A"
    "2 \xD0\x96";  // "Ω ≤ √2 Ж"

// Three text styles (regular, bold red, italic on yellow), two paragraph styles (centre, right), a paragraph with
// text, a symbol tagged CDID=42 and non-Latin text, and a paragraph with a PNG and text.
inline platform::RtContent SampleContent() {
  using namespace platform;
  RtContent c;
  c.styles.background = clWhite;
  c.styles.textStyles.clear();
  RtTextStyle plain;
  plain.name = "Normal text";
  plain.face = "DejaVu Sans";
  plain.size = 10;
  plain.color = clWindowText;
  RtTextStyle bold = plain;
  bold.name = "Heading";
  bold.size = 14;
  bold.bold = true;
  bold.color = clRed;
  RtTextStyle note = plain;
  note.name = "Note";
  note.italic = true;
  note.underline = true;
  note.size = 9.5;
  note.background = clYellow;
  note.standard = false;
  c.styles.textStyles = {plain, bold, note};
  RtParaStyle centre;
  centre.name = "Centred";
  centre.alignment = RtAlignment::Center;
  centre.spaceAfter = 4;
  RtParaStyle right;
  right.name = "Right";
  right.alignment = RtAlignment::Right;
  right.leftIndent = 10;
  right.firstIndent = -5;
  right.lineSpacing = 150;
  right.defaultTextStyle = 2;
  c.styles.paraStyles = {centre, right};
  RtParagraph first;
  first.paraStyle = 0;
  first.items = {Text("Level ", 1), Text(kCurveSymbolText, 0, "CDID=42"), Text(std::string(" ") + kNonLatin, 0)};
  RtParagraph second;
  second.paraStyle = 1;
  second.items = {Picture(RtPictureFormat::Png, PngBytes(), "icon.png"), Text(" see {note}\\", 2)};
  c.paragraphs = {first, second};
  return c;
}

}  // namespace richtexttest

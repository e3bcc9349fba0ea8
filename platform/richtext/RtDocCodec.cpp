/*
 * Converts rich-text content to and from a flat binary block: magic, version, sheet background,
 * text styles, paragraph styles, then paragraphs with their items. Fields carry no names, so the
 * order of the writes in EncodeRtDoc and of the reads in DecodeRtDoc and its helpers is the format
 * itself, and both sides must change together. Reader checks lengths and counts against the bytes
 * left and throws MetafileFormatError, which DecodeRtDoc turns into nullopt and a message. Decoded
 * content is normalized before it is returned.
 */
#include "RtDocCodec.h"

#include <cstring>

#include "MetafileBytes.h"

namespace platform {

namespace rtdoc_codec {

// The smallest stored size of each counted element: a count above (bytes left) / (smallest size) cannot be
// satisfied, so it is refused before anything is allocated.
constexpr size_t kMinTextStyleBytes = 4 + 4 + 8 + 4 + 4 + 4 + 4 + 1;
// Name length, alignment, the six integers, background and default text style: 40 bytes with an
// empty name.
constexpr size_t kMinParaStyleBytes = 4 + 4 + 6 * 4 + 4 + 4;
constexpr size_t kMinParagraphBytes = 4 + 4;
// Kind, text length, style and tag length make 16 bytes; a picture takes more, but the bound has
// to admit the smaller text item.
constexpr size_t kMinItemBytes = 4 + 4 + 4 + 4;

void PutString(LeBytes& out, const std::string& s) {
  out.i32(static_cast<int32_t>(s.size()));
  out.append(s.data(), s.size());
}

void PutDouble(LeBytes& out, double v) {
  // The bytes go out as they lie in memory, and Reader::Double copies them back the same way.
  uint8_t raw[8];
  std::memcpy(raw, &v, 8);
  out.append(raw, 8);
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : in_(bytes) {}

  int32_t Int() { return in_.i32(); }
  TColor Color() { return static_cast<TColor>(in_.i32()); }
  bool Boolean() { return in_.u8() != 0; }
  double Double() {
    double v = 0.0;
    std::memcpy(&v, in_.bytes(8).data(), 8);
    return v;
  }
  std::string String() {
    const int32_t n = in_.i32();
    // Tested before the string is built, so a damaged length cannot cause a huge allocation; a
    // negative one would otherwise turn into a huge size_t.
    if (n < 0 || static_cast<size_t>(n) > in_.left()) throw MetafileFormatError("string longer than the block");
    const std::span<const uint8_t> s = in_.bytes(static_cast<size_t>(n));
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
  }
  // A count of elements of at least minBytes each.
  size_t Count(size_t minBytes) {
    const int32_t n = in_.i32();
    // The product is taken in 64 bits so that it cannot wrap. With 100 bytes left and a minimum of
    // 40, a count of 2 passes (80) and 3 is refused (120).
    if (n < 0 || static_cast<uint64_t>(n) * minBytes > in_.left()) {
      throw MetafileFormatError("count beyond the bytes of the block");
    }
    return static_cast<size_t>(n);
  }
  std::vector<uint8_t> Bytes() {
    const int32_t n = in_.i32();
    if (n < 0 || static_cast<size_t>(n) > in_.left()) throw MetafileFormatError("picture longer than the block");
    const std::span<const uint8_t> s = in_.bytes(static_cast<size_t>(n));
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  void Skip(size_t n) { in_.skip(n); }

 private:
  LeCursor in_;
};

// An ordinal of an enumeration with `count` members; an unknown one reads as the first member.
template <class E>
E Ordinal(int32_t value, int32_t count) {
  // With a count of 4, the value 3 is kept while 4 and -1 become 0.
  return static_cast<E>(value >= 0 && value < count ? value : 0);
}

RtTextStyle ReadTextStyle(Reader& r) {
  // One statement per field keeps the reads in stored order; as arguments of a single call their
  // order would be unspecified.
  RtTextStyle s;
  s.name = r.String();
  s.face = r.String();
  s.size = r.Double();
  s.setStyleBits(r.Int());
  s.color = r.Color();
  s.background = r.Color();
  s.charset = r.Int();
  s.standard = r.Boolean();
  return s;
}

RtParaStyle ReadParaStyle(Reader& r) {
  RtParaStyle s;
  s.name = r.String();
  s.alignment = Ordinal<RtAlignment>(r.Int(), kRtAlignmentCount);
  s.leftIndent = r.Int();
  s.rightIndent = r.Int();
  s.firstIndent = r.Int();
  s.spaceBefore = r.Int();
  s.spaceAfter = r.Int();
  s.lineSpacing = r.Int();
  s.background = r.Color();
  s.defaultTextStyle = r.Int();
  return s;
}

RtItem ReadItem(Reader& r) {
  RtItem item;
  const int32_t kind = r.Int();
  // Unlike the other ordinals, an unknown kind is refused, because the kind decides whether
  // picture fields follow and a wrong guess would misplace the later reads.
  if (kind != static_cast<int32_t>(RtItemKind::Text) && kind != static_cast<int32_t>(RtItemKind::Picture)) {
    throw MetafileFormatError("unknown item kind");
  }
  item.kind = static_cast<RtItemKind>(kind);
  item.text = r.String();
  item.textStyle = r.Int();
  item.tag = r.String();
  if (item.kind == RtItemKind::Picture) {
    // The text had to be read to move past it; a picture keeps none.
    item.text.clear();
    item.picture.format = Ordinal<RtPictureFormat>(r.Int(), kRtPictureFormatCount);
    item.picture.name = r.String();
    item.picture.align = Ordinal<RtPictureAlign>(r.Int(), kRtPictureAlignCount);
    item.picture.bytes = r.Bytes();
  }
  return item;
}

}  // namespace rtdoc_codec

bool HasRtDocMagic(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kRtDocMagic, 4) == 0;
}

std::vector<uint8_t> EncodeRtDoc(const RtContent& content) {
  using rtdoc_codec::PutDouble;
  using rtdoc_codec::PutString;
  LeBytes out;
  out.append(kRtDocMagic, 4);
  out.i32(kRtDocVersion);
  out.i32(content.styles.background);
  out.i32(static_cast<int32_t>(content.styles.textStyles.size()));
  for (const RtTextStyle& s : content.styles.textStyles) {
    PutString(out, s.name);
    PutString(out, s.face);
    PutDouble(out, s.size);
    out.i32(s.styleBits());
    out.i32(s.color);
    out.i32(s.background);
    out.i32(s.charset);
    out.u8(s.standard ? 1 : 0);
  }
  out.i32(static_cast<int32_t>(content.styles.paraStyles.size()));
  for (const RtParaStyle& s : content.styles.paraStyles) {
    PutString(out, s.name);
    out.i32(static_cast<int32_t>(s.alignment));
    // kMinParaStyleBytes counts these six values, so it changes with this list.
    for (int32_t v : {s.leftIndent, s.rightIndent, s.firstIndent, s.spaceBefore, s.spaceAfter, s.lineSpacing}) {
      out.i32(v);
    }
    out.i32(s.background);
    out.i32(s.defaultTextStyle);
  }
  out.i32(static_cast<int32_t>(content.paragraphs.size()));
  for (const RtParagraph& para : content.paragraphs) {
    out.i32(para.paraStyle);
    out.i32(static_cast<int32_t>(para.items.size()));
    for (const RtItem& item : para.items) {
      out.i32(static_cast<int32_t>(item.kind));
      // A picture still writes an empty string, whose four length bytes ReadItem expects.
      PutString(out, item.kind == RtItemKind::Text ? item.text : std::string());
      out.i32(item.textStyle);
      PutString(out, item.tag);
      if (item.kind == RtItemKind::Picture) {
        out.i32(static_cast<int32_t>(item.picture.format));
        PutString(out, item.picture.name);
        out.i32(static_cast<int32_t>(item.picture.align));
        out.i32(static_cast<int32_t>(item.picture.bytes.size()));
        out.append(item.picture.bytes.data(), item.picture.bytes.size());
      }
    }
  }
  return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

std::optional<RtContent> DecodeRtDoc(std::span<const uint8_t> bytes, std::string* error) {
  using namespace rtdoc_codec;
  const auto fail = [error](const char* why) -> std::optional<RtContent> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (!HasRtDocMagic(bytes)) return fail("not a rich-text block");
  try {
    Reader r(bytes);
    r.Skip(4);
    if (r.Int() != kRtDocVersion) return fail("rich-text block of another version");
    RtContent content;
    content.styles.background = r.Color();
    // Cleared so that the sheet holds just the stored styles, whatever a new one starts with.
    content.styles.textStyles.clear();
    content.styles.paraStyles.clear();
    const size_t textCount = r.Count(kMinTextStyleBytes);
    // Count has bounded the number by the block's size, so the reservation stays in proportion to
    // it.
    content.styles.textStyles.reserve(textCount);
    for (size_t i = 0; i < textCount; ++i) content.styles.textStyles.push_back(ReadTextStyle(r));
    const size_t paraCount = r.Count(kMinParaStyleBytes);
    content.styles.paraStyles.reserve(paraCount);
    for (size_t i = 0; i < paraCount; ++i) content.styles.paraStyles.push_back(ReadParaStyle(r));
    const size_t paragraphCount = r.Count(kMinParagraphBytes);
    content.paragraphs.reserve(paragraphCount);
    for (size_t p = 0; p < paragraphCount; ++p) {
      RtParagraph para;
      para.paraStyle = r.Int();
      const size_t itemCount = r.Count(kMinItemBytes);
      para.items.reserve(itemCount);
      for (size_t i = 0; i < itemCount; ++i) para.items.push_back(ReadItem(r));
      content.paragraphs.push_back(std::move(para));
    }
    // Style indices were read unchecked; this maps those that name no style to 0.
    content.normalize();
    return content;
  } catch (const MetafileFormatError& e) {
    // Other exceptions, such as bad_alloc, pass through to the caller.
    return fail(e.what());
  }
}

}  // namespace platform

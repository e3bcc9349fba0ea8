/*
 * Holds a rich-text document in a QTextDocument and converts it to and from RtContent, the form
 * that the block codec and the RTF reader and writer work on. The formats carry style numbers as
 * custom properties, and applyStyles rebuilds the visible attributes from those numbers and the
 * table in styles_. A picture or curve symbol takes up one object replacement character: picture
 * bytes stay in pictures_ under an id kept in the format, while symbols are measured and drawn
 * through RtSymbolObject, which calls back into the document. Painting lays the text out for the
 * box, draws it, and only then applies tag changes queued during the drawing. Undoable style
 * changes belong in one edit block with the format changes they cause, so that a single undo
 * restores both.
 */
#include "RtDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "QtCanvas.h"
#include "QtTextMeasurer.h"
#include "RtDocCodec.h"
#include "RtPictures.h"
#include "SystemPalette.h"

namespace platform {

namespace rtdocument {

// Keys of our own data on Qt formats. They are the only link from a run or paragraph back to its
// style number, tag and picture id, so a format put into the document without them reads as style
// 0 with an empty tag.
constexpr int kPropTextStyle = QTextFormat::UserProperty + 1;
constexpr int kPropTag = QTextFormat::UserProperty + 2;
constexpr int kPropPicture = QTextFormat::UserProperty + 3;
constexpr int kPropParaStyle = QTextFormat::UserProperty + 4;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// The object type alone marks a symbol; the character in the text is the same one that pictures
// use.
bool IsSymbol(const QTextCharFormat& f) { return f.objectType() == kRtSymbolObjectType; }

std::string TagOf(const QTextFormat& f) { return S(f.stringProperty(kPropTag)); }

// Text of an item as it goes into a block: line and paragraph breaks inside an item become line separators, so
// an item never splits its paragraph.
QString ItemText(std::string_view utf8) {
  QString text = Q(utf8);
  for (QChar& c : text) {
    // Each character is replaced one for one, so the length stays the same and a CR LF inside an
    // item becomes two line separators. Text that comes through insertText has been split at LF
    // before it gets here.
    if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) c = QChar::LineSeparator;
  }
  return text;
}

// The lines of a text that may hold CR LF or LF.
std::vector<std::string_view> Lines(std::string_view text) {
  // The result has at least one entry, and a final line break yields an empty last line:
  // "a\r\nb\n" gives "a", "b" and "". A CR without LF stays inside its line. The views point into
  // the caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      size_t end = i;
      if (end > from && text[end - 1] == '\r') --end;
      lines.push_back(text.substr(from, end - from));
      from = i + 1;
    }
  }
  lines.push_back(text.substr(from));
  return lines;
}

QImage PlaceholderImage(const RtPicture& picture) {
  // Either side is at least 16 pixels, so a picture stored without a size still gets a valid
  // image.
  QImage image(std::max(picture.width, 16), std::max(picture.height, 16), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(220, 220, 220));
  return image;
}

}  // namespace rtdocument

// The change of the style tables inside an undo group; the formats of the runs are restored by the document's
// own undo of the same group.
class RtDocument::StyleUndo : public QAbstractUndoItem {
 public:
  // Keeps both whole tables, so undo and redo only swap styles_ and never touch the text. The
  // reference to the owner stays valid because the item lives in the undo stack of the owner's own
  // QTextDocument.
  StyleUndo(RtDocument& owner, RtStyleSheet before, RtStyleSheet after)
      : owner_(owner), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { owner_.styles_ = before_; }
  void redo() override { owner_.styles_ = after_; }

 private:
  RtDocument& owner_;
  const RtStyleSheet before_;
  const RtStyleSheet after_;
};

RtSymbolObject::RtSymbolObject(RtDocument& owner, QObject* parent) : QObject(parent), owner_(owner) {}

// Reserves the full width of the symbol text but only half its height in the line. drawSymbol
// therefore works out its own, taller box and uses only the left and bottom edges of the rectangle
// that the layout hands it.
QSizeF RtSymbolObject::intrinsicSize(QTextDocument*, int, const QTextFormat&) {
  const GdiSize extent = owner_.symbolTextExtent();
  return QSizeF(extent.cx, extent.cy / 2);
}

void RtSymbolObject::drawObject(
    QPainter* painter, const QRectF& rect, QTextDocument*, int posInDocument, const QTextFormat& format) {
  owner_.drawSymbol(*painter, rect, posInDocument, format);
}

RtDocument::RtDocument() : doc_(std::make_unique<QTextDocument>()) {
  doc_->setDocumentMargin(0);
  // Lines break between words only; a word longer than the line stays whole (the default would split it).
  QTextOption option = doc_->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  doc_->setDefaultTextOption(option);
  doc_->setUndoRedoEnabled(false);
  // The document is the parent and deletes the handler. The handler is also the context of the
  // connection below, so the lambda cannot run after it is gone.
  symbolObject_ = new RtSymbolObject(*this, doc_.get());
  doc_->documentLayout()->registerHandler(kRtSymbolObjectType, symbolObject_);
  // Symbol rectangles belong to positions: any change of the text makes them unknown again.
  QObject::connect(doc_.get(), &QTextDocument::contentsChange, symbolObject_, [this](int, int removed, int added) {
    if (removed != added) symbolRects_.clear();
  });
  // Gives the first paragraph its formats. This reads paragraph style 0, so styles_ must already
  // hold at least one paragraph style and one text style.
  clear();
}

RtDocument::~RtDocument() = default;

// ---------------------------------------------------------------------------------------------------------------
// Formats

QTextCharFormat RtDocument::charFormat(int32_t textStyle, const std::string& tag) const {
  // The number is resolved first and the resolved index is what gets stored, so a number that
  // names no style is not carried on into the document. The subscript below is unchecked and
  // relies on this.
  const int32_t index = styles_.textStyleIndex(textStyle);
  const RtTextStyle& t = styles_.textStyles[static_cast<size_t>(index)];
  QTextCharFormat f;
  QFont font(rtdocument::Q(t.face));
  font.setPointSizeF(t.size);
  font.setBold(t.bold);
  font.setItalic(t.italic);
  font.setUnderline(t.underline);
  font.setStrikeOut(t.strikeOut);
  f.setFont(font, QTextCharFormat::FontPropertiesAll);
  f.setForeground(ColorToQColor(t.color));
  // Without a colour the property stays unset, so the background of the paragraph shows through
  // behind the text.
  if (t.background != clNone) f.setBackground(ColorToQColor(t.background));
  f.setProperty(rtdocument::kPropTextStyle, index);
  f.setProperty(rtdocument::kPropTag, rtdocument::Q(tag));
  return f;
}

QTextCharFormat RtDocument::symbolFormat(int32_t textStyle, const std::string& tag) const {
  QTextCharFormat f = charFormat(textStyle, tag);
  // Qt calls the registered handler only for an object replacement character with this object
  // type, so the format must always be inserted together with that character.
  f.setObjectType(kRtSymbolObjectType);
  return f;
}

QTextCharFormat RtDocument::pictureFormat(int64_t id,
                                          const RtPicture& picture,
                                          int32_t textStyle,
                                          const std::string& tag) const {
  QTextImageFormat f;
  // The name must match the resource URL that storePicture registers for the same id, otherwise
  // the layout finds no image. Call storePicture first as well, because it may fill in the width
  // and height used here.
  f.setName(QStringLiteral("vrtd-picture:%1").arg(id));
  f.setWidth(picture.width);
  f.setHeight(picture.height);
  // Indexed by the numeric value of RtPictureAlign, so the order of the entries must follow the
  // enum.
  static constexpr QTextCharFormat::VerticalAlignment kAlign[kRtPictureAlignCount] = {
      QTextCharFormat::AlignNormal, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignTop,
      QTextCharFormat::AlignBottom};
  f.setVerticalAlignment(kAlign[static_cast<int>(picture.align)]);
  f.setProperty(rtdocument::kPropPicture, static_cast<qlonglong>(id));
  // The text style has no visible effect on a picture; it is only remembered, so that items and
  // content can report it.
  f.setProperty(rtdocument::kPropTextStyle, styles_.textStyleIndex(textStyle));
  f.setProperty(rtdocument::kPropTag, rtdocument::Q(tag));
  return f;
}

QTextBlockFormat RtDocument::blockFormat(int32_t paraStyle) const {
  const int32_t index = styles_.paraStyleIndex(paraStyle);
  const RtParaStyle& p = styles_.paraStyles[static_cast<size_t>(index)];
  // In the order of the stored alignment numbers: 0 left, 1 right, 2 centre, 3 justify.
  static constexpr Qt::Alignment kAlign[kRtAlignmentCount] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                              Qt::AlignJustify};
  QTextBlockFormat f;
  f.setAlignment(kAlign[static_cast<int>(p.alignment)]);
  f.setLeftMargin(p.leftIndent);
  f.setRightMargin(p.rightIndent);
  f.setTextIndent(p.firstIndent);
  f.setTopMargin(p.spaceBefore);
  f.setBottomMargin(p.spaceAfter);
  // The value is a percentage; zero or a negative number becomes 1, so the line height stays
  // positive.
  f.setLineHeight(std::max(p.lineSpacing, 1), QTextBlockFormat::ProportionalHeight);
  if (p.background != clNone) f.setBackground(ColorToQColor(p.background));
  f.setProperty(rtdocument::kPropParaStyle, index);
  return f;
}

// A format without the property gives 0, which is the first text style.
int32_t RtDocument::TextStyleOf(const QTextFormat& format) { return format.intProperty(rtdocument::kPropTextStyle); }

std::string RtDocument::TagOf(const QTextFormat& format) { return rtdocument::TagOf(format); }

bool RtDocument::IsSymbolFormat(const QTextFormat& format) {
  return format.isCharFormat() && rtdocument::IsSymbol(format.toCharFormat());
}

// Builds a fresh format from the style number, tag and picture id of the old one, so direct
// formatting on the run is lost and the current table decides the look. The kind of run is kept:
// picture, symbol or text.
QTextCharFormat RtDocument::restyled(const QTextCharFormat& current) const {
  const int32_t style = styles_.textStyleIndex(current.intProperty(rtdocument::kPropTextStyle));
  const std::string tag = rtdocument::TagOf(current);
  if (current.isImageFormat()) {
    const int64_t id = current.property(rtdocument::kPropPicture).toLongLong();
    const auto it = pictures_.find(id);
    // A picture whose id is unknown keeps its format, since there is no stored size or alignment
    // to rebuild it from.
    return it == pictures_.end() ? current : pictureFormat(id, it->second, style, tag);
  }
  if (rtdocument::IsSymbol(current)) return symbolFormat(style, tag);
  return charFormat(style, tag);
}

// ---------------------------------------------------------------------------------------------------------------
// Styles

void RtDocument::replaceStyles(RtStyleSheet styles) {
  // The item has to be made while styles_ still holds the old table. The document owns it from
  // here on. When undo is on, callers open an edit block first, so that the table and the formats
  // form one undo step.
  if (doc_->isUndoRedoEnabled()) doc_->appendUndoItem(new StyleUndo(*this, styles_, styles));
  styles_ = std::move(styles);
}

void RtDocument::setStyles(const RtStyleSheet& styles) {
  // The table is repaired on a copy before it is installed, since the format builders take their
  // entries from it by unchecked subscript.
  RtStyleSheet repaired = styles;
  repaired.repair();
  beginEditBlock();
  replaceStyles(std::move(repaired));
  applyStyles();
  endEditBlock();
}

// Works in two passes: it first compares every format with its rebuilt version and notes the
// differences, then writes them. Writing during the walk would split or merge fragments under the
// iterator. The noted positions stay valid because a format change moves no text.
void RtDocument::applyStyles() {
  struct CharEdit {
    int start;
    int end;
    QTextCharFormat format;
  };
  std::vector<CharEdit> edits;
  std::vector<std::pair<int, QTextBlockFormat>> blockEdits;
  std::vector<std::pair<int, QTextCharFormat>> blockCharEdits;
  for (QTextBlock b = doc_->begin(); b != doc_->end(); b = b.next()) {
    const QTextBlockFormat bf = blockFormat(b.blockFormat().intProperty(rtdocument::kPropParaStyle));
    if (b.blockFormat() != bf) blockEdits.emplace_back(b.position(), bf);
    // The paragraph's own character format is handled apart from the runs, because an empty
    // paragraph has no fragment that could carry it.
    const QTextCharFormat bcf = restyled(b.charFormat());
    if (b.charFormat() != bcf) blockCharEdits.emplace_back(b.position(), bcf);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QTextCharFormat nf = restyled(f.charFormat());
      if (nf != f.charFormat()) edits.push_back({f.position(), f.position() + f.length(), std::move(nf)});
    }
  }
  // With no difference there is no edit at all, so the layout is not run again and no undo step
  // appears.
  if (edits.empty() && blockEdits.empty() && blockCharEdits.empty()) return;
  QTextCursor cursor(doc_.get());
  cursor.beginEditBlock();
  for (const auto& [position, format] : blockEdits) {
    cursor.setPosition(position);
    cursor.setBlockFormat(format);
  }
  for (const auto& [position, format] : blockCharEdits) {
    cursor.setPosition(position);
    cursor.setBlockCharFormat(format);
  }
  for (const CharEdit& e : edits) {
    cursor.setPosition(e.start);
    cursor.setPosition(e.end, QTextCursor::KeepAnchor);
    cursor.setCharFormat(e.format);
  }
  cursor.endEditBlock();
}

// Drops the text styles that neither a paragraph style nor an item uses and closes the gaps. With
// styles 0 to 3 of which 0 and 2 are used, map becomes 0, 0, 1, 0: old style 2 is now 1, and the
// table keeps two entries.
void RtDocument::deleteUnusedTextStyles() {
  std::vector<bool> used(styles_.textStyles.size(), false);
  // Style 0 stays even when unused: it is the fallback for unknown numbers, and the symbol font
  // and the default text colour come from it.
  used[0] = true;
  for (const RtParaStyle& p : styles_.paraStyles)
    used[static_cast<size_t>(styles_.textStyleIndex(p.defaultTextStyle))] = true;
  for (const RtItemSpan& item : items()) used[static_cast<size_t>(styles_.textStyleIndex(item.textStyle))] = true;
  if (std::all_of(used.begin(), used.end(), [](bool u) { return u; })) return;
  std::vector<int32_t> map(used.size(), 0);
  RtStyleSheet next = styles_;
  next.textStyles.clear();
  for (size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    map[i] = static_cast<int32_t>(next.textStyles.size());
    next.textStyles.push_back(styles_.textStyles[i]);
  }
  for (RtParaStyle& p : next.paraStyles)
    p.defaultTextStyle = map[static_cast<size_t>(styles_.textStyleIndex(p.defaultTextStyle))];
  // The runs take their new numbers first (still read against the old table), then the table changes.
  beginEditBlock();
  QTextCursor cursor(doc_.get());
  std::vector<std::pair<int, int>> ranges;
  std::vector<QTextCharFormat> formats;
  for (QTextBlock b = doc_->begin(); b != doc_->end(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QTextCharFormat cf = f.charFormat();
      const int32_t old = styles_.textStyleIndex(cf.intProperty(rtdocument::kPropTextStyle));
      // Compares with the raw number, not the resolved one, so a run whose number names no style
      // is rewritten to a valid number too.
      if (map[static_cast<size_t>(old)] == cf.intProperty(rtdocument::kPropTextStyle)) continue;
      cf.setProperty(rtdocument::kPropTextStyle, map[static_cast<size_t>(old)]);
      // Ranges are gathered first and written after the walk, since setting a format can merge
      // fragments and upset the iterator.
      ranges.emplace_back(f.position(), f.position() + f.length());
      formats.push_back(cf);
    }
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    cursor.setPosition(ranges[i].first);
    cursor.setPosition(ranges[i].second, QTextCursor::KeepAnchor);
    cursor.setCharFormat(formats[i]);
  }
  replaceStyles(std::move(next));
  // The numbers now fit the new table, so this pass can rebuild formats from it. Running it before
  // replaceStyles would read the new numbers against the old entries.
  applyStyles();
  endEditBlock();
}

// ---------------------------------------------------------------------------------------------------------------
// Content

void RtDocument::clear() {
  // Empties text, pictures and queued tags but keeps styles_, whose first paragraph style formats
  // the remaining paragraph. Switching undo off also discards the history, so a clear cannot be
  // undone. Picture ids go on counting and are not reused.
  const bool undo = doc_->isUndoRedoEnabled();
  doc_->setUndoRedoEnabled(false);
  doc_->clear();
  pictures_.clear();
  symbolRects_.clear();
  pendingTags_.clear();
  QTextCursor cursor(doc_.get());
  cursor.setBlockFormat(blockFormat(0));
  cursor.setBlockCharFormat(charFormat(styles_.paraStyles[0].defaultTextStyle, ""));
  doc_->setUndoRedoEnabled(undo);
}

// Qt counts the final paragraph separator, so an empty document has one character. Two empty
// paragraphs count 2 and are not empty.
bool RtDocument::isEmpty() const { return doc_->characterCount() <= 1; }

void RtDocument::setContent(const RtContent& content) {
  RtContent c = content;
  c.normalize();
  const bool undo = doc_->isUndoRedoEnabled();
  doc_->setUndoRedoEnabled(false);
  // The table is set directly, without an undo item, because undo is off here. It must come before
  // clear, which formats the first paragraph from it.
  styles_ = c.styles;
  clear();
  QTextCursor cursor(doc_.get());
  // One edit block: the layout runs once for the whole content, not after every inserted item.
  cursor.beginEditBlock();
  for (size_t p = 0; p < c.paragraphs.size(); ++p) {
    const RtParagraph& para = c.paragraphs[p];
    const QTextCharFormat blockChars = charFormat(styles_.paraStyle(para.paraStyle).defaultTextStyle, "");
    // After clear one paragraph already exists, so the first one is only formatted; inserting it
    // would leave an empty paragraph at the top.
    if (p == 0) {
      cursor.setBlockFormat(blockFormat(para.paraStyle));
      cursor.setBlockCharFormat(blockChars);
    } else {
      cursor.insertBlock(blockFormat(para.paraStyle), blockChars);
    }
    for (const RtItem& item : para.items) insertItem(cursor, item);
  }
  cursor.endEditBlock();
  doc_->setUndoRedoEnabled(undo);
}

// The error pointer also chooses the policy. With one, bytes that do not decode are refused and 0
// is returned, so 0 must never be a valid id. With null, as insertItem passes it, they are kept
// behind a placeholder. The caller's picture is updated with the detected format and size, which
// pictureFormat needs afterwards.
int64_t RtDocument::storePicture(RtPicture& picture, std::string* error) {
  std::string why;
  const std::optional<QImage> image = DecodeRtPicture(picture.bytes, &why);
  if (!image && error != nullptr) {
    *error = why;
    return 0;
  }
  if (picture.format == RtPictureFormat::Unknown) picture.format = DetectRtPictureFormat(picture.bytes);
  // If either side is missing, both come from the image: a stored 40 by 0 for an image of 100 by
  // 50 becomes 100 by 50, not a distorted 40 by 50.
  if (image && (picture.width <= 0 || picture.height <= 0)) {
    picture.width = image->width();
    picture.height = image->height();
  }
  const int64_t id = nextPictureId_++;
  // Pictures that do not decode (bytes a newer program wrote) keep their bytes behind a placeholder.
  doc_->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("vrtd-picture:%1").arg(id)),
                    image ? *image : rtdocument::PlaceholderImage(picture));
  pictures_[id] = picture;
  return id;
}

// Puts one item at the cursor without ever starting a paragraph. Its style number must already
// refer to styles_; insertContent translates it beforehand.
void RtDocument::insertItem(QTextCursor& cursor, const RtItem& item) {
  if (item.kind == RtItemKind::Picture) {
    // A copy, because storePicture may change the format and size.
    RtPicture picture = item.picture;
    const int64_t id = storePicture(picture, nullptr);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), pictureFormat(id, picture, item.textStyle, item.tag));
  } else if (IsCurveSymbolItem(item)) {
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), symbolFormat(item.textStyle, item.tag));
  } else {
    cursor.insertText(rtdocument::ItemText(item.text), charFormat(item.textStyle, item.tag));
  }
}

// Reads the characters from start up to, but not including, end; a negative or too large end means
// the end of the document. Positions are those of QTextDocument, where each paragraph takes one
// more character than its text.
RtContent RtDocument::content(int32_t start, int32_t end) const {
  RtContent out;
  out.styles = styles_;
  // An empty document gives the styles and no paragraph, even though Qt still holds one.
  if (isEmpty()) return out;
  const int32_t last = doc_->characterCount();
  if (end < 0 || end > last) end = last;
  const bool whole = start <= 0 && end >= last;
  for (QTextBlock b = doc_->begin(); b != doc_->end(); b = b.next()) {
    // A paragraph is kept when the range touches it or just its separator. With "abc" at 0 and
    // "de" at 4, the range 3 to 5 collects an empty paragraph and then "d", before normalising.
    if (!whole && (b.position() + b.length() <= start || b.position() >= end)) continue;
    RtParagraph para;
    para.paraStyle = styles_.paraStyleIndex(b.blockFormat().intProperty(rtdocument::kPropParaStyle));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const int from = std::max(f.position(), start);
      const int to = std::min(f.position() + f.length(), end);
      if (to <= from) continue;
      const QTextCharFormat cf = f.charFormat();
      RtItem item;
      item.textStyle = styles_.textStyleIndex(cf.intProperty(rtdocument::kPropTextStyle));
      item.tag = rtdocument::TagOf(cf);
      if (cf.isImageFormat() || rtdocument::IsSymbol(cf)) {
        // Symbols carry no picture id, so for them the lookup result is ignored; every use below
        // checks for an image format first.
        const auto picture = pictures_.find(cf.property(rtdocument::kPropPicture).toLongLong());
        if (cf.isImageFormat() && picture == pictures_.end()) continue;
        // Neighbouring objects with equal formats share one fragment, for instance two symbols
        // with the same style and tag, so each character becomes an item of its own.
        for (int pos = from; pos < to; ++pos) {
          item.position = pos;
          if (cf.isImageFormat()) {
            item.kind = RtItemKind::Picture;
            item.picture = picture->second;
          } else {
            item.text = kCurveSymbolText;
          }
          para.items.push_back(item);
        }
      } else {
        item.position = from;
        item.text = f.text().mid(from - f.position(), to - from).toStdString();
        para.items.push_back(std::move(item));
      }
    }
    out.paragraphs.push_back(std::move(para));
  }
  out.normalize();
  return out;
}

// Lists the items in document order with their positions. Objects are split into one span per
// character as in content, while neighbouring text with equal formats comes as a single span. The
// positions hold only until the text changes length.
std::vector<RtItemSpan> RtDocument::items() const {
  std::vector<RtItemSpan> out;
  int32_t block = 0;
  for (QTextBlock b = doc_->begin(); b != doc_->end(); b = b.next(), ++block) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      RtItemSpan span;
      span.block = block;
      span.textStyle = styles_.textStyleIndex(cf.intProperty(rtdocument::kPropTextStyle));
      span.tag = rtdocument::TagOf(cf);
      if (cf.isImageFormat() || rtdocument::IsSymbol(cf)) {
        span.kind = cf.isImageFormat() ? RtItemKind::Picture : RtItemKind::Text;
        span.symbol = !cf.isImageFormat();
        for (int pos = f.position(); pos < f.position() + f.length(); ++pos) {
          span.start = pos;
          span.end = pos + 1;
          out.push_back(span);
        }
      } else {
        span.start = f.position();
        span.end = f.position() + f.length();
        out.push_back(std::move(span));
      }
    }
  }
  return out;
}

QTextCursor RtDocument::appendCursor(bool newParagraph, int32_t paraStyle) {
  QTextCursor cursor(doc_.get());
  cursor.movePosition(QTextCursor::End);
  // In an empty document the paragraph that is already there is used, so the first addition does
  // not leave a blank one above it. Without newParagraph the paragraph style is ignored and the
  // text continues the last paragraph.
  if (newParagraph && !isEmpty()) {
    cursor.insertBlock(blockFormat(paraStyle), charFormat(styles_.paraStyle(paraStyle).defaultTextStyle, ""));
  } else if (newParagraph) {
    cursor.setBlockFormat(blockFormat(paraStyle));
  }
  return cursor;
}

void RtDocument::addText(
    std::string_view text, int32_t textStyle, const std::string& tag, bool newParagraph, int32_t paraStyle) {
  QTextCursor cursor = appendCursor(newParagraph, paraStyle);
  insertText(cursor, text, textStyle, tag);
}

bool RtDocument::addPicture(RtPicture picture, bool newParagraph, int32_t paraStyle, std::string* error) {
  std::string why;
  // Checked before appendCursor, which may already insert a paragraph; a bad picture would
  // otherwise fail and leave an empty paragraph behind.
  if (!DecodeRtPicture(picture.bytes, &why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  QTextCursor cursor = appendCursor(newParagraph, paraStyle);
  return insertPicture(cursor, std::move(picture), error);
}

void RtDocument::insertText(QTextCursor& cursor, std::string_view text, int32_t textStyle, const std::string& tag) {
  const std::vector<std::string_view> lines = rtdocument::Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Every further line starts a paragraph with the block format of the current one. The tag
    // belongs to the text only, so the paragraph's own character format gets none. An empty line
    // adds just the paragraph: "a\n\nb" gives three, the middle one empty.
    if (i > 0) cursor.insertBlock(cursor.blockFormat(), charFormat(textStyle, ""));
    RtItem item;
    item.text = std::string(lines[i]);
    item.textStyle = styles_.textStyleIndex(textStyle);
    item.tag = tag;
    if (!item.text.empty()) insertItem(cursor, item);
  }
}

bool RtDocument::insertPicture(QTextCursor& cursor, RtPicture picture, std::string* error) {
  std::string why;
  // Passing an error string makes storePicture refuse bytes that do not decode, so nothing is
  // inserted in that case.
  const int64_t id = storePicture(picture, &why);
  if (id == 0) {
    if (error != nullptr) *error = why;
    return false;
  }
  cursor.insertText(QString(QChar::ObjectReplacementCharacter), pictureFormat(id, picture, 0, ""));
  return true;
}

// Merges foreign content at the cursor. Its style numbers refer to its own table, so textMap and
// paraMap translate them into ours, adding the styles we lack. The unchecked subscripts rely on
// normalize having made all numbers valid.
void RtDocument::insertContent(QTextCursor& cursor, const RtContent& content) {
  RtContent c = content;
  c.normalize();
  RtStyleSheet next = styles_;
  std::vector<int32_t> textMap;
  for (const RtTextStyle& t : c.styles.textStyles) textMap.push_back(next.findOrAddTextStyle(t));
  std::vector<int32_t> paraMap;
  for (RtParaStyle p : c.styles.paraStyles) {
    // The default text style must be translated before the comparison, since equal numbers from
    // two tables can mean different styles. If incoming text style 1 is our style 3, a paragraph
    // style with default 1 is searched for, or added, with default 3.
    p.defaultTextStyle = textMap[static_cast<size_t>(c.styles.textStyleIndex(p.defaultTextStyle))];
    const auto same = std::find(next.paraStyles.begin(), next.paraStyles.end(), p);
    if (same != next.paraStyles.end()) {
      paraMap.push_back(static_cast<int32_t>(same - next.paraStyles.begin()));
    } else {
      next.paraStyles.push_back(p);
      paraMap.push_back(static_cast<int32_t>(next.paraStyles.size() - 1));
    }
  }
  cursor.beginEditBlock();
  // Comes inside the edit block, so that one undo removes both text and styles, and before the
  // insertions, because the format builders read styles_.
  if (!(next == styles_)) replaceStyles(std::move(next));
  for (size_t p = 0; p < c.paragraphs.size(); ++p) {
    const int32_t paraStyle = paraMap[static_cast<size_t>(c.paragraphs[p].paraStyle)];
    // The first incoming paragraph continues the one at the cursor, which keeps its paragraph
    // format; only the later ones bring their own.
    if (p > 0)
      cursor.insertBlock(blockFormat(paraStyle), charFormat(styles_.paraStyle(paraStyle).defaultTextStyle, ""));
    for (RtItem item : c.paragraphs[p].items) {
      item.textStyle = textMap[static_cast<size_t>(item.textStyle)];
      if (item.kind == RtItemKind::Picture) {
        insertPicture(cursor, item.picture, nullptr);
      } else {
        insertItem(cursor, item);
      }
    }
  }
  cursor.endEditBlock();
}

// Returns by how many characters the document grew, negative when it shrank, so a caller that
// holds later positions can shift them. With a symbol text of five characters, turning a symbol
// into text gives 4, and the reverse gives -4.
int32_t RtDocument::setItemFormat(const RtItemSpan& span, int32_t textStyle, const std::string& tag) {
  QTextCursor cursor(doc_.get());
  cursor.setPosition(span.start);
  cursor.setPosition(span.end, QTextCursor::KeepAnchor);
  if (span.kind == RtItemKind::Picture) {
    // Qt reports the format of the character before the cursor, which is the picture itself
    // because the cursor stands at the end of the span.
    QTextCharFormat f = cursor.charFormat();
    f.setProperty(rtdocument::kPropTextStyle, styles_.textStyleIndex(textStyle));
    f.setProperty(rtdocument::kPropTag, rtdocument::Q(tag));
    cursor.setCharFormat(restyled(f));
    return 0;
  }
  // A symbol tag alone is not enough: the item must be a symbol already or consist of exactly the
  // symbol text. Other text with such a tag stays text.
  const bool toSymbol =
      IsCurveSymbolTag(tag) && (span.symbol || cursor.selectedText() == QLatin1String(kCurveSymbolText));
  if (span.symbol && !toSymbol) {
    // Inserting over a selection replaces it, so the single object character gives way to the
    // written-out symbol text.
    cursor.insertText(QString::fromLatin1(kCurveSymbolText), charFormat(textStyle, tag));
    return static_cast<int32_t>(std::char_traits<char>::length(kCurveSymbolText)) - 1;
  }
  if (!span.symbol && toSymbol) {
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), symbolFormat(textStyle, tag));
    return 1 - static_cast<int32_t>(std::char_traits<char>::length(kCurveSymbolText));
  }
  cursor.setCharFormat(toSymbol ? symbolFormat(textStyle, tag) : charFormat(textStyle, tag));
  return 0;
}

// The position must be the start of an item; any other gives false. While the layout is drawing,
// the document must not change, so the tag is queued and true means accepted, not yet applied.
bool RtDocument::setItemTag(int32_t position, const std::string& tag) {
  for (const RtItemSpan& span : items()) {
    if (span.start != position) continue;
    if (painting_) {
      pendingTags_.emplace_back(position, tag);
    } else {
      setItemFormat(span, span.textStyle, tag);
    }
    return true;
  }
  return false;
}

void RtDocument::applyPendingTags() {
  // The list is taken out before it is worked through. painting_ must be false by now, otherwise
  // setItemTag would only queue every tag again.
  std::vector<std::pair<int32_t, std::string>> pending = std::move(pendingTags_);
  pendingTags_.clear();
  // From the end, so that an item that grows leaves the positions before it valid.
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [position, tag] : pending) setItemTag(position, tag);
}

// The temporary cursors are enough because Qt keeps the nesting count in the document, not in the
// cursor. Each call needs its matching endEditBlock.
void RtDocument::beginEditBlock() { QTextCursor(doc_.get()).beginEditBlock(); }

void RtDocument::endEditBlock() { QTextCursor(doc_.get()).endEditBlock(); }

// Switching undo off also throws away the history collected so far.
void RtDocument::setUndoEnabled(bool enabled) { doc_->setUndoRedoEnabled(enabled); }

// ---------------------------------------------------------------------------------------------------------------
// Storage

std::vector<uint8_t> RtDocument::saveRtDoc() const { return EncodeRtDoc(content()); }

bool RtDocument::loadRtDoc(std::span<const uint8_t> bytes, std::string* error) {
  // Decoding is finished before anything is replaced, so unreadable bytes leave the current
  // document as it was.
  std::optional<RtContent> content = DecodeRtDoc(bytes, error);
  if (!content) return false;
  setContent(*content);
  return true;
}

std::string RtDocument::saveRtf(const RtfWriteOptions& options) const {
  RtContent c = content();
  // RTF has no icon pictures: they go as PNG.
  for (RtParagraph& para : c.paragraphs) {
    for (RtItem& item : para.items) {
      if (item.kind != RtItemKind::Picture || item.picture.format != RtPictureFormat::Icon) continue;
      const std::optional<QImage> image = DecodeRtPicture(item.picture.bytes);
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      // An icon that cannot be decoded or written as PNG keeps its format and bytes. All of this
      // changes only the copy in c, not the stored pictures.
      if (!image || !image->save(&buffer, "PNG")) continue;
      item.picture.format = RtPictureFormat::Png;
      item.picture.bytes.assign(png.begin(), png.end());
    }
  }
  return WriteRtf(c, options);
}

bool RtDocument::loadRtf(std::string_view rtf, std::string* error) {
  std::optional<RtContent> content = ReadRtf(rtf, error);
  if (!content) return false;
  setContent(*content);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout and painting

QSizeF RtDocument::format(int32_t boxWidth) {
  // At least 1, because a negative text width means no wrapping to Qt: margins of 10 and 10 leave
  // 180 of a 200 pixel box, but a 15 pixel box would give -5.
  const qreal width = std::max(1, boxWidth - margins_.left - margins_.right);
  // Setting the width lays the whole text out again, so an unchanged width is skipped.
  if (doc_->textWidth() != width) doc_->setTextWidth(width);
  return doc_->documentLayout()->documentSize();
}

QSizeF RtDocument::reformat() {
  // Marks everything as changed, which forces a new layout even at the same width, where format
  // would do nothing.
  doc_->markContentsDirty(0, doc_->characterCount());
  return doc_->documentLayout()->documentSize();
}

// Lays the text out without a width limit, then puts the old width back. Rounding up matters: a
// natural width of 100.2 becomes 101 plus margins, and format takes the same margins off again, so
// the longest line still fits.
QSize RtDocument::unwrappedBoxSize() {
  const qreal width = doc_->textWidth();
  doc_->setTextWidth(-1);
  const QSizeF natural = doc_->documentLayout()->documentSize();
  doc_->setTextWidth(width);
  return {static_cast<int>(std::ceil(natural.width())) + margins_.left + margins_.right,
          static_cast<int>(std::ceil(natural.height())) + margins_.top + margins_.bottom};
}

void RtDocument::paint(QPainter& painter, const QRect& box) {
  const QSizeF size = format(box.width());
  const qreal inner = box.height() - margins_.top - margins_.bottom;
  // Text taller than the box has no spare room and starts at the top, with the rest clipped. For
  // an inner height of 100 and text of 41 the spare is 59: centred text moves down by 29,
  // bottom-aligned text by 59.
  const qreal spare = std::max<qreal>(0.0, inner - size.height());
  const qreal offset = boxAlign_ == RtBoxAlign::Center   ? std::floor(spare / 2)
                       : boxAlign_ == RtBoxAlign::Bottom ? spare
                                                         : 0.0;
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.translate(box.left() + margins_.left, box.top() + margins_.top + offset);
  QAbstractTextDocumentLayout::PaintContext context;
  // The painter is already translated, so the box has to be given in document coordinates, where
  // its corner lies left of and above the text origin by the margins and the offset.
  context.clip = QRectF(-margins_.left, -margins_.top - offset, box.width(), box.height());
  context.palette.setColor(QPalette::Text, ColorToQColor(styles_.textStyles[0].color));
  // Symbol painters run inside this draw call and may call setItemTag, which queues while the flag
  // is set. The flag must be down again before applyPendingTags runs.
  painting_ = true;
  doc_->documentLayout()->draw(&painter, context);
  painting_ = false;
  painter.restore();
  applyPendingTags();
}

// ---------------------------------------------------------------------------------------------------------------
// Curve symbols

namespace rtdocument {

FontSpec SymbolFont(const RtTextStyle& t) {
  FontSpec spec;
  spec.face = t.face;
  // The spec takes a whole size, so a fractional point size is rounded for measuring.
  spec.size = static_cast<int32_t>(Round_HalfEven(t.size));
  spec.bold = t.bold;
  spec.italic = t.italic;
  spec.underline = t.underline;
  spec.strikeOut = t.strikeOut;
  spec.charset = t.charset;
  return spec;
}

}  // namespace rtdocument

// Measured in text style 0, whatever style the symbol itself carries. symbolTextAscent must use
// the same font and em height, or the box that drawSymbol builds from both would no longer fit the
// text.
GdiSize RtDocument::symbolTextExtent() const {
  const FontSpec spec = rtdocument::SymbolFont(styles_.textStyles[0]);
  QtTextMeasurer measurer;
  const int32_t em = FontEmHeight(spec, 96);
  return {measurer.width(spec, em, kCurveSymbolText), measurer.metrics(spec, em).height};
}

int32_t RtDocument::symbolTextAscent() const {
  const FontSpec spec = rtdocument::SymbolFont(styles_.textStyles[0]);
  QtTextMeasurer measurer;
  return measurer.metrics(spec, FontEmHeight(spec, 96)).ascent;
}

std::optional<GdiRect> RtDocument::symbolRect(int32_t position) const {
  const auto it = symbolRects_.find(position);
  if (it == symbolRects_.end()) return std::nullopt;
  return it->second;
}

void RtDocument::setSelectionRange(int32_t start, int32_t end) {
  // The ends may come in either order. The range excludes its end, so two equal values select
  // nothing.
  selectionStart_ = std::min(start, end);
  selectionEnd_ = std::max(start, end);
}

// Offers the symbol to symbolPainter_ and falls back to plain symbol text when there is none, when
// it returns false or when it throws.
void RtDocument::drawSymbol(QPainter& painter, const QRectF& rect, int position, const QTextFormat& format) {
  const GdiSize extent = symbolTextExtent();
  RtSymbolPaint symbol;
  symbol.position = position;
  symbol.tag = rtdocument::TagOf(format);
  symbol.left = static_cast<int32_t>(std::lround(rect.left()));
  // The object stands on the baseline; the text box of its "_____" reaches up by the font's ascent.
  symbol.top = static_cast<int32_t>(std::lround(rect.bottom())) - symbolTextAscent();
  symbol.width = extent.cx;
  symbol.height = extent.cy;
  symbol.selected = position >= selectionStart_ && position < selectionEnd_;
  bool drawn = false;
  if (symbolPainter_) {
    painter.save();
    try {
      // The canvas lives only inside the try block, so it is gone before the painter state is
      // restored, even after an exception.
      QtCanvas canvas(painter);
      drawn = symbolPainter_(canvas, symbol);
    } catch (...) {
      drawn = false;  // nothing may leave the layout's paint; the symbol shows as text
    }
    painter.restore();
  }
  if (drawn) return;
  painter.save();
  // The fallback uses text style 0 as well, matching the font the symbol was measured with, and
  // draws from the baseline at the bottom of the rectangle.
  const QTextCharFormat style0 = charFormat(0, "");
  painter.setFont(style0.font());
  painter.setPen(style0.foreground().color());
  painter.drawText(QPointF(rect.left(), rect.bottom()), QString::fromLatin1(kCurveSymbolText));
  painter.restore();
}

}  // namespace platform

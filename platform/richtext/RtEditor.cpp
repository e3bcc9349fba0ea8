/*
 * Edits an RtDocument inside a QTextEdit, keeping its text tied to the document's style tables
 * rather than to free formats. A hook on cursor moves keeps the typing format a plain run, while
 * tagged text, pictures and pastes go through the document's own insert methods. Those edits work
 * on a copy of the widget's cursor inside one edit block and hand the cursor back at the end.
 * Selection changes are passed to the document, so that symbols can be drawn selected. The width
 * settings meet in one function that picks the wrap mode.
 */
#include "RtEditor.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "ClipFormats.h"
#include "SystemPalette.h"

namespace platform {

namespace rteditor {

// Drops the vertical bits, so that the result can be compared for equality with a single
// horizontal flag.
Qt::Alignment HorizontalOf(Qt::Alignment a) { return a & Qt::AlignHorizontal_Mask; }

// The content of pasted HTML: its runs and paragraphs with the styles their formats show.
RtContent ContentOfHtml(const QString& html) {
  QTextDocument scratch;
  scratch.setHtml(html);
  RtContent content;
  // The tables start empty, so index 0 is the first style found in the HTML and no default entry
  // is carried along.
  content.styles.textStyles.clear();
  content.styles.paraStyles.clear();
  for (QTextBlock b = scratch.begin(); b != scratch.end(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    RtParaStyle p;
    const Qt::Alignment a = HorizontalOf(bf.alignment());
    p.alignment = a == Qt::AlignRight     ? RtAlignment::Right
                  : a == Qt::AlignHCenter ? RtAlignment::Center
                  : a == Qt::AlignJustify ? RtAlignment::Justify
                                          : RtAlignment::Left;
    // Qt keeps these lengths as floating point; the casts cut the fraction, so 12.8 becomes 12.
    p.leftIndent = static_cast<int32_t>(bf.leftMargin());
    p.rightIndent = static_cast<int32_t>(bf.rightMargin());
    p.firstIndent = static_cast<int32_t>(bf.textIndent());
    p.spaceBefore = static_cast<int32_t>(bf.topMargin());
    p.spaceAfter = static_cast<int32_t>(bf.bottomMargin());
    RtParagraph para;
    const auto same = std::find(content.styles.paraStyles.begin(), content.styles.paraStyles.end(), p);
    // The index is taken before the push: for a style not found, the distance to end() is the
    // table size, which is the slot push_back fills. With two styles stored, a new one gets index
    // 2. Pushing first would invalidate the iterator.
    para.paraStyle = static_cast<int32_t>(same - content.styles.paraStyles.begin());
    if (same == content.styles.paraStyles.end()) content.styles.paraStyles.push_back(p);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      if (cf.isImageFormat()) continue;  // pictures of HTML have no bytes of their own here
      RtTextStyle t;
      const QFont font = cf.font();
      t.face = font.family().toStdString();
      // pointSizeF is -1 for a font sized in pixels; the style then keeps its default size.
      if (font.pointSizeF() > 0) t.size = font.pointSizeF();
      t.bold = font.bold();
      t.italic = font.italic();
      t.underline = font.underline();
      t.strikeOut = font.strikeOut();
      // Colours are read only where the format sets them, so that other runs keep the defaults of
      // the style.
      if (cf.hasProperty(QTextFormat::ForegroundBrush)) t.color = QColorToColor(cf.foreground().color());
      if (cf.hasProperty(QTextFormat::BackgroundBrush)) t.background = QColorToColor(cf.background().color());
      RtItem item;
      item.text = f.text().toStdString();
      item.textStyle = content.styles.findOrAddTextStyle(t);
      para.items.push_back(std::move(item));
    }
    content.paragraphs.push_back(std::move(para));
  }
  return content;
}

}  // namespace rteditor

RtEditor::RtEditor(QWidget* parent) : QTextEdit(parent) {
  setDocument(&doc_.textDocument());
  doc_.setUndoEnabled(true);
  connect(this, &QTextEdit::cursorPositionChanged, this, &RtEditor::checkTypingFormat);
  // The document draws symbols by its own copy of the selection range, so the copy is refreshed
  // first and the viewport repainted after.
  connect(this, &QTextEdit::selectionChanged, this, [this] {
    const auto [start, end] = selectionBounds();
    doc_.setSelectionRange(start, end);
    viewport()->update();
  });
  applyTextWidth();
}

// The doc_ member is destroyed before the QTextEdit base, so the widget has to let go of it here.
RtEditor::~RtEditor() {
  // The document outlives the widget's use of it only as long as the widget does not delete it.
  setDocument(nullptr);
}

std::pair<int32_t, int32_t> RtEditor::selectionBounds() const {
  const QTextCursor c = textCursor();
  return {c.selectionStart(), c.selectionEnd()};
}

void RtEditor::setSelectionBounds(int32_t start, int32_t end) {
  QTextCursor c = textCursor();
  // characterCount includes the final paragraph separator, so the last caret position is one less:
  // "abc" counts 4 and allows 0 to 3, an empty document only 0.
  const int32_t last = doc_.textDocument().characterCount() - 1;
  c.setPosition(std::clamp(start, 0, last));
  c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

// The index in the format is unchecked; one that names no style comes back as 0.
int32_t RtEditor::currentTextStyle() const {
  return doc_.styles().textStyleIndex(RtDocument::TextStyleOf(currentCharFormat()));
}

void RtEditor::setCurrentTextStyle(int32_t textStyle) { setCurrentCharFormat(doc_.charFormat(textStyle, "")); }

// Looks for the item holding the character before the caret. With items [0,5) and [5,8) and the
// caret at 5, character 4 lies in the first, which is returned. At the start of a paragraph that
// test is skipped, since the character before belongs to the previous paragraph, and the item
// starting at the caret is the answer.
std::optional<RtItemSpan> RtEditor::caretItem() const {
  const int32_t pos = textCursor().position();
  const QTextBlock block = doc_.textDocument().findBlock(pos);
  std::optional<RtItemSpan> after;
  for (const RtItemSpan& item : doc_.items()) {
    if (item.start < block.position() || item.end > block.position() + block.length()) continue;
    if (pos > block.position() && item.start <= pos - 1 && pos - 1 < item.end) return item;
    if (item.start == pos && !after) after = item;
  }
  return after;
}

// Next to a picture or symbol the current format is that of the object, and typed text would
// inherit it. The replacement keeps the text style index and drops the tag.
void RtEditor::checkTypingFormat() {
  const QTextCharFormat f = currentCharFormat();
  if (f.isImageFormat() || RtDocument::IsSymbolFormat(f))
    setCurrentCharFormat(doc_.charFormat(RtDocument::TextStyleOf(f), ""));
}

void RtEditor::insertStringTag(std::string_view text, const std::string& tag) {
  // Read before the selection is removed, so that the removal has no influence on the style.
  const int32_t style = currentTextStyle();
  QTextCursor c = textCursor();
  // The edit block makes the removal and the insertion one undo step.
  c.beginEditBlock();
  c.removeSelectedText();
  doc_.insertText(c, text, style, tag);
  c.endEditBlock();
  // textCursor() gave a copy, so the caret of the widget moves only when the cursor is set back.
  setTextCursor(c);
}

bool RtEditor::insertPicture(RtPicture picture, std::string* error) {
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  const bool ok = doc_.insertPicture(c, std::move(picture), error);
  c.endEditBlock();
  setTextCursor(c);
  return ok;
}

void RtEditor::setClientTextWidth(bool on) {
  clientTextWidth_ = on;
  applyTextWidth();
}

void RtEditor::setMinTextWidth(int32_t width) {
  minTextWidth_ = width;
  applyTextWidth();
}

void RtEditor::setMaxTextWidth(int32_t width) {
  maxTextWidth_ = width;
  applyTextWidth();
}

void RtEditor::applyTextWidth() {
  if (clientTextWidth_) {
    setLineWrapMode(QTextEdit::WidgetWidth);
  } else if (maxTextWidth_ > 0) {
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The larger value wins: a maximum of 400 with a minimum of 600 wraps at 600.
    setLineWrapColumnOrWidth(std::max(maxTextWidth_, minTextWidth_));
  } else {
    setLineWrapMode(QTextEdit::NoWrap);
  }
}

void RtEditor::formatDocument() {
  // Marking the whole range dirty makes the layout recompute every block, even though no text
  // changed.
  doc_.textDocument().markContentsDirty(0, doc_.textDocument().characterCount());
  viewport()->update();
}

bool RtEditor::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasFormat(kMimeRtf) || source->hasFormat(kMimeRtfAlt) || QTextEdit::canInsertFromMimeData(source);
}

// Takes the richest form that is offered: RTF, then an image, HTML and plain text. RTF that is
// absent or does not read leaves content empty, and the next form is tried.
void RtEditor::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr) return;
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  const QByteArray rtf = source->hasFormat(kMimeRtf) ? source->data(kMimeRtf) : source->data(kMimeRtfAlt);
  std::optional<RtContent> content;
  if (!rtf.isEmpty()) content = ReadRtf(std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
  if (content) {
    doc_.insertContent(c, *content);
  } else if (source->hasImage()) {
    const QImage image = qvariant_cast<QImage>(source->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A pasted image arrives as pixels without source bytes, while the document stores pictures by
    // their bytes, so it is encoded as PNG first.
    if (image.save(&buffer, "PNG")) {
      RtPicture picture;
      picture.format = RtPictureFormat::Png;
      picture.bytes.assign(png.begin(), png.end());
      doc_.insertPicture(c, std::move(picture));
    }
  } else if (source->hasHtml()) {
    doc_.insertContent(c, rteditor::ContentOfHtml(source->html()));
  } else if (source->hasText()) {
    doc_.insertText(c, source->text().toStdString(), currentTextStyle(), "");
  }
  c.endEditBlock();
  setTextCursor(c);
  ensureCursorVisible();
}

// Both forms come from the same extracted content, so they cover the same range, with items cut at
// its ends. The caller takes ownership of the returned object.
QMimeData* RtEditor::createMimeDataFromSelection() const {
  const QTextCursor c = textCursor();
  const RtContent selected = doc_.content(c.selectionStart(), c.selectionEnd());
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(selected.plainText()));
  const std::string rtf = WriteRtf(selected);
  mime->setData(kMimeRtf, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  return mime;
}

}  // namespace platform

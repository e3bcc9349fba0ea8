#pragma once

// A rich-text document over QTextDocument with indexed style tables (the stand-in for a TRichView document and
// its style).  Every block carries its paragraph-style index and every run its text-style index and tag as
// QTextFormat user properties; the visible formats are always rebuilt from the tables (applyStyles), so a change
// of a style restyles every run that uses it.  Runs with different tags never merge.
//
// Items: a document is a list of paragraphs (blocks) of items (RtContent): text runs, pictures and curve
// symbols.  A curve symbol (RtContent.h) is one object character of type kRtSymbolObjectType, sized like
// "_____" in text style 0 (its width, half its height) and drawn through the symbol painter the owner installs
// (the legend sample of the curve), or as "_____" when there is none or it declines.  A picture is an image
// character whose source bytes and format stay beside it and are saved unchanged.
//
// Painting needs no widget: paint() lays the document out at the box width minus the margins (document margin 0)
// and draws it aligned to the top, centre or bottom of the box.  RtEditor shows the same document in a widget.
//
// Undo: a document shown in an editor records its edits; changes of the style tables made by the operations
// here are recorded with them (a custom undo item), so that one undo of a group restores text, formats and tables
// together.  Other documents keep no undo history.
//
// GUI thread only; needs a QGuiApplication.

#include <QObject>
#include <QRect>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"
#include "RtContent.h"
#include "RtStyleSheet.h"
#include "Rtf.h"

class QPainter;
class QTextCursor;

namespace platform {

// The object type of curve symbols in the QTextDocument.
inline constexpr int kRtSymbolObjectType = QTextFormat::UserObject + 1;

// What the symbol painter gets for one curve symbol: the text box the symbol's "_____" would occupy (left, top
// of the line, width, line height; space before it in a justified line), its tag, its position in the document
// and whether it is selected.
struct RtSymbolPaint {
  int32_t position = 0;
  std::string tag;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t spaceBefore = 0;
  bool selected = false;
};
// Draws one symbol on canvas and returns true, or returns false for the default drawing ("_____").
using RtSymbolPainter = std::function<bool(Canvas& canvas, const RtSymbolPaint& symbol)>;

// Vertical alignment of the document in the box it is painted into.
enum class RtBoxAlign : uint8_t { Top, Center, Bottom };

struct RtMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// One item of the document as it lies in the QTextDocument: characters [start, end) of a block.
struct RtItemSpan {
  int32_t start = 0;
  int32_t end = 0;
  int32_t block = 0;  // paragraph number
  RtItemKind kind = RtItemKind::Text;
  bool symbol = false;  // a curve symbol (one object character)
  int32_t textStyle = 0;
  std::string tag;
};

class RtSymbolObject;

class RtDocument {
 public:
  RtDocument();
  ~RtDocument();
  RtDocument(const RtDocument&) = delete;
  RtDocument& operator=(const RtDocument&) = delete;

  QTextDocument& textDocument() { return *doc_; }
  const QTextDocument& textDocument() const { return *doc_; }

  // ---- style tables ----
  const RtStyleSheet& styles() const { return styles_; }
  // Replaces the tables (repaired) and restyles the document.
  void setStyles(const RtStyleSheet& styles);
  // Rebuilds every block and run format from the tables; indices that name no style become 0.
  void applyStyles();
  // Removes the text styles no item uses (style 0 and the default text styles of the paragraph styles stay) and
  // renumbers the runs.
  void deleteUnusedTextStyles();

  // ---- content ----
  // Removes every item; the tables stay.
  void clear();
  // Replaces tables and items by content (normalised).
  void setContent(const RtContent& content);
  // The document as content; with a range, only the items (parts of items) inside [start, end).  A document of
  // one empty paragraph gives no paragraphs.
  RtContent content(int32_t start = 0, int32_t end = -1) const;
  std::string plainText() const { return content().plainText(); }
  bool isEmpty() const;
  // The items in document order.
  std::vector<RtItemSpan> items() const;

  // Appends text in a text style with a tag, to the last paragraph or (newParagraph) to a new one of paraStyle.
  // A text "_____" with a curve-symbol tag becomes a curve symbol.
  void addText(std::string_view text, int32_t textStyle, const std::string& tag, bool newParagraph, int32_t paraStyle);
  // Appends a picture the same way; false (error set, document unchanged) when its bytes do not decode.
  bool addPicture(RtPicture picture, bool newParagraph, int32_t paraStyle, std::string* error = nullptr);
  // Inserts at the cursor (undoable): text in a style with a tag (a CR LF or LF starts a new paragraph), or a
  // picture (false, nothing inserted, when its bytes do not decode).
  void insertText(QTextCursor& cursor, std::string_view text, int32_t textStyle, const std::string& tag);
  bool insertPicture(QTextCursor& cursor, RtPicture picture, std::string* error = nullptr);
  // Inserts content at the cursor, its styles mapped into the tables (equal-looking styles reused).
  void insertContent(QTextCursor& cursor, const RtContent& content);
  // Gives the item `span` a text style and a tag (undoable).  A text "_____" that gains a curve-symbol tag becomes
  // a symbol, a symbol that loses it becomes the text "_____" (the item grows by four characters).  Returns the
  // change of the document's length.
  int32_t setItemFormat(const RtItemSpan& span, int32_t textStyle, const std::string& tag);
  // The same for the item that starts at position.  While the document is being painted the change is made
  // after the painting.  False when no item starts there.
  bool setItemTag(int32_t position, const std::string& tag);

  // Groups the edits between begin and end into one undo step (nestable).
  void beginEditBlock();
  void endEditBlock();
  // Undo history on or off (off clears it).
  void setUndoEnabled(bool enabled);

  // ---- storage ----
  std::vector<uint8_t> saveRtDoc() const;
  // Loads a rich-text block; false (error set, document unchanged) for bytes that are not one or are damaged.
  bool loadRtDoc(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // The RTF of the document (ICO pictures go as PNG); the symbol rectangles known are not part of it.
  std::string saveRtf(const RtfWriteOptions& options = {}) const;
  bool loadRtf(std::string_view rtf, std::string* error = nullptr);

  // ---- layout and painting ----
  RtBoxAlign boxAlign() const { return boxAlign_; }
  void setBoxAlign(RtBoxAlign align) { boxAlign_ = align; }
  const RtMargins& margins() const { return margins_; }
  void setMargins(const RtMargins& margins) { margins_ = margins; }
  // The colour of the control showing the document (the window colour unless the owner sets another).
  TColor controlColor() const { return controlColor_; }
  void setControlColor(TColor color) { controlColor_ = color; }
  // Lays the document out for a box of that width (margins taken off) and returns the laid-out size.
  QSizeF format(int32_t boxWidth);
  // Lays the document out again at the width it has.
  QSizeF reformat();
  // The box that holds every paragraph on one line, margins included: the same layout measured without a text
  // width (the width the document had is restored).
  QSize unwrappedBoxSize();
  // Paints the document into box (the caller draws background and frame).
  void paint(QPainter& painter, const QRect& box);
  bool isPainting() const { return painting_; }

  // ---- curve symbols ----
  void setSymbolPainter(RtSymbolPainter painter) { symbolPainter_ = std::move(painter); }
  // Width and height of "_____" in text style 0, measured as the canvas measures text at 96 dpi.
  GdiSize symbolTextExtent() const;
  // The ascent of text style 0's font there.
  int32_t symbolTextAscent() const;
  // The rectangle a symbol was last measured or drawn with, by its position (forgotten when the text changes).
  void setSymbolRect(int32_t position, const GdiRect& rect) { symbolRects_[position] = rect; }
  std::optional<GdiRect> symbolRect(int32_t position) const;
  // The selected range [start, end) that symbols are drawn selected in (the editor keeps it up to date).
  void setSelectionRange(int32_t start, int32_t end);

  // The formats the tables give: a run of a text style with a tag, a block of a paragraph style.
  QTextCharFormat charFormat(int32_t textStyle, const std::string& tag) const;
  QTextBlockFormat blockFormat(int32_t paraStyle) const;
  // What a run's format names: its text-style index (not checked against the table), its tag, whether it is a
  // curve symbol.
  static int32_t TextStyleOf(const QTextFormat& format);
  static std::string TagOf(const QTextFormat& format);
  static bool IsSymbolFormat(const QTextFormat& format);

 private:
  friend class RtSymbolObject;
  class StyleUndo;

  // Replaces the tables and records the change for undo.
  void replaceStyles(RtStyleSheet styles);
  QTextCharFormat symbolFormat(int32_t textStyle, const std::string& tag) const;
  QTextCharFormat pictureFormat(int64_t id, const RtPicture& picture, int32_t textStyle, const std::string& tag) const;
  // The format a character of an item takes after restyling.
  QTextCharFormat restyled(const QTextCharFormat& current) const;
  // Stores the picture and its image; 0 when the bytes do not decode.
  int64_t storePicture(RtPicture& picture, std::string* error);
  void insertItem(QTextCursor& cursor, const RtItem& item);
  // A cursor at the end of the document, in a new paragraph of paraStyle when asked (the first paragraph of an
  // empty document takes the style instead).
  QTextCursor appendCursor(bool newParagraph, int32_t paraStyle);
  void drawSymbol(QPainter& painter, const QRectF& rect, int position, const QTextFormat& format);
  void applyPendingTags();

  std::unique_ptr<QTextDocument> doc_;
  RtSymbolObject* symbolObject_ = nullptr;  // owned by doc_
  RtStyleSheet styles_;
  std::map<int64_t, RtPicture> pictures_;  // by id; kept while undo may bring a picture back
  int64_t nextPictureId_ = 1;
  RtBoxAlign boxAlign_ = RtBoxAlign::Top;
  RtMargins margins_;
  TColor controlColor_ = clWindow;
  RtSymbolPainter symbolPainter_;
  std::map<int32_t, GdiRect> symbolRects_;
  int32_t selectionStart_ = 0;
  int32_t selectionEnd_ = 0;
  bool painting_ = false;
  std::vector<std::pair<int32_t, std::string>> pendingTags_;
};

// The handler that sizes and draws curve symbols for the document's layout.
class RtSymbolObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  RtSymbolObject(RtDocument& owner, QObject* parent);
  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(
      QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument, const QTextFormat& format) override;

 private:
  RtDocument& owner_;
};

}  // namespace platform

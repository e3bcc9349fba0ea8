#pragma once

// The rich-text editor widget: a QTextEdit over an RtDocument it owns, with undo.  Typing takes the current text
// style (never a picture's or a curve symbol's format), pasted RTF, HTML and text are mapped into the document's
// style tables, and copies carry RTF and plain text.  The page text width follows the editor's text-width
// settings: client text width (text wraps at the window) or a fixed width between a minimum and a maximum.
// GUI thread only.

#include <QTextEdit>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "RtDocument.h"

namespace platform {

class RtEditor : public QTextEdit {
  Q_OBJECT

 public:
  explicit RtEditor(QWidget* parent = nullptr);
  ~RtEditor() override;

  RtDocument& rtDocument() { return doc_; }
  const RtDocument& rtDocument() const { return doc_; }

  // The selection as document positions, start <= end (equal without a selection).
  std::pair<int32_t, int32_t> selectionBounds() const;
  void setSelectionBounds(int32_t start, int32_t end);
  // The text style new typing takes.
  int32_t currentTextStyle() const;
  void setCurrentTextStyle(int32_t textStyle);
  // The item at the caret: the one before it in its paragraph, else the one after it; nothing in an empty
  // paragraph.
  std::optional<RtItemSpan> caretItem() const;
  // Inserts text with a tag at the caret in the current text style (a "_____" with a curve-symbol tag becomes a
  // curve symbol; CR LF starts a new paragraph), replacing the selection.
  void insertStringTag(std::string_view text, const std::string& tag);
  // Inserts a picture at the caret; false (error set, nothing inserted) when its bytes do not decode.
  bool insertPicture(RtPicture picture, std::string* error = nullptr);

  // Text width: with clientTextWidth the text wraps at the window; otherwise at the maximum text width (or, when
  // that is 0, not at all), the page being at least the minimum width wide.
  bool clientTextWidth() const { return clientTextWidth_; }
  void setClientTextWidth(bool on);
  int32_t minTextWidth() const { return minTextWidth_; }
  void setMinTextWidth(int32_t width);
  int32_t maxTextWidth() const { return maxTextWidth_; }
  void setMaxTextWidth(int32_t width);
  // Lays the document out again and repaints.
  void formatDocument();

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void applyTextWidth();
  // Keeps the typing format a plain run of a text style.
  void checkTypingFormat();

  RtDocument doc_;
  bool clientTextWidth_ = true;
  int32_t minTextWidth_ = 0;
  int32_t maxTextWidth_ = 0;
};

}  // namespace platform

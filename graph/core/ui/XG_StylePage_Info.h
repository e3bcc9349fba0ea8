#pragma once

// The page "Info" of the layout-style host: a read-only memo that the host fills with the style's name, its
// ancestor and its place in the style tree.  It edits no style field.  GUI thread only.

#include "XG_StylePages.h"

class QPlainTextEdit;

class TForm_Style_LayoutInfo : public TForm_Style_LayoutBase {
 public:
  explicit TForm_Style_LayoutInfo(QWidget* parent = nullptr);

  // The memo's lines, in order (the host's text).
  QStringList Lines() const;

  QPlainTextEdit* Memo_Info = nullptr;
};

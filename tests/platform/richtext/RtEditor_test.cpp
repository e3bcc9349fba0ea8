/*
 * Drives an RtEditor widget that the fixture fills with sample content, then checks what painting,
 * typing, pasting and copying leave behind. Edits enter through the widget or its text cursor, and
 * results are read back from rtDocument() as item spans or as an RtContent. Paste and copy go
 * through the application's clipboard, which outlives the fixture, so a test puts its own data
 * there before reading it.
 */
#include "RtEditor.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>

#include <string>

#include "ClipFormats.h"
#include "DejaVuTestApp.h"
#include "RichTextTestSupport.h"

namespace platform {
namespace {

class RtEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_.resize(400, 200);
    editor_.rtDocument().setContent(richtexttest::SampleContent());
  }
  // Pastes through the clipboard, which takes the data over.
  void Paste(QMimeData* data) {
    QGuiApplication::clipboard()->setMimeData(data);
    editor_.paste();
  }
  QApplication& app_ = DejaVuTestApp();  // before the editor: a widget needs the application
  RtEditor editor_;
};

TEST_F(RtEditorTest, ShowsTheDocumentAndDrawsItsSymbols) {
  int symbols = 0;
  editor_.rtDocument().setSymbolPainter([&symbols](Canvas& canvas, const RtSymbolPaint& s) {
    ++symbols;
    canvas.setBrushColor(clBlue);
    // The bar is 4 high and centred on the symbol's box: with top 10 and height 20 it runs from 18
    // to 22.
    canvas.fillRect({s.left, s.top + s.height / 2 - 2, s.left + s.width, s.top + s.height / 2 + 2});
    return true;
  });
  EXPECT_EQ(editor_.document(), &editor_.rtDocument().textDocument());
  // Grabbing renders the widget at once, without showing it, and that runs the painter; the symbol
  // count means nothing before this line.
  const QImage shot = editor_.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(ScreenshotFolder() + QStringLiteral("/richtext_editor.png")));
  EXPECT_GE(symbols, 1);
  // The host's bar and the picture's yellow show in the widget.
  int blue = 0;
  int yellow = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      // Only exact colour matches count, so blended edge pixels are left out.
      blue += p == qRgb(0, 0, 255);
      yellow += p == qRgb(255, 230, 0);
    }
  }
  EXPECT_GT(blue, 20);
  EXPECT_GT(yellow, 100);
}

TEST_F(RtEditorTest, TypingAfterASymbolIsPlainTextOfItsStyle) {
  const RtItemSpan symbol = editor_.rtDocument().items()[1];
  editor_.setSelectionBounds(symbol.end, symbol.end);
  ASSERT_TRUE(editor_.caretItem());
  EXPECT_TRUE(editor_.caretItem()->symbol);
  QTextCursor c = editor_.textCursor();
  // textCursor() returns a copy, but inserting through it still edits the editor's document.
  c.insertText(QStringLiteral("x"), editor_.currentCharFormat());
  const std::vector<RtItemSpan> items = editor_.rtDocument().items();
  EXPECT_TRUE(items[1].symbol);
  // The symbol takes one document position, although it is copied as five underscores.
  EXPECT_EQ(items[1].end - items[1].start, 1);
  EXPECT_EQ(items[2].tag, "");
  // The typed "x" joins the text item behind the symbol, which began with a space.
  EXPECT_EQ(editor_.rtDocument().content().paragraphs[0].items[2].text.substr(0, 2), "x ");
}

TEST_F(RtEditorTest, PastedRtfTakesStylesIntoTheTables) {
  editor_.rtDocument().clear();
  auto* mime = new QMimeData;
  // The first space after \b0 only ends the control word; the second is the one in "big small".
  // \fs counts half points, so 40 gives size 20.
  const char rtf[] = R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}}\fs40\b big\b0  small\par next})";
  mime->setData(kMimeRtf, QByteArray(rtf));
  Paste(mime);
  const RtContent c = editor_.rtDocument().content();
  ASSERT_EQ(c.paragraphs.size(), 2u);
  EXPECT_EQ(c.plainText(), "big small\r\nnext");
  const RtTextStyle& big = c.styles.textStyle(c.paragraphs[0].items[0].textStyle);
  EXPECT_TRUE(big.bold);
  EXPECT_EQ(big.size, 20.0);
  // One undo takes the paste back.
  editor_.undo();
  EXPECT_TRUE(editor_.rtDocument().isEmpty());
}

TEST_F(RtEditorTest, PastedHtmlAndTextAreMappedToo) {
  editor_.rtDocument().clear();
  auto* html = new QMimeData;
  html->setHtml(QStringLiteral("<p><i>slanted</i> words</p>"));
  Paste(html);
  // The second paste continues at the cursor the first one left, so " and" extends the slanted
  // paragraph and the line feed starts a new one.
  auto* text = new QMimeData;
  text->setText(QStringLiteral(" and\nmore"));
  Paste(text);
  const RtContent c = editor_.rtDocument().content();
  EXPECT_EQ(c.plainText(), "slanted words and\r\nmore");
  EXPECT_TRUE(c.styles.textStyle(c.paragraphs[0].items[0].textStyle).italic);
}

TEST_F(RtEditorTest, CopiesCarryRtfAndText) {
  // Selects the first three items: the text before the symbol, the symbol and the text after it.
  editor_.setSelectionBounds(0, editor_.rtDocument().items()[2].end);
  editor_.copy();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text().toStdString(), std::string("Level _____ ") + richtexttest::kNonLatin);
  const QByteArray rtf = mime->data(kMimeRtf);
  const std::optional<RtContent> back = ReadRtf(std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->paragraphs.size(), 1u);
  EXPECT_TRUE(back->styles.textStyle(back->paragraphs[0].items[0].textStyle).bold);
}

TEST_F(RtEditorTest, TextWidthModes) {
  editor_.setClientTextWidth(false);
  editor_.setMaxTextWidth(300);
  EXPECT_EQ(editor_.lineWrapMode(), QTextEdit::FixedPixelWidth);
  EXPECT_EQ(editor_.lineWrapColumnOrWidth(), 300);
  editor_.setClientTextWidth(true);
  EXPECT_EQ(editor_.lineWrapMode(), QTextEdit::WidgetWidth);
}

}  // namespace
}  // namespace platform

#include "RtDocument.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "DejaVuTestApp.h"
#include "RecordingCanvas.h"
#include "RichTextTestSupport.h"

namespace platform {
namespace {

using canvastest::InkBox;
using richtexttest::SampleContent;

class RtDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
  static RtContent Normalised(RtContent c) {
    c.normalize();
    return c;
  }
};

TEST_F(RtDocumentTest, ContentRoundTripsThroughTheTextDocument) {
  RtDocument doc;
  doc.setContent(SampleContent());
  EXPECT_EQ(doc.content(), Normalised(SampleContent()));
  const std::vector<uint8_t> saved = doc.saveRtDoc();
  RtDocument again;
  ASSERT_TRUE(again.loadRtDoc(saved));
  EXPECT_EQ(again.saveRtDoc(), saved);
  // Two paragraphs, the symbol is one object character, the picture one image character.
  EXPECT_EQ(doc.textDocument().blockCount(), 2);
  const std::vector<RtItemSpan> items = doc.items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[1].symbol);
  EXPECT_EQ(items[1].end - items[1].start, 1);
  EXPECT_EQ(items[1].tag, "CDID=42");
  EXPECT_EQ(items[3].kind, RtItemKind::Picture);
  EXPECT_EQ(doc.plainText(), SampleContent().plainText());
}

TEST_F(RtDocumentTest, AnEmptyDocumentHasNoParagraphs) {
  RtDocument doc;
  EXPECT_TRUE(doc.isEmpty());
  EXPECT_TRUE(doc.content().paragraphs.empty());
  doc.addText("a\r\nb", 0, "", false, 0);
  EXPECT_EQ(doc.content().paragraphs.size(), 2u);
  doc.clear();
  EXPECT_TRUE(doc.isEmpty());
}

TEST_F(RtDocumentTest, StyleChangesRestyleEveryRunThatUsesTheStyle) {
  RtDocument doc;
  doc.setContent(SampleContent());
  RtStyleSheet styles = doc.styles();
  styles.textStyles[1].size = 20;
  styles.textStyles[1].face = "DejaVu Serif";
  doc.setStyles(styles);
  const QTextCharFormat f = doc.textDocument().begin().begin().fragment().charFormat();
  EXPECT_EQ(f.fontPointSize(), 20.0);
  EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(RtDocument::TextStyleOf(f), 1);
  // Paragraph styles: the right-aligned paragraph keeps its block format from the table.
  EXPECT_EQ(doc.textDocument().lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(RtDocumentTest, UnusedTextStylesGoAndOneUndoBringsThemBack) {
  RtContent c = SampleContent();
  c.styles.textStyles.push_back(c.styles.textStyles[1]);  // style 3, unused
  c.styles.textStyles[3].name = "Unused";
  c.paragraphs[1].items[1].textStyle = 1;  // style 2 only stays as a default text style
  c.styles.paraStyles[1].defaultTextStyle = 0;
  RtDocument doc;
  doc.setUndoEnabled(true);
  doc.setContent(c);
  const RtContent before = doc.content();
  doc.beginEditBlock();
  doc.deleteUnusedTextStyles();
  doc.endEditBlock();
  ASSERT_EQ(doc.styles().textStyles.size(), 2u);
  EXPECT_EQ(doc.styles().textStyles[1].name, "Heading");
  EXPECT_EQ(doc.content().plainText(), before.plainText());
  doc.textDocument().undo();
  EXPECT_EQ(doc.content(), before);
  doc.textDocument().redo();
  EXPECT_EQ(doc.styles().textStyles.size(), 2u);
}

TEST_F(RtDocumentTest, SymbolsTurnIntoTextWhenTheyLoseTheirTag) {
  RtDocument doc;
  doc.setContent(SampleContent());
  const RtItemSpan symbol = doc.items()[1];
  EXPECT_EQ(doc.setItemFormat(symbol, 0, ""), 4);
  EXPECT_EQ(doc.content().paragraphs[0].items[1].text, std::string(kCurveSymbolText) + " " + richtexttest::kNonLatin);
  RtItemSpan text = doc.items()[1];
  text.end = text.start + 5;  // the five underscores alone
  EXPECT_EQ(doc.setItemFormat(text, 0, "CDID=9"), -4);
  EXPECT_TRUE(doc.items()[1].symbol);
  EXPECT_EQ(doc.items()[1].tag, "CDID=9");
}

TEST_F(RtDocumentTest, PicturesKeepTheirSourceBytes) {
  RecordingCanvas rec(30, 20);
  rec.setBrushColor(clBlue);
  rec.ellipse({0, 0, 30, 20});
  Metafile picture = rec.takeMetafile();
  picture.setEnhanced(false);
  RtContent c;
  c.paragraphs.resize(1);
  const std::vector<uint8_t> damaged{'V', 'R', 'T', 'D', 1, 2, 3};
  c.paragraphs[0].items = {richtexttest::Picture(RtPictureFormat::Wmf, picture.toWmf(), "pic.wmf"),
                           richtexttest::Picture(RtPictureFormat::Emf, picture.toEmf(), "pic.emf"),
                           richtexttest::Picture(RtPictureFormat::Png, damaged, "broken.png")};
  RtDocument doc;
  doc.setContent(c);
  const RtContent back = doc.content();
  ASSERT_EQ(back.paragraphs[0].items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back.paragraphs[0].items[i], c.paragraphs[0].items[i]) << i;
  EXPECT_EQ(back.paragraphs[0].items[0].picture.width, 30);
  // A new picture must decode.
  std::string error;
  EXPECT_FALSE(doc.addPicture(c.paragraphs[0].items[2].picture, false, 0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(doc.items().size(), 3u);
}

// The sample painted into three boxes, aligned top, centre and bottom, with the symbol drawn by a host (a blue
// bar in its box) and the PNG picture.
TEST_F(RtDocumentTest, PaintsIntoBoxesAlignedTopCentreAndBottom) {
  RtDocument doc;
  RtContent c = SampleContent();
  c.styles.textStyles[0].size = 11;
  doc.setContent(c);
  std::vector<RtSymbolPaint> painted;
  doc.setSymbolPainter([&painted](Canvas& canvas, const RtSymbolPaint& s) {
    painted.push_back(s);
    canvas.setBrushColor(clBlue);
    canvas.setPenColor(clBlue);
    canvas.fillRect({s.left, s.top + s.height / 2 - 2, s.left + s.width, s.top + s.height / 2 + 2});
    return true;
  });
  doc.setMargins({5, 5, 6, 6});
  QImage image = canvastest::WhiteImage(660, 200);
  const RtBoxAlign aligns[] = {RtBoxAlign::Top, RtBoxAlign::Center, RtBoxAlign::Bottom};
  std::vector<QRect> inks;
  {
    QPainter p(&image);
    for (int i = 0; i < 3; ++i) {
      const QRect box(10 + i * 215, 10, 200, 180);
      p.setPen(QColor(160, 160, 160));
      p.drawRect(box.adjusted(0, 0, -1, -1));
      doc.setBoxAlign(aligns[i]);
      doc.paint(p, box);
    }
  }
  ASSERT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/richtext_boxes.png")));
  for (int i = 0; i < 3; ++i) inks.push_back(InkBox(image.copy(QRect(12 + i * 215, 12, 196, 176)), 0xFFFFFFFFu));
  ASSERT_EQ(painted.size(), 3u);
  const GdiSize extent = doc.symbolTextExtent();
  EXPECT_EQ(painted[0].width, extent.cx);
  EXPECT_EQ(painted[0].height, extent.cy);
  EXPECT_EQ(painted[0].tag, "CDID=42");
  EXPECT_EQ(painted[0].position, doc.items()[1].start);
  // Top: the ink starts right under the top margin; bottom: the document is moved down by the box's spare
  // height; centre: by half of it.
  EXPECT_LE(inks[0].top(), 6);
  const int spare = 180 - 5 - 6 - static_cast<int>(std::ceil(doc.format(200).height()));
  EXPECT_GT(spare, 50);
  EXPECT_NEAR(inks[2].top() - inks[0].top(), spare, 1);
  EXPECT_NEAR(inks[1].top() - inks[0].top(), spare / 2, 1);
  // The host's blue bar and the picture's yellow show.
  EXPECT_GT(canvastest::CountPixels(image, qRgb(0, 0, 255)), 20);
  EXPECT_GT(canvastest::CountPixels(image, qRgb(255, 230, 0)), 3 * 100);
}

TEST_F(RtDocumentTest, TheUnwrappedBoxHoldsEveryParagraphOnOneLine) {
  RtDocument doc;
  doc.addText("Annotation of some length", 0, "", false, 0);
  doc.addText("short", 0, "", true, 0);
  doc.setMargins({5, 5, 6, 6});
  const QSizeF narrow = doc.format(40);  // wrapped at the word boundaries
  const QSize box = doc.unwrappedBoxSize();
  EXPECT_EQ(doc.format(40), narrow);  // the width the document had is kept
  // At the unwrapped box's width the layout is two lines high, as tall as the box without its margins.
  const QSizeF fitted = doc.format(box.width());
  EXPECT_LT(fitted.height(), narrow.height());
  EXPECT_EQ(static_cast<int>(std::ceil(fitted.height())), box.height() - 5 - 6);
  EXPECT_GT(doc.format(box.width() - 8).height(), fitted.height());  // any narrower box wraps the first line
}

TEST_F(RtDocumentTest, SymbolsWithoutAHostShowTheirUnderscoresAndTagChangesWaitForThePaint) {
  RtDocument doc;
  doc.setContent(SampleContent());
  int calls = 0;
  doc.setSymbolPainter([&](Canvas&, const RtSymbolPaint& s) {
    ++calls;
    EXPECT_TRUE(doc.isPainting());
    EXPECT_TRUE(doc.setItemTag(s.position, ""));  // made after the painting
    return false;
  });
  QImage image = canvastest::WhiteImage(400, 100);
  {
    QPainter p(&image);
    doc.paint(p, QRect(0, 0, 400, 100));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(doc.items()[1].symbol);
  EXPECT_EQ(doc.content().paragraphs[0].items[1].tag, "");
  EXPECT_EQ(doc.plainText(), SampleContent().plainText());
  // The fallback drew "_____": dark pixels on the symbol's line right of "Level ".
  EXPECT_FALSE(InkBox(image).isEmpty());
}

}  // namespace
}  // namespace platform

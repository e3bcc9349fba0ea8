/*
 * Checks how named clipboard formats map to ids and MIME types, and how bytes and text travel
 * through the Qt clipboard under them. A name is first registered for an id, and the id then
 * serves to put, query and read data. A put goes straight to the clipboard unless a transaction is
 * open, in which case it waits for the close. The clipboard is shared by the whole application, so
 * the fixture empties it before each test.
 */
#include "ClipFormats.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "GuiTestApp.h"

namespace platform {
namespace {

class ClipFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    QGuiApplication::clipboard()->clear();
  }
};

// Registers each name twice to show that the id is stable, then maps the id back to its MIME type.
// The last case has a type derived from its name: lower case, with hyphens for spaces, behind a
// fixed prefix.
TEST_F(ClipFormatsTest, NamesMapToTheirMimeTypesAndKeepTheirIds) {
  struct Case {
    const char* name;
    const char* mime;
  };
  const Case cases[] = {
      {"MTLib Curves", "application/x-mtlib-curves"},
      {"MTLib Graph Items", "application/x-mtlib-graph-items"},
      {"TURO_Clipboard_Data_Stream", "application/x-turo-clipboard-data-stream"},
      {"Rich Text Format", "text/rtf"},
      {"Some Other Format 2", "application/x-vantu-some-other-format-2"},
  };
  for (const Case& c : cases) {
    const int id = RegisterClipboardFormat(c.name);
    EXPECT_GE(id, 0xC000) << c.name;
    EXPECT_EQ(RegisterClipboardFormat(c.name), id) << c.name;
    EXPECT_EQ(MimeTypeOfFormat(id).toStdString(), c.mime);
  }
  EXPECT_NE(RegisterClipboardFormat("MTLib Curves"), RegisterClipboardFormat("MTLib Graph Items"));
  // An empty name gets 0, below the 0xC000 where the registered ids start, and an id nobody
  // registered has an empty MIME type.
  EXPECT_EQ(RegisterClipboardFormat(""), 0);
  EXPECT_TRUE(MimeTypeOfFormat(0x7FFF).isEmpty());
  EXPECT_EQ(MimeTypeOfFormat(kClipFormatText).toStdString(), "text/plain;charset=utf-8");
}

TEST_F(ClipFormatsTest, RegisteredFormatRoundTripsExactBytes) {
  const int format = RegisterClipboardFormat("MTLib Curves");
  QByteArray payload;
  // All 256 byte values plus one more zero make 257 bytes. The zero at the end would be lost if
  // the data were handled as a terminated string.
  for (int i = 0; i < 256; ++i) payload.append(static_cast<char>(i));  // zeros and high bytes included
  payload.append('\0');
  Clipboard_PutBytes(format, payload);
  ASSERT_TRUE(Clipboard_HasFormat(format));
  QByteArray back;
  ASSERT_EQ(Clipboard_ReadBytes(format, back), ClipReadStatus::Ok);
  EXPECT_EQ(back, payload);
  EXPECT_EQ(back.size(), 257);  // no slack, no terminator
  // The buffer still holds the 257 bytes of the read before, so this also shows that a failed read
  // empties it.
  EXPECT_EQ(Clipboard_ReadBytes(RegisterClipboardFormat("MTLib Graph Items"), back), ClipReadStatus::Absent);
  EXPECT_TRUE(back.isEmpty());
}

TEST_F(ClipFormatsTest, EmptyTextChangesNothingAndTextRoundTrips) {
  const int format = RegisterClipboardFormat("TURO_Clipboard_Data_Stream");
  Clipboard_PutBytes(format, QByteArray("keep", 4));
  // Putting text would normally replace the contents; an empty string must leave them alone.
  Clipboard_PutText("");
  QByteArray back;
  ASSERT_EQ(Clipboard_ReadBytes(format, back), ClipReadStatus::Ok);  // still there
  EXPECT_EQ(back, QByteArray("keep", 4));

  // Nine characters in twelve bytes: the degree sign takes two and the euro sign three. A length
  // counted in characters would cut the text short.
  const std::string text = "abc 10\xC2\xB0 \xE2\x82\xAC";  // "abc 10° €"
  Clipboard_PutText(text);
  EXPECT_EQ(Clipboard_ReadText(), text);
  ASSERT_EQ(Clipboard_ReadBytes(kClipFormatText, back), ClipReadStatus::Ok);
  EXPECT_EQ(back.toStdString(), text);  // UTF-8 without terminator
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

TEST_F(ClipFormatsTest, OneTransactionPutsEveryFormatAtOnce) {
  const int curves = RegisterClipboardFormat("MTLib Curves");
  const int turo = RegisterClipboardFormat("TURO_Clipboard_Data_Stream");
  const int rtf = RegisterClipboardFormat("Rich Text Format");
  ASSERT_TRUE(Open_Clipboard());
  // Transactions do not nest: a second open is refused, and the single close below ends the first.
  EXPECT_FALSE(Open_Clipboard());
  Clipboard_PutBytes(curves, QByteArray("C", 1));
  Clipboard_PutBytes(turo, QByteArray("T", 1));
  Clipboard_PutBytes(rtf, QByteArray("{\\rtf1}", 7));
  Clipboard_PutText("curves");
  EXPECT_FALSE(Clipboard_HasFormat(curves));  // nothing reaches the clipboard before the close
  Close_Clipboard();
  EXPECT_FALSE(IsClipboardOpen());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("application/x-mtlib-curves"));
  EXPECT_TRUE(data->hasFormat("application/x-turo-clipboard-data-stream"));
  EXPECT_TRUE(data->hasFormat("text/rtf"));
  // Rich text was put once but is offered under two MIME types, so programs that look for either
  // find it.
  EXPECT_TRUE(data->hasFormat("application/rtf"));
  EXPECT_EQ(Clipboard_ReadText(), "curves");
}

TEST_F(ClipFormatsTest, RichTextIsReadFromEitherMimeType) {
  auto* data = new QMimeData;
  data->setData("application/rtf", QByteArray("{\\rtf1 x}"));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  QByteArray back;
  ASSERT_EQ(Clipboard_ReadBytes(RegisterClipboardFormat("Rich Text Format"), back), ClipReadStatus::Ok);
  EXPECT_EQ(back, QByteArray("{\\rtf1 x}"));
}

}  // namespace
}  // namespace platform

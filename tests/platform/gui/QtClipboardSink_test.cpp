/*
 * Checks that copies made through the clipboard sink reach the system clipboard with their exact
 * bytes and text. Between Open and Close the sink gathers several formats and publishes them
 * together at the close, while a put outside such a pair takes effect at once. The last test sends
 * a whole export list through the sink and compares the result with what the list writes to a
 * stream.
 */
#include "QtClipboardSink.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>
#include <string>
#include <vector>

#include "ClipFormats.h"
#include "DT_ExportList.h"
#include "GuiTestApp.h"

namespace qt_clipboard_sink_test {

class QtClipboardSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // The clipboard outlives a single test, so data left by an earlier one could otherwise satisfy
    // a check.
    QGuiApplication::clipboard()->clear();
  }
  // Gives an empty array when the clipboard has no data or lacks the type, so tests can compare
  // without null checks.
  static QByteArray Mime(const char* type) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? data->data(type) : QByteArray();
  }
  platform::QtClipboardSink sink_;
};

TEST_F(QtClipboardSinkTest, OneCopyCarriesNamedBytesAndTextTogether) {
  // Contains zero bytes on purpose: code that treats the data as a C string would cut it off after
  // the first byte.
  const std::vector<uint8_t> bytes = {0x19, 0x00, 0x00, 0x00, 0xFF, 0x00};
  ASSERT_TRUE(sink_.Open());
  EXPECT_FALSE(sink_.Open());  // copies do not nest
  sink_.PutBytes("TURO_Clipboard_Data_Stream", bytes);
  sink_.PutText("10\xC2\xB0 off axis");
  EXPECT_TRUE(Mime("application/x-turo-clipboard-data-stream").isEmpty());  // nothing before the close
  sink_.Close();
  EXPECT_FALSE(platform::IsClipboardOpen());
  // The format name becomes a MIME type in lower case, with hyphens in place of the underscores.
  EXPECT_EQ(Mime("application/x-turo-clipboard-data-stream"),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), 6));  // exact, no terminator
  EXPECT_EQ(Mime("text/plain;charset=utf-8"), QByteArray("10\xC2\xB0 off axis"));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10\xC2\xB0 off axis");
}

TEST_F(QtClipboardSinkTest, PutsOutsideACopyLandAtOnceAndEmptyPutsNothing) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  sink_.PutBytes("TURO_Clipboard_Data_Stream", bytes);
  EXPECT_EQ(Mime("application/x-turo-clipboard-data-stream"), QByteArray("\x01\x02\x03", 3));
  sink_.PutText("");
  sink_.PutBytes("TURO_Clipboard_Data_Stream", {});
  sink_.PutBytes("", bytes);
  // None of the three calls above may replace or clear what the first put stored.
  EXPECT_EQ(Mime("application/x-turo-clipboard-data-stream"), QByteArray("\x01\x02\x03", 3));
  sink_.PutText("next");
  EXPECT_EQ(platform::Clipboard_ReadText(), "next");
}

// The data library's copy through the designer's sink: the clipboard holds exactly the stream data file.
TEST_F(QtClipboardSinkTest, ExportListCopiesLandOnTheSystemClipboard) {
  TDatExportList list;
  list.Add_Version_Item();
  list.Add_Header_Item("Stream_NumFormat=Single");
  list.Add_Set_Item("Data_Format=Real", 1);
  auto block = std::make_unique<MemoryByteStream>();
  const float values[2] = {1.0f, 2.0f};
  // The block starts with its length in bytes, not the number of values: two floats give 8, and
  // with the four bytes of the count the block is 12 bytes long.
  const int32_t count = sizeof values;
  block->Write(&count, 4);
  block->Write(values, sizeof values);
  // The list takes ownership of the block, so it must not be used here afterwards.
  list.Add_Data_Item("", 1, std::move(block));
  MemoryByteStream expected;
  list.SaveToStream(expected);

  // True puts the binary stream on the clipboard, and false, further down, the text form.
  list.CopyToClipBoard(sink_, true);
  EXPECT_EQ(Mime("application/x-turo-clipboard-data-stream"),
            QByteArray(reinterpret_cast<const char*>(expected.Data()), static_cast<qsizetype>(expected.DataSize())));
  list.CopyToClipBoard(sink_, false);
  EXPECT_EQ(platform::Clipboard_ReadText(), list.Get_AsText());
  EXPECT_FALSE(platform::IsClipboardOpen());
}

}  // namespace qt_clipboard_sink_test

/*
 * Drives the User Icons page, where two pictures are loaded from files and stored as raw file
 * bytes with a format and a name. The fixture writes sample files into a temporary folder,
 * OpenFile clicks a load button with scripted answers to the file dialog and message boxes, and Ok
 * clicks OK and hands back the messages. The page collects changes and marks the changed pictures;
 * the style gets them through Get_Param after an accepted OK. A picture of unknown format may be
 * shown, but it blocks OK until it is replaced or cleared.
 */
#include "XG_Style_LayoutUserIcon_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "FileDialogs.h"
#include "LayoutHostTestSupport.h"
#include "MessageBoxes.h"
#include "Metafile.h"
#include "XG_Graph_Settings.h"

namespace usericon_page_test {

using layout_host_test::DeliverPosted;
using layout_host_test::HostFixture;
using layout_host_test::StyleBytes;
using P = TForm_Style_LayoutHost;
using U = TUserIconFormatTypes;

// A small picture with a red square on blue, so the shown images are recognisable in the screenshots.
QImage Sample(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(40, 60, 200));
  QPainter p(&image);
  p.fillRect(w / 4, h / 4, w / 2, h / 2, QColor(220, 30, 30));
  return image;
}

// Binary mode keeps Windows from translating line ends, which would spoil the byte comparisons. A
// file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& aPath, const std::vector<uint8_t>& aBytes) {
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns. Empty aBytes still create the file, with length 0.
  std::ofstream(aPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
}

std::vector<uint8_t> StreamBytes(const MemoryByteStream& s) {
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataSize());
}

// A 2 x 2 GIF (GIF89a, global colour table of two entries, one LZW-coded image).
const std::vector<uint8_t> kGif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x3B};

struct UserIconFixture : HostFixture {
  UserIconFixture() {
    Sample(32, 24).save(QString::fromStdString((temp.Path() / "a.bmp").string()), "BMP");
    Sample(48, 32).save(QString::fromStdString((temp.Path() / "b.png").string()), "PNG");
    Sample(16, 16).save(QString::fromStdString((temp.Path() / "c.ico").string()), "ICO");
    Sample(40, 30).save(QString::fromStdString((temp.Path() / "d.jpg").string()), "JPEG");
    platform::Metafile mf(60, 40);
    // One metafile is saved in both formats, as the page is expected to report uif_Wmf for either.
    mf.saveWmf((temp.Path() / "e.wmf").string());
    mf.saveEmf((temp.Path() / "f.emf").string());
    // GIF bytes under a .png name: a page going by the file ending would take this for a PNG.
    WriteBytes(temp.Path() / "x.png", kGif);
    // The PNG cut short after its header: it starts like a PNG but does not decode.
    std::vector<uint8_t> png = ReadBytes(temp.Path() / "b.png");
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the size of the picture
    // and 7 bytes of the next chunk, but no complete image data.
    png.resize(40);
    WriteBytes(temp.Path() / "cut.png", png);
  }
  void OpenPage(TGraphStyle_Layout* aAncestor = nullptr) {
    Open(style.get(), aAncestor);
    ShowPage(P::kPageUserIcons);
    page = host->Form_UserIcon();
  }
  // "Open..." of picture aIndex with the file, answering every message box; the boxes' texts are given back.
  std::vector<std::string> OpenFile(int32_t aIndex, const std::string& aName) {
    // Each scope object is declared after the responder it points to, so it is destroyed first and
    // the responder outlives its installation.
    platform::ScriptedFileDialogResponder files({{true, (temp.Path() / aName).string(), 1}});
    const platform::ScopedFileDialogResponder scope(&files);
    platform::ScriptedResponder boxes;
    const platform::ScopedDialogResponder boxScope(&boxes);
    (aIndex == 1 ? page->Button_LoadUserIcon1 : page->Button_LoadUserIcon2)->click();
    // Copied into the fixture because files ends with this call. Each call replaces the list, so a
    // test sees the requests of its last OpenFile.
    requests = files.Requests();
    std::vector<std::string> texts;
    for (const auto& r : boxes.Requests()) texts.push_back(r.text);
    return texts;
  }
  // OK; the message boxes' texts it raised.
  std::vector<std::string> Ok(bool& aAccepted) {
    // The texts are the return value, so acceptance comes back through aAccepted. setResult(0)
    // keeps an Accepted of an earlier OK from counting.
    platform::ScriptedResponder boxes;
    const platform::ScopedDialogResponder scope(&boxes);
    host->setResult(0);
    host->Button_OK->click();
    aAccepted = host->result() == QDialog::Accepted;
    std::vector<std::string> texts;
    for (const auto& r : boxes.Requests()) texts.push_back(r.text);
    return texts;
  }
  std::vector<platform::FileDialogRequest> requests;
  TForm_Style_LayoutUserIcon* page = nullptr;
};

TEST_F(UserIconFixture, TheFormatComesFromTheFileContent) {
  struct Case {
    const char* file;
    U format;
    const char* error;
  };
  const Case cases[] = {
      {"a.bmp", U::uif_Bmp, nullptr},
      {"c.ico", U::uif_Icon, nullptr},
      {"d.jpg", U::uif_Jpeg, nullptr},
      {"b.png", U::uif_Png, nullptr},
      {"e.wmf", U::uif_Wmf, nullptr},
      {"f.emf", U::uif_Wmf, nullptr},
      {"x.png", U::uif_Unknown, "This graphic is not supported for User Icons (x.png)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    style = style_page_test::MakeLayoutStyle("L1");
    OpenPage();
    const std::vector<std::string> boxes = OpenFile(1, c.file);
    // Holds for the GIF as well: it is decoded, shown and named, though its format is uif_Unknown.
    // The refusal comes twice, with the file name on loading and with the picture number on OK.
    EXPECT_TRUE(page->Picture(1).HasGraphic());
    EXPECT_EQ(page->IconFormat(1), c.format);
    EXPECT_EQ(page->IconName(1), c.file);
    EXPECT_FALSE(page->Image_UserIcon1->pixmap().isNull());
    bool accepted = false;
    if (c.error != nullptr) {
      EXPECT_EQ(boxes, std::vector<std::string>{c.error});
      EXPECT_EQ(Ok(accepted), std::vector<std::string>{"This graphic is not supported for User Icons (1)"});
      EXPECT_FALSE(accepted);
      continue;
    }
    // GoogleTest evaluates boxes.front() only when the check fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(Ok(accepted).empty());
    ASSERT_TRUE(accepted);
    host->Get_Param(style.get());
    // The stream has to equal the file byte for byte, so the picture may not be encoded anew on
    // its way into the style.
    EXPECT_EQ(StreamBytes(style->IconStream1()), ReadBytes(temp.Path() / c.file));
    EXPECT_EQ(style->FUserIcons.IconFormat1, c.format);
    EXPECT_EQ(style->FUserIcons.Name1, c.file);
  }
  // The open dialog starts in the folder of the last picture and offers the picture filter.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filter,
            "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf");
  std::string folder;
  Read_UserIconFilepath(folder);
  // equivalent() compares the folders themselves and not their spelling, so a trailing separator
  // or another notation does not matter.
  EXPECT_TRUE(std::filesystem::equivalent(folder, temp.Path())) << folder;
}

// A style with a bitmap as picture 1 and nothing as picture 2.
void Give_Bitmap(TGraphStyle_Layout& aStyle, const std::vector<uint8_t>& aBytes) {
  // Clear makes sure the stream holds aBytes alone. Picture 2 is left as it is, so a caller that
  // wants it empty must pass a style without one.
  aStyle.IconStream1().Clear();
  aStyle.IconStream1().Write(aBytes.data(), aBytes.size());
  aStyle.FUserIcons.IconFormat1 = U::uif_Bmp;
  aStyle.FUserIcons.Name1 = "a.bmp";
}

TEST_F(UserIconFixture, OnlyTheChangedPictureIsStoredAndCancelKeepsTheStyle) {
  Give_Bitmap(*style, ReadBytes(temp.Path() / "a.bmp"));
  const std::vector<uint8_t> before = StyleBytes(*style);
  OpenPage();
  EXPECT_EQ(page->IconFormat(1), U::uif_Bmp);
  EXPECT_TRUE(page->Picture(1).HasGraphic());
  EXPECT_TRUE(OpenFile(2, "b.png").empty());
  // A bit mask: 1 stands for picture 1, 2 for picture 2, and 3 for both.
  EXPECT_EQ(page->ModifiedPictures(), 2);
  host->Button_Cancel->click();
  EXPECT_EQ(StyleBytes(*style), before);

  OpenPage();
  EXPECT_EQ(page->ModifiedPictures(), 0);
  OpenFile(2, "b.png");
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_EQ(StreamBytes(style->IconStream1()), ReadBytes(temp.Path() / "a.bmp"));
  EXPECT_EQ(style->FUserIcons.IconFormat1, U::uif_Bmp);
  EXPECT_EQ(StreamBytes(style->IconStream2()), ReadBytes(temp.Path() / "b.png"));
  EXPECT_EQ(style->FUserIcons.IconFormat2, U::uif_Png);
  EXPECT_EQ(style->FUserIcons.Name2, "b.png");

  // Clearing picture 1 stores an empty stream without format or name.
  OpenPage();
  page->Button_ClearUserIcon1->click();
  EXPECT_EQ(page->ModifiedPictures(), 1);
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_EQ(style->IconStream1().DataSize(), 0);
  EXPECT_EQ(style->FUserIcons.IconFormat1, U::uif_Unknown);
  EXPECT_EQ(style->FUserIcons.Name1, "");
  EXPECT_EQ(style->FUserIcons.IconFormat2, U::uif_Png);
}

TEST_F(UserIconFixture, AnUnreadableFileKeepsTheBitmapButBlocksOk) {
  Give_Bitmap(*style, ReadBytes(temp.Path() / "a.bmp"));
  OpenPage();
  for (const char* bad : {"cut.png", "empty.png"}) {
    SCOPED_TRACE(bad);
    if (std::string(bad) == "empty.png") {
      // An empty file holds no picture at all.
      WriteBytes(temp.Path() / "empty.png", {});
    }
    const std::vector<std::string> boxes = OpenFile(1, bad);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("The picture file ") + bad + " cannot be read");
    EXPECT_TRUE(page->Picture(1).HasGraphic());
    EXPECT_EQ(page->Picture(1).Width(), 32);
    // The failed load leaves the picture (32 wide, as a.bmp) and its name alone but sets the
    // format to uif_Unknown, and that is what makes OK refuse.
    EXPECT_EQ(page->IconName(1), "a.bmp");
    EXPECT_EQ(page->IconFormat(1), U::uif_Unknown);
    // Starts as true, so the check below shows that Ok has written it.
    bool accepted = true;
    EXPECT_EQ(Ok(accepted), std::vector<std::string>{"This graphic is not supported for User Icons (1)"});
    EXPECT_FALSE(accepted);
    EXPECT_EQ(host->ShownPage(), page);
  }
  // Opened again, the picture passes.
  OpenFile(1, "d.jpg");
  bool accepted = false;
  EXPECT_TRUE(Ok(accepted).empty());
  EXPECT_TRUE(accepted);
}

TEST_F(UserIconFixture, ClearingAnUnsupportedPictureUnblocksOk) {
  OpenPage();
  OpenFile(2, "x.png");
  bool accepted = true;
  EXPECT_EQ(Ok(accepted), std::vector<std::string>{"This graphic is not supported for User Icons (2)"});
  EXPECT_FALSE(accepted);
  // Clearing takes the graphic away, and uif_Unknown without a graphic does not block OK.
  page->Button_ClearUserIcon2->click();
  EXPECT_TRUE(page->Image_UserIcon2->pixmap().isNull());
  Ok(accepted);
  EXPECT_TRUE(accepted);
}

TEST_F(UserIconFixture, ResetTakesBothAncestorPicturesAndTheSettings) {
  auto ancestor = style_page_test::MakeLayoutStyle("Base");
  Give_Bitmap(*ancestor, ReadBytes(temp.Path() / "a.bmp"));
  const std::vector<uint8_t> png = ReadBytes(temp.Path() / "b.png");
  ancestor->IconStream2().Write(png.data(), png.size());
  ancestor->FUserIcons.IconFormat2 = U::uif_Png;
  ancestor->FUserIcons.Name2 = "b.png";
  ancestor->FUserIcons.Show = true;
  ancestor->FUserIcons.IconPos = qct_BottomRight;
  // Only picture 2 differs from the ancestor: its own PNG is another one.
  Give_Bitmap(*style, ReadBytes(temp.Path() / "a.bmp"));
  const std::vector<uint8_t> ico = ReadBytes(temp.Path() / "c.ico");
  style->IconStream2().Write(ico.data(), ico.size());
  style->FUserIcons.IconFormat2 = U::uif_Icon;
  style->FUserIcons.Name2 = "c.ico";
  OpenPage(ancestor.get());
  EXPECT_EQ(page->Label_Reset->text().toStdString(), "Reset \"User icons\" to ancestor \"Base\"");
  page->Button_Reset->click();
  // Reset marks both pictures as changed, even though picture 1 already has the ancestor's bytes.
  EXPECT_EQ(page->ModifiedPictures(), 3);
  EXPECT_TRUE(page->Check_ShowIcon->isChecked());
  EXPECT_EQ(page->ComboBox_UserIconCorner->currentIndex(), static_cast<int>(qct_BottomRight));
  // The preview is expected by way of posted events, so these have to be delivered before
  // window.previews is looked at.
  DeliverPosted();
  EXPECT_FALSE(window.previews.empty());
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_EQ(StreamBytes(style->IconStream1()), StreamBytes(ancestor->IconStream1()));
  EXPECT_EQ(StreamBytes(style->IconStream2()), png);
  EXPECT_EQ(style->FUserIcons.IconFormat2, U::uif_Png);
  EXPECT_EQ(style->FUserIcons.Name2, "b.png");
  EXPECT_TRUE(style->FUserIcons.Show);
  EXPECT_EQ(style->FUserIcons.IconPos, qct_BottomRight);
}

TEST_F(UserIconFixture, SettingsAreStoredAndTheImagesOpenOnDoubleClick) {
  OpenPage();
  page->Check_ShowIcon->click();
  page->Check_UserIconTransparent->click();
  page->ComboBox_UserIconCorner->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt sends for a choice by the user, so the test
  // emits it itself. Index 3 is stored as qct_BottomLeft.
  emit page->ComboBox_UserIconCorner->activated(3);
  {
    // A double click replaces the button here, so OpenFile cannot be used. The block removes this
    // responder before OpenFile installs its own.
    platform::ScriptedFileDialogResponder files({{true, (temp.Path() / "b.png").string(), 1}});
    const platform::ScopedFileDialogResponder scope(&files);
    QTest::mouseDClick(page->Image_UserIcon1, Qt::LeftButton);
  }
  EXPECT_EQ(page->IconFormat(1), U::uif_Png);
  OpenFile(2, "e.wmf");
  EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutUserIcons.png")));
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_TRUE(style->FUserIcons.Show);
  EXPECT_TRUE(style->FUserIcons.Transparent);
  EXPECT_EQ(style->FUserIcons.IconPos, qct_BottomLeft);
  EXPECT_EQ(style->FUserIcons.Name1, "b.png");
  EXPECT_EQ(style->FUserIcons.IconFormat2, U::uif_Wmf);
}

}  // namespace usericon_page_test

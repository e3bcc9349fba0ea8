/*
 * Checks the About box and the PDF reader hint, both built directly and run through the functions
 * that show them modally. Label texts are filled while a form is constructed, so a test sets its
 * overrides before creating the form. Links go through QDesktopServices to a recorder instead of a
 * browser. The overrides and the link handler are process-wide, and the fixture's destructor puts
 * them back for the next test.
 */
#include "Form_About.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

#include "BuildVersion.h"
#include "UiTestSupport.h"

namespace {

// Receives every https address the program asks the desktop to open.
class HttpsRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Found by its name through Qt's meta-object system, so it must stay a slot called "open" with a
  // QUrl parameter.
  void open(const QUrl& url) { opened.append(url); }
};

class AboutTest : public uitest::UiTest {
 protected:
  AboutTest() { QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open"); }
  ~AboutTest() override {
    // Must happen here, while recorder still exists: members are destroyed after this body has
    // run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    platform::SetBuildVersionMissingForTests(false);
    Set_AboutBoxTextSources({});
  }
  HttpsRecorder recorder;
};

// Finds the pattern anywhere in the text, so callers anchor it with ^ and $ to test the whole
// label.
bool Matches(const QLabel* label, const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(label->text()).hasMatch();
}

TEST_F(AboutTest, AboutBoxShowsVersionSystemAndMemory) {
  TForm_About form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(form.size(), QSize(444, 298));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(form.Label_Version->text().toStdString(), platform::BuildVersionText(true));
  // For example, "1.2.3 b45" matches.
  EXPECT_TRUE(Matches(form.Label_Version, R"(^\d+\.\d+\.\d+ b\d+$)")) << form.Label_Version->text().toStdString();
  EXPECT_TRUE(Matches(form.Label_OSInfo, R"(^Linux \S+ \(\S+\)$)")) << form.Label_OSInfo->text().toStdString();
  EXPECT_TRUE(Matches(form.Label_Mem, R"(^\d+ / \d+ MBytes$)")) << form.Label_Mem->text().toStdString();
  form.SetModuleName("");
  EXPECT_EQ(form.Label_ModuleName->text(), QStringLiteral("Vantu"));
  form.SetModuleName("Balloon driver");
  EXPECT_EQ(form.Label_ModuleName->text(), QStringLiteral("Balloon driver"));

  form.SetModuleName("");
  form.show();
  const QImage image = form.grab().toImage();
  EXPECT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/about_box.png")));
  // The inner border: 8 pixels in RGB (239, 194, 16) along the edges.
  EXPECT_EQ(image.pixelColor(4, image.height() / 2), QColor(239, 194, 16));
  // With a height of 298 the sampled row is 293, inside the bottom border's rows 290 to 297.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 5), QColor(239, 194, 16));

  form.Label_Link->linkActivated(form.Label_Link->text());
  // Comparing the whole list also proves that the address was opened exactly once.
  EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.dunmar.example/"))});
}

TEST_F(AboutTest, WithoutAVersionTheBoxSaysUnknown) {
  platform::SetBuildVersionMissingForTests(true);
  TForm_About form(nullptr);
  EXPECT_EQ(form.Label_Version->text(), QStringLiteral("unknown"));
  EXPECT_FALSE(form.Label_OSInfo->text().isEmpty());
}

TEST_F(AboutTest, AFailingStepKeepsTheLabelsFilledSoFar) {
  AboutBoxTextSources sources;
  // The labels are filled in the order version, system, memory. A throw at the second step leaves
  // the third empty too, and the exception must not escape the constructor.
  sources.OSInfo = []() -> std::string { throw std::runtime_error("uname failed"); };
  Set_AboutBoxTextSources(sources);
  TForm_About form(nullptr);
  EXPECT_FALSE(form.Label_Version->text().isEmpty());
  EXPECT_TRUE(form.Label_OSInfo->text().isEmpty());
  EXPECT_TRUE(form.Label_Mem->text().isEmpty());
}

TEST_F(AboutTest, ExecuteAboutFormShowsTheModuleAndOkCloses) {
  QString shownName;
  int result = -1;
  // Set up before the call below, which does not return until the dialog is closed.
  uitest::ModalAnswerer answerer([&](QDialog& dialog) {
    auto* form = dynamic_cast<TForm_About*>(&dialog);
    ASSERT_NE(form, nullptr);
    shownName = form->Label_ModuleName->text();
    // Connected before the click, because the click itself ends the dialog and emits finished.
    QObject::connect(form, &QDialog::finished, [&](int r) { result = r; });
    form->Button_Esc->click();
  });
  // An empty module name falls back to "Vantu", as with SetModuleName above.
  Execute_AboutForm("");
  EXPECT_EQ(shownName, QStringLiteral("Vantu"));
  EXPECT_EQ(result, platform::mrCancel);
}

TEST_F(AboutTest, PdfReaderHintTellsWhereTheReaderIs) {
  TForm_Acrobat form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Please note..."));
  EXPECT_EQ(form.size(), QSize(333, 215));
  EXPECT_EQ(form.Label_Info->text(),
            QStringLiteral("In order to display the information, the program \"Acrobat Reader\" needs to be "
                           "installed.\nAcrobat Reader is freely available at:"));
  EXPECT_TRUE(form.Label_Info->wordWrap());
  EXPECT_EQ(form.Button_Close->text(), QStringLiteral("Close"));
  form.show();
  EXPECT_TRUE(form.grab().save(ScreenshotFolder() + QStringLiteral("/pdf_reader_hint.png")));
  form.Label_Link->linkActivated(form.Label_Link->text());
  EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://get.adobe.com/reader/"))});

  int result = -1;
  // The form above was opened with show(), which does not block; this second part covers the modal
  // path, where closing the hint must report mrCancel.
  uitest::ModalAnswerer answerer([&](QDialog& dialog) {
    auto* hint = dynamic_cast<TForm_Acrobat*>(&dialog);
    ASSERT_NE(hint, nullptr);
    QObject::connect(hint, &QDialog::finished, [&](int r) { result = r; });
    hint->Button_Close->click();
  });
  Show_PdfReaderHint();
  EXPECT_EQ(result, platform::mrCancel);
}

}  // namespace

#include "Form_About_test.moc"

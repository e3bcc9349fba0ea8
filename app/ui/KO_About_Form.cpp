/*
 * Builds the about dialog and the text of its file list. The constructor only creates the three
 * pages and the buttons; version, system, memory and file list are gathered on the first show, so
 * a program folder set before then is the one listed. The list names a fixed set of modules and
 * then adds the data files found by scanning the folder. Execute_AboutDialog makes a new form for
 * each call, which reads everything afresh.
 */
#include "KO_About_Form.h"

#include <QDialogButtonBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "Form_About.h"
#include "KO_ColumnPictures.h"
#include "Paths.h"
#include "PrivateMessages.h"
#include "TextCodec.h"
#include "W_Files.h"
#include "W_Procs_Thread.h"
#include "W_Procs_Window.h"

namespace {

constexpr char kSupportMail[] = "support@dunmar.example";
constexpr char kProgrammerWeb[] = "https://www.mertan.example/";

// The version of a module, else the date of its file, else "".
std::string ModuleText(const std::string& aFile, bool aIsProgram) {
  // The version query is not given aFile, so this branch suits the running program only; when it
  // fails, the date of aFile is used as for the other modules.
  if (aIsProgram) {
    std::array<int32_t, 4> v{};
    if (Get_FileVersionNumbers(v, "")) return VersionNumbersToStr(v, true);
  }
  return Get_FileDateStr(aFile);
}

// Up to the first 80 bytes of a file as text, cut at the first zero byte; "" when it cannot be read.
std::string ReadHeaderText(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) return {};
  std::string bytes(80, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than 80 bytes makes the read fail, yet gcount still tells how many bytes
  // arrived; a 30-byte file leaves 30.
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  // The cut comes before the trimming so that blanks standing in front of the zero byte are
  // removed as well.
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\r' || bytes.back() == '\n')) bytes.pop_back();
  return platform::DecodeText8(bytes);
}

}  // namespace

// File names are appended directly to aFolder, hence the need for its trailing '/'. Entries are
// separated by blank lines, which are elements of their own in the list.
std::string Get_AboutFileList(const std::string& aFolder) {
  std::vector<std::string> lines;
  lines.push_back("Vantu - Application  " + ModuleText(platform::ExePath(), true));
  lines.push_back(" ");
  const std::string old = ModuleText(aFolder + "KolvarLib.dll", false);
  // This module is listed only when its file exists and has a date text, unlike the fixed names
  // below, which appear even when nothing follows the name.
  if (platform::FileExists(aFolder + "KolvarLib.dll") && !old.empty()) {
    lines.push_back("KolvarLib.dll  " + old);
    lines.push_back("");
  }
  for (const char* name : {"libKolvar_Dll.so", "Catt/DDI_Sub.dll", "Odra/Dunmar-Vantu-v1.so"}) {
    lines.push_back(std::string(name) + "  " + ModuleText(aFolder + name, false));
    lines.push_back("");
  }
  // The label names two files, but the date comes from the .aux file alone.
  lines.push_back("Odra/Dunmar-Vantu-v1.aux (OdraDll2_Sub.so)  " +
                  ModuleText(aFolder + "Odra/Dunmar-Vantu-v1.aux", false));
  lines.push_back("");
  try {
    // Matches are collected first and added to the list after the scan, so an error halfway
    // through leaves out all data files rather than showing some of them.
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder)) {
      const std::string name = entry.path().filename().string();
      // The length test must precede the substr below, since size() - 4 would wrap around for a
      // shorter name.
      if (name.empty() || name[0] == '.' || name.size() < 4) continue;
      if (!platform::EqualsIgnoreAsciiCase(name.substr(name.size() - 4), ".bin")) continue;
      if (!entry.is_regular_file()) continue;
      const std::string header = ReadHeaderText(entry.path());
      // The extension alone is not enough: the file's own text must begin with the marker,
      // compared with case.
      if (header.size() >= 6 && header.compare(0, 6, "MATLAB") == 0) found.emplace_back(name, header);
    }
    // Directory iteration has no defined order; sorting the pairs orders them by name, bytewise,
    // so capitals come before small letters.
    std::sort(found.begin(), found.end());
    for (const auto& [name, header] : found) {
      lines.push_back(name + "  " + header);
      lines.push_back("");
    }
  } catch (...) {
    // A folder that cannot be searched ends the list quietly.
  }
  std::string text;
  // Newlines go between the elements only, but the closing blank element still leaves one at the
  // end: "A" and "" give "A" plus a newline.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// Starts with the program's own folder, which SetProgramFolder may replace before the first show.
// Widgets made without a parent here get one when they are added to the tab control.
TForm_GS_About::TForm_GS_About(QWidget* aOwner) : QDialog(aOwner), FProgramFolder(Get_ExeFolder()) {
  setObjectName(QStringLiteral("Form_GS_About"));
  setWindowTitle(QStringLiteral("About"));
  setFont(QFont(QStringLiteral("Arial"), 9));
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The value in the trailing comment has its bytes in the order blue, green, red, while QColor
  // takes red first.
  pal.setColor(QPalette::Window, QColor(0xD2, 0xE2, 0xEA));  // $EAE2D2
  setPalette(pal);
  setFixedSize(505, 347);

  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl, 1);

  // Info
  auto* info = new QWidget();
  auto* infoLayout = new QHBoxLayout(info);
  auto* left = new QVBoxLayout();
  Label_Title = new QLabel(QStringLiteral("Vantu"), info);
  QFont big(QStringLiteral("Arial"));
  // A pixel size keeps the title's height fixed, in step with the fixed size of the dialog,
  // whatever the font resolution.
  big.setPixelSize(61);
  big.setBold(true);
  Label_Title->setFont(big);
  Label_Title->setStyleSheet(QStringLiteral("color: navy"));
  auto* shadow = new QGraphicsDropShadowEffect(Label_Title);
  shadow->setOffset(3, 3);
  shadow->setBlurRadius(2);
  shadow->setColor(QColor(128, 128, 128));
  // The label takes ownership of the effect.
  Label_Title->setGraphicsEffect(shadow);
  left->addWidget(Label_Title);
  left->addWidget(new QLabel(QStringLiteral("Design of beam steering for DUNMAR column loudspeakers.\n"
                                            "(c) Dunmar. All rights reserved."),
                             info));
  auto* grid = new QGridLayout();
  Label_Version = new QLabel(info);
  QFont bold = Label_Version->font();
  bold.setBold(true);
  Label_Version->setFont(bold);
  Label_OSInfo = new QLabel(info);
  Label_Mem = new QLabel(info);
  grid->addWidget(new QLabel(QStringLiteral("Version :"), info), 0, 0);
  grid->addWidget(Label_Version, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("OS:"), info), 1, 0);
  grid->addWidget(Label_OSInfo, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Memory:"), info), 2, 0);
  grid->addWidget(Label_Mem, 2, 1);
  grid->setColumnStretch(1, 1);
  left->addLayout(grid);
  left->addStretch(1);
  infoLayout->addLayout(left, 1);
  auto* picture = new QLabel(info);
  picture->setFixedSize(68, 250);
  // Picture 4 is a column with 32 drivers; the requested size equals the label's fixed size, so
  // nothing is cropped.
  picture->setPixmap(Get_ColumnPicture(4, QSize(68, 250)));
  infoLayout->addWidget(picture, 0, Qt::AlignTop);
  PageControl->addTab(info, QStringLiteral("Info"));

  // Contact
  auto* contact = new QWidget();
  auto* contactLayout = new QVBoxLayout(contact);
  contactLayout->addWidget(new QLabel(QStringLiteral("Please send program enquiries, suggestions and error reports\n"
                                                     "to our support:"),
                                      contact));
  auto link = [contact](const QString& aUrl, const QString& aText) {
    // Both placeholders are replaced in one pass, so a percent sign within the address is not
    // taken for a placeholder.
    auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(aUrl, aText), contact);
    l->setOpenExternalLinks(true);
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return l;
  };
  contactLayout->addWidget(
      link(QStringLiteral("mailto:%1?subject=Vantu").arg(QLatin1String(kSupportMail)), QLatin1String(kSupportMail)));
  contactLayout->addSpacing(16);
  contactLayout->addWidget(new QLabel(QStringLiteral("Our company presentation and product range:"), contact));
  contactLayout->addWidget(link(QLatin1String(kMakerWebAddress), QLatin1String(kMakerWebAddress)));
  contactLayout->addSpacing(16);
  contactLayout->addWidget(
      link(QLatin1String(kProgrammerWeb), QStringLiteral("Programming: ") + QLatin1String(kProgrammerWeb)));
  contactLayout->addStretch(1);
  PageControl->addTab(contact, QStringLiteral("Contact"));

  // File infos
  Memo_Files = new QPlainTextEdit();
  Memo_Files->setReadOnly(true);
  Memo_Files->setFrameShape(QFrame::NoFrame);
  Memo_Files->setFont(QFont(QStringLiteral("Courier New"), 9));
  Memo_Files->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Files->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_Files->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFFE1; }"));
  // The tab control takes ownership of the memo, which was created without a parent.
  PageControl->addTab(Memo_Files, QStringLiteral("File infos"));

  auto* buttons = new QHBoxLayout();
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  buttons->addStretch(1);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  layout->addLayout(buttons);
  // Closing by the button ends the dialog like Escape does; the result is of no interest, as
  // Execute_AboutDialog ignores it.
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, [] { Show_AppHelp(4); });
}

void TForm_GS_About::showEvent(QShowEvent* e) {
  // Only the first show fills the form. Showing the same form again keeps the old memory figures
  // and file list, and a folder set in between has no effect.
  if (!FFilled) {
    FFilled = true;
    Label_Version->clear();
    Label_OSInfo->clear();
    Label_Mem->clear();
    Memo_Files->document()->setDocumentMargin(20);
    // The texts are fetched one after the other, so if the system query throws, the version stays
    // visible while the system and memory labels remain blank.
    try {
      Label_Version->setText(QString::fromStdString(Get_AboutVersionText()));
      Label_OSInfo->setText(QString::fromStdString(Get_WindowsVersionStr()));
      Label_Mem->setText(QString::fromStdString(Get_MemoryStatusStr()));
    } catch (...) {
      // The labels keep what they show.
    }
    Memo_Files->setPlainText(QString::fromStdString(Get_AboutFileList(FProgramFolder)));
    // Opens on the Info page.
    PageControl->setCurrentIndex(0);
  }
  QDialog::showEvent(e);
}

// Blocks until the dialog is closed. The form lives on the stack and is destroyed on return, which
// also removes it from its owner's children.
void Execute_AboutDialog() {
  TForm_GS_About form(platform::Get_MainWindow());
  form.exec();
}

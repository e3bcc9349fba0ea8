/*
 * Builds two fixed-size modal dialogs in code: the about box and a hint on getting a PDF reader.
 * Execute_AboutForm and Show_PdfReaderHint each create their form on the stack, run it and drop
 * the result. The about box draws its frame in TAboutPanel and gets its version, system and memory
 * texts through replaceable function pointers, which FormCreate reads once while the form is
 * constructed. Both dialogs share the link label helper and end with the Cancel result.
 */
#include "Form_About.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "SystemPalette.h"
#include "W_Procs_Thread.h"

namespace {

// Shared by all about boxes of the process. The members start as null, which makes FormCreate use
// the standard functions; a replacement stays in force until Set_AboutBoxTextSources is called
// again, and a box already built keeps its texts.
AboutBoxTextSources aboutTextSources;

// Sets both the pen width and the inset in paintEvent, so the border stays inside the panel when
// this changes.
constexpr int kAboutBorderWidth = 8;
constexpr const char* kPdfReaderHintText =
    "In order to display the information, the program \"Acrobat Reader\" needs to be installed.\r"
    "Acrobat Reader is freely available at:";

// A link label: the text shows the address, a click opens the constant address (never the label's text).
QLabel* AboutLinkLabel(QWidget* parent, const char* address, const QString& objectName) {
  // The click handler keeps the address pointer, not a copy of the text, so the address must
  // outlive the label. The constants of the header do.
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  const QString url = QString::fromLatin1(address);
  // Both %1 marks take the same escaped address, once as the link target and once as the visible
  // text.
  label->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With external links on, QLabel would open the link itself and not emit linkActivated, and the
  // handler below would not run.
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label,
                   [address](const QString&) { QDesktopServices::openUrl(QUrl(QString::fromLatin1(address))); });
  return label;
}

QLabel* AboutCaptionLabel(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

std::string Get_AboutVersionText() {
  std::array<int32_t, 4> numbers{};
  if (!Get_FileVersionNumbers(numbers, "")) return "unknown";
  return VersionNumbersToStr(numbers, true);
}

void Set_AboutBoxTextSources(const AboutBoxTextSources& Sources) { aboutTextSources = Sources; }

// ---------------------------------------------------------------------------------------------------------------

TAboutPanel::TAboutPanel(QWidget* parent) : QFrame(parent) {}

// The pen is centred on the path it draws, so half of its width falls outside. Insetting by that
// half, 8 / 2 = 4 pixels, makes the stroke cover pixels 0 to 8 from the edge instead of being
// clipped. The empty brush leaves the background of the panel as the frame painted it.
void TAboutPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(platform::ColorToQColor(kAboutBorderColor));
  pen.setWidth(kAboutBorderWidth);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const qreal inset = kAboutBorderWidth / 2.0;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
}

// ---------------------------------------------------------------------------------------------------------------

TForm_About::TForm_About(QWidget* Owner) : TForm_HelpBase(Owner, Qt::Tool) {
  setObjectName(QStringLiteral("Form_About"));
  setWindowTitle(QStringLiteral("About"));
  auto* outer = new QVBoxLayout(this);
  // Without margins the panel fills the whole client area, and its border runs along the window
  // edge.
  outer->setContentsMargins(0, 0, 0, 0);
  Panel_Main = new TAboutPanel(this);
  Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
  outer->addWidget(Panel_Main);

  auto* layout = new QVBoxLayout(Panel_Main);
  // The margins must stay larger than the 8 pixel border, or the labels would lie on top of it.
  layout->setContentsMargins(24, 20, 24, 18);
  layout->setSpacing(4);
  Label_ModuleName = new QLabel(Panel_Main);
  Label_ModuleName->setObjectName(QStringLiteral("Label_ModuleName"));
  QFont title = Label_ModuleName->font();
  title.setPointSize(16);
  title.setBold(true);
  Label_ModuleName->setFont(title);
  layout->addWidget(Label_ModuleName);
  Label_Credits = new QLabel(QStringLiteral("Copyright \u00A9 Dunmar"), Panel_Main);
  Label_Credits->setObjectName(QStringLiteral("Label_Credits"));
  layout->addWidget(Label_Credits);
  Label_Credits2 = new QLabel(QStringLiteral("Design of steerable loudspeaker columns"), Panel_Main);
  Label_Credits2->setObjectName(QStringLiteral("Label_Credits2"));
  layout->addWidget(Label_Credits2);
  layout->addSpacing(16);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  Label_Version = new QLabel(Panel_Main);
  Label_Version->setObjectName(QStringLiteral("Label_Version"));
  Label_OSInfo = new QLabel(Panel_Main);
  Label_OSInfo->setObjectName(QStringLiteral("Label_OSInfo"));
  Label_Mem = new QLabel(Panel_Main);
  Label_Mem->setObjectName(QStringLiteral("Label_Mem"));
  grid->addWidget(AboutCaptionLabel(Panel_Main, "Version :"), 0, 0);
  grid->addWidget(Label_Version, 0, 1);
  grid->addWidget(AboutCaptionLabel(Panel_Main, "OS:"), 1, 0);
  grid->addWidget(Label_OSInfo, 1, 1);
  grid->addWidget(AboutCaptionLabel(Panel_Main, "Memory:"), 2, 0);
  grid->addWidget(Label_Mem, 2, 1);
  // The value column takes the spare width, so the captions keep close to their values.
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);

  auto* bottom = new QHBoxLayout;
  Label_Link = AboutLinkLabel(Panel_Main, kMakerWebAddress, QStringLiteral("Label_Link"));
  bottom->addWidget(Label_Link);
  bottom->addStretch(1);
  Button_Esc = new QPushButton(QStringLiteral("OK"), Panel_Main);
  Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
  Button_Esc->setDefault(true);
  bottom->addWidget(Button_Esc);
  layout->addLayout(bottom);
  connect(Button_Esc, &QPushButton::clicked, this, &TForm_About::reject);

  setFixedSize(444, 298);
  // Has to come last: FormCreate writes to labels that must exist by then.
  FormCreate();
}

// Clearing first means that a repeated call leaves no old text behind a failing step. If the
// system text throws, for example, the version is shown while system and memory stay empty.
void TForm_About::FormCreate() {
  Label_OSInfo->clear();
  Label_Mem->clear();
  Label_Version->clear();
  // Each source is chosen on its own, so one can be replaced while the other two stay standard.
  const auto version = aboutTextSources.Version != nullptr ? aboutTextSources.Version : &Get_AboutVersionText;
  const auto os = aboutTextSources.OSInfo != nullptr ? aboutTextSources.OSInfo : &Get_WindowsVersionStr;
  const auto memory = aboutTextSources.Memory != nullptr ? aboutTextSources.Memory : &Get_MemoryStatusStr;
  try {
    Label_Version->setText(QString::fromStdString(version()));
    Label_OSInfo->setText(QString::fromStdString(os()));
    Label_Mem->setText(QString::fromStdString(memory()));
  } catch (const std::exception&) {
    // Whatever could be found out is shown; the box opens either way.
  }
}

void TForm_About::SetModuleName(const std::string& Text) {
  Label_ModuleName->setText(QString::fromStdString(Text.empty() ? AppTitle : Text));
}

// QDialog also calls reject for Escape and for closing the window, so these end exec() with the
// same result as the button.
void TForm_About::reject() { done(platform::mrCancel); }

void Execute_AboutForm(const std::string& ModuleName) {
  TForm_About form(platform::Get_MainWindow());
  // Set before exec(), which returns only after the box is closed; the label has no text until
  // then.
  form.SetModuleName(ModuleName);
  form.exec();
}

// ---------------------------------------------------------------------------------------------------------------

TForm_Acrobat::TForm_Acrobat(QWidget* Owner) : TForm_HelpBase(Owner) {
  setObjectName(QStringLiteral("Form_Acrobat"));
  setWindowTitle(QStringLiteral("Please note..."));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(10);
  // The hint's line break is a carriage return, as the text has always been written.
  Label_Info = new QLabel(QString::fromLatin1(kPdfReaderHintText).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
  Label_Info->setObjectName(QStringLiteral("Label_Info"));
  // The window is only 333 pixels wide and cannot be resized, so the long hint has to wrap.
  Label_Info->setWordWrap(true);
  layout->addWidget(Label_Info);
  Label_Link = AboutLinkLabel(this, kPdfReaderAddress, QStringLiteral("Label_Link"));
  layout->addWidget(Label_Link);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Close->setObjectName(QStringLiteral("Button_Close"));
  buttons->addWidget(Button_Close);
  layout->addLayout(buttons);
  connect(Button_Close, &QPushButton::clicked, this, &TForm_Acrobat::reject);
  setFixedSize(333, 215);
}

// Gives the Close button, Escape and closing the window one common result.
void TForm_Acrobat::reject() { done(platform::mrCancel); }

void Show_PdfReaderHint() {
  TForm_Acrobat form(platform::Get_MainWindow());
  form.exec();
}

#pragma once

// Two small modal forms: the about box TForm_About (program name, version, system and memory, the maker's
// credits and web link), opened by the project filer's About command, and the hint form TForm_Acrobat, shown
// when the PDF manual cannot be opened because no PDF reader is installed.  Links open with
// QDesktopServices::openUrl and constant addresses.

#include <QFrame>

#include <string>

#include "W_HelpForm.h"
#include "W_Utils.h"

class QLabel;
class QPushButton;

// The address of the maker's web site (the about box's link) and of the PDF reader's download page.
inline constexpr char kMakerWebAddress[] = "https://www.dunmar.example/";
inline constexpr char kPdfReaderAddress[] = "https://get.adobe.com/reader/";
// The colour of the about box's inner border.
inline constexpr TColor kAboutBorderColor = 0x10C2EF;

// The texts the about box shows for version, system and memory; each may throw.  Tests replace them to see
// what one failing step leaves.
struct AboutBoxTextSources {
  std::string (*Version)() = nullptr;
  std::string (*OSInfo)() = nullptr;
  std::string (*Memory)() = nullptr;
};
// The build's version "x.y.z bN", "unknown" when the program has none.
std::string Get_AboutVersionText();
// Replaces the sources; a null member uses the standard text.
void Set_AboutBoxTextSources(const AboutBoxTextSources& Sources);

// A panel with a flat, rounded inner border of 8 pixels in the border colour.
class TAboutPanel : public QFrame {
 public:
  explicit TAboutPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The about box: caption "About", a tool window with a 444 x 298 client area, centred on the main form.
class TForm_About : public TForm_HelpBase {
 public:
  // Runs FormCreate.
  explicit TForm_About(QWidget* Owner);

  TAboutPanel* Panel_Main = nullptr;
  QLabel* Label_ModuleName = nullptr;
  QLabel* Label_Credits = nullptr;
  QLabel* Label_Credits2 = nullptr;
  QLabel* Label_Link = nullptr;
  QLabel* Label_Version = nullptr;
  QLabel* Label_OSInfo = nullptr;
  QLabel* Label_Mem = nullptr;
  QPushButton* Button_Esc = nullptr;

  // Fills version, system and memory in that order; an error in one step leaves the labels filled so far.
  void FormCreate();
  // Text in the module-name label; the program's name (AppTitle) for an empty text.
  void SetModuleName(const std::string& Text);
  // OK, Escape and closing the window: modal result Cancel.
  void reject() override;
};

// Shows the about box for ModuleName modally, owned by the main form.
void Execute_AboutForm(const std::string& ModuleName);

// The PDF-reader hint: caption "Please note...", client 333 x 215, the hint text, the reader's download link and
// "Close" (modal result Cancel).
class TForm_Acrobat : public TForm_HelpBase {
 public:
  explicit TForm_Acrobat(QWidget* Owner);

  QLabel* Label_Info = nullptr;
  QLabel* Label_Link = nullptr;
  QPushButton* Button_Close = nullptr;

  void reject() override;
};

// Shows the PDF-reader hint modally, owned by the main form.
void Show_PdfReaderHint();

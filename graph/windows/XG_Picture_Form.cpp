/*
 * Keeps a private copy of a graph in a window, lays it out at a chosen size and exports it to the
 * clipboard, a file or the printer. Assign_Graph copies the source into the graph of its kind and
 * makes that FActiveGraph; Layout_Graph then turns the style's size into pixels, and the export
 * commands render FActiveGraph. FStyle->FPic is the state shared by it all: Style_ToControls
 * writes it to the controls, OnSettings reads it back, and FIsInternal stops the first from
 * triggering the second. Copy_PictureToClipboard and the two Save_ functions need just a style and
 * a graph, so they also work without the window.
 */
#include "XG_Picture_Form.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "BmpWriter.h"
#include "ClipFormats.h"
#include "FileDialogs.h"
#include "Form_PicturePrint.h"
#include "GraphActions.h"
#include "MTNEdit.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "SaveFileAtomic.h"
#include "SystemPalette.h"
#include "W_Files.h"
#include "W_IniFiles.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"
#include "XG_Curves_Legends.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_Server.h"
#include "XG_Graph_Settings.h"
#include "XG_StyleAssign_Forms.h"
#include "XG_StyleManager_Form.h"
#include "XG_StylePages.h"

namespace xg_picture_form {

using D = TGraphDoExtPaintTypes;
using C = TGraphCtrlExtPaintTypes;

inline constexpr int32_t kPictureHelpContext = 1280;
inline constexpr TColor kPictureScrollBoxColor = 12630949;
// Passed to the image writer for "jpg" alone, on Qt's scale of 0 to 100; the PNG and BMP paths do
// not use it.
inline constexpr int32_t kPictureJpegQuality = 50;
inline constexpr char kPictureIniSectionGraphs[] = "Graphs";
inline constexpr char kPictureIniKeySaveFormat[] = "CopyPicSavePicFormat";
// Indexed by the TSavePicFormatTypes value, which is also the file dialog's filter index minus 1.
// The order here, in the enum and in kPictureSaveFilter must therefore stay the same.
inline constexpr const char* kPictureSaveExt[] = {"wmf", "emf", "png", "jpg", "bmp"};
// Rows of List_PixelFormat. The row number is cast straight to BitmapPixelFormat, so the order
// matters and the nine entries match the range 0 to 8 of ClampPicturePixelFormat.
inline constexpr const char* kPixelFormatNames[] = {"Device", "1 bit",  "4 bit",  "8 bit", "15 bit",
                                                    "16 bit", "24 bit", "32 bit", "b/w"};
// Rows of List_CopyFormat, cast to TCopyPicFormatTypes in OnSettings with a clamp to 0..3. A new
// entry needs a new enum value at the same position and a wider clamp.
inline constexpr const char* kCopyFormatNames[] = {"WMF - Vector, Windows Metafile", "PNG - Bitmap compressed",
                                                   "JPG - Bitmap compressed", "BMP - Bitmap"};

// A QPointer turns null by itself when the window is destroyed, for instance along with its
// parent. PictureWindow then returns null and Create_PictureWindow builds a new window instead of
// using a dead one.
QPointer<TForm_Picture>& Instance() {
  static QPointer<TForm_Picture> instance;
  return instance;
}

// TColor keeps red in the lowest byte, then green, then blue. The scroll box colour 12630949 is
// 192 * 65536 + 187 * 256 + 165, which gives red 165, green 187 and blue 192.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The format must take two int values, width first. The text is cut at 159 characters by the
// buffer.
std::string FormatSize(const char* aFmt, int32_t w, int32_t h) {
  char buf[160];
  std::snprintf(buf, sizeof buf, aFmt, static_cast<int>(w), static_cast<int>(h));
  return buf;
}

// The BMP bit count of a pixel-format index: the screen's depth for "Device", 16 for 15 and 16 bit, 1 for b/w.
int BmpBitsOfFormat(int32_t aIndex) {
  switch (aIndex) {
    case 1:
    case 8:
      return 1;
    case 2:
      return 4;
    case 3:
      return 8;
    case 4:
    case 5:
      return 16;
    case 6:
      return 24;
    case 7:
      return 32;
    default: {
      // Index 0 and values outside 1..8 end here. A screen depth of 8 gives 16, 24 gives 24 and 30
      // gives 32; without a screen the result is 32.
      const QScreen* screen = QGuiApplication::primaryScreen();
      const int depth = screen != nullptr ? screen->depth() : 32;
      return depth <= 16 ? 16 : (depth <= 24 ? 24 : 32);
    }
  }
}

// The bitmap of the graph by the style's pixel format; b/w maps every pixel with Get_NearestBlackWhite.
QImage Render_Bitmap(const TGraphStyle_Picture& aStyle, TWGraph_Base& aGraph, TGraphCtrlExtPaintSet aCtrl) {
  const int32_t index = ClampPicturePixelFormat(static_cast<int32_t>(aStyle.FPic.Bmp_PixelFormat));
  QImage bmp;
  // The b/w format is not asked of the graph: it draws in 32 bits first and the pixels are reduced
  // afterwards. The loop reads the scan lines as QRgb, so the request for Bits32 must stay.
  if (index == 8) {
    aGraph.Picture_Bitmap(bmp, BitmapPixelFormat::Bits32, aStyle.FPic.DoItems, aCtrl);
    QImage mono(bmp.size(), QImage::Format_Mono);
    // On a mono image setPixel takes an index into this table, not a colour. Index 0 is black and
    // 1 is white, which the 0 or 1 written in the loop relies on.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < bmp.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(bmp.constScanLine(y));
      for (int x = 0; x < bmp.width(); ++x) {
        const QRgb c = line[x];
        // QRgb has red in the higher byte and TColor in the lowest, so the channels are put
        // together anew before Get_NearestBlackWhite sees them.
        const TColor t = static_cast<TColor>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
        mono.setPixel(x, y, Get_NearestBlackWhite(t) == 0 ? 0 : 1);
      }
    }
    return mono;
  }
  aGraph.Picture_Bitmap(bmp, static_cast<BitmapPixelFormat>(index), aStyle.FPic.DoItems, aCtrl);
  return bmp;
}

// Encodes in memory, so a failed encoding throws with the writer's message before the clipboard or
// a file is involved.
QByteArray Encode_Image(const QImage& aImage, const char* aFormat) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, aFormat);
  if (std::string(aFormat) == "jpg") {
    writer.setQuality(kPictureJpegQuality);
    writer.setOptimizedWrite(true);
  }
  if (!writer.write(aImage)) throw std::runtime_error(writer.errorString().toStdString());
  return bytes;
}

// The bit count comes from the format index, not from the image: index 4 (15 bit) is written with
// 16 bits, and index 8 with 1 bit, which fits the mono image of Render_Bitmap.
QByteArray Encode_Bmp(const QImage& aImage, int32_t aPixelFormat) {
  const std::vector<uint8_t> b = platform::EncodeBmp(aImage, BmpBitsOfFormat(aPixelFormat));
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// The picture's raster size before anything is drawn: the active graph's control, taller by the legend strip.
TWHRec RasterSizeOf(TWGraph_Base& aGraph, const TGraphStyle_Picture& aStyle) {
  // A curve graph of 601 x 401 pixels with a legend strip 60 pixels high gives 601 x 461. The
  // strip counts only when the style draws legends and Measure finds something to draw; for other
  // kinds of graph the cast yields null and the control's size stands.
  TWHRec size{aGraph.width(), aGraph.height()};
  auto* curves = dynamic_cast<TWGraph_Curves*>(&aGraph);
  if (curves != nullptr && aStyle.FPic.DoItems.Contains(D::dxp_DrawLegends)) {
    TRect r;
    int32_t lh = 0;
    int32_t cols = 0;
    if (TDrawLegendsControl::Measure(*curves, r, lh, cols)) size.H += r.Bottom - r.Top;
  }
  return size;
}

// The throwing counterpart of TForm_Picture::Check_RasterSize. The copy and save functions call it
// themselves because they can run without the window and its check.
void Require_RasterSize(TWGraph_Base& aGraph, const TGraphStyle_Picture& aStyle) {
  const TWHRec s = RasterSizeOf(aGraph, aStyle);
  if (!PictureRasterSizeOk(s.W, s.H)) throw std::runtime_error(FormatSize(kPictureTooLarge, s.W, s.H));
}

void Write_Bytes(const std::string& aFileName, const QByteArray& aBytes) {
  // A short write is reported by throwing out of the callback. An empty array skips fwrite and
  // counts as written.
  platform::SaveFileAtomic(aFileName, [&](std::FILE* f) {
    if (!aBytes.isEmpty() &&
        std::fwrite(aBytes.constData(), 1, static_cast<size_t>(aBytes.size()), f) != static_cast<size_t>(aBytes.size()))
      throw std::runtime_error("write failed");
  });
}

// X converted between margin units without rounding (the size edits show 3 decimals).
double Convert_MarginUnitExact(TMarginUnitTypes aFrom, TMarginUnitTypes aTo, double aX) {
  // Equal units return the value untouched, so repeated calls cause no drift. Otherwise the path
  // goes through inches: at 96 pixels per inch, 96 pixels are 1 inch and so 25.4 mm. A unit other
  // than millimetre or inch is taken as pixels.
  if (aFrom == aTo) return aX;
  const double ppi = Get_ScreenPixelsPerInch();
  const double inches = aFrom == mu_Millimeter ? aX / 25.4 : (aFrom == mu_Inch ? aX : aX / ppi);
  return aTo == mu_Millimeter ? inches * 25.4 : (aTo == mu_Inch ? inches : inches * ppi);
}

// Finds an action by its dynamic type and returns the first match, or null. The caller gets a
// plain pointer and must not delete it.
template <class A>
A* PicFindAction(platform::ActionDispatcher& d) {
  for (const auto& a : d.actions()) {
    if (auto* found = dynamic_cast<A*>(a.get())) return found;
  }
  return nullptr;
}

// A proxy of the shared graph action A; aNoKey drops the key text (the submenus' item commands).
template <class A>
QAction* PicProxy(platform::ActionDispatcher& d, QMenu& menu, int tag = 0, bool aNoKey = false) {
  A* a = PicFindAction<A>(d);
  // An action the dispatcher does not hold leaves the menu without that entry. Callers that go on
  // to use the result must test it, as PicFill_ItemMenu does for the edit command.
  if (a == nullptr) return nullptr;
  QAction* p = d.addProxy(menu, *a, tag);
  if (aNoKey) p->setText(a->caption());
  return p;
}

// The submenu of one kind of graph items.
void PicFill_ItemMenu(platform::ActionDispatcher& d, QMenu& menu, int tag, bool annots) {
  if (annots) {
    PicProxy<TWActionNewAnnot>(d, menu, tag);
  } else {
    PicProxy<TWActionNewMarker>(d, menu, tag);
  }
  menu.addSeparator();
  // Markers and annotations share one edit action. The annotation wording is set on the proxy in
  // this menu alone, so the marker submenu keeps the action's own text.
  if (QAction* edit = PicProxy<TWActionEditMarker>(d, menu, tag); edit != nullptr && annots) {
    edit->setText(QStringLiteral("&Edit annotation..."));
    edit->setToolTip(QStringLiteral("Edit annotation"));
    edit->setStatusTip(QStringLiteral("Edit annotation"));
  }
  menu.addSeparator();
  PicProxy<TWActionCopy>(d, menu, tag, true);
  PicProxy<TWActionCut>(d, menu, tag, true);
  PicProxy<TWActionDuplicate>(d, menu, tag, true);
  PicProxy<TWActionDelete>(d, menu, tag, true);
  PicProxy<TWActionSelectAll>(d, menu, tag, true);
  PicProxy<TWActionShowHide>(d, menu, tag, true);
}

}  // namespace xg_picture_form

using xg_picture_form::Convert_MarginUnitExact;

// ---------------------------------------------------------------------------------------------------------------
// Plain functions

bool PictureRasterSizeOk(int32_t aWidth, int32_t aHeight) {
  // Both ends are inclusive and both sides must pass. A zero or negative side, such as an unset
  // size gives, is refused as well as one that is too large.
  return aWidth >= 1 && aHeight >= 1 && aWidth <= kPictureMaxRasterSide && aHeight <= kPictureMaxRasterSide;
}

// At 96 pixels per inch, 480 pixels are 127 mm, 5 inches or 480 pixels, depending on the unit. A
// unit outside the three gives 0.
double PicturePixelsToUnit(TMarginUnitTypes aUnit, int32_t aPixels) {
  const double ppi = Get_ScreenPixelsPerInch();
  switch (aUnit) {
    case mu_Millimeter:
      return aPixels * 25.4 / ppi;
    case mu_Inch:
      return aPixels / ppi;
    case mu_Pixel:
      return aPixels;
    default:
      return 0.0;
  }
}

// With a screen 1920 pixels wide, a drag to 25000 stops at 19200 and one to 3 at 10. The inner max
// keeps the upper bound from falling below 10, because std::clamp requires its bounds in order.
int32_t ClampPictureDragSide(int32_t aSide, int32_t aScreenSide) {
  return std::clamp(aSide, 10, std::max(10, 10 * aScreenSide));
}

int32_t ClampPicturePixelFormat(int32_t aValue) { return std::clamp(aValue, 0, 8); }
int32_t ClampSavePicFormat(int32_t aValue) { return std::clamp(aValue, 0, 4); }

// ---------------------------------------------------------------------------------------------------------------
// Legend strip

TDrawLegendsControl::TDrawLegendsControl(TWGraph_Curves* aGraph, TWGListbox* aLegendList)
    : QWidget(nullptr), FGraph(aGraph), FLegendList(aLegendList) {
  // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

// Takes over the result of Measure for the next paint. It does not repaint; Layout_LegendStrip
// calls update afterwards. At least one column is kept even if the measuring gave none.
void TDrawLegendsControl::Assign_DrawProperties(const TRect& aDrawRect, int32_t aLegendHeight, int32_t aNumColumns) {
  FDrawRect = aDrawRect;
  FLegendHeight = aLegendHeight;
  FNumColumns = std::max(1, aNumColumns);
}

// Reports through its result whether there is a strip to draw. The callers here use the three
// outputs only when it is true.
bool TDrawLegendsControl::Measure(TWGraph_Curves& aGraph, TRect& aRect, int32_t& aLegendHeight, int32_t& aNumColumns) {
  return aGraph.DrawLegendsMeasure(aRect, aLegendHeight, aNumColumns);
}

void TDrawLegendsControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Font, text colour and background are the legend list's (the graph styles the list like its legends).
  const QPalette pal = FLegendList != nullptr ? FLegendList->palette() : palette();
  // The fill comes before the early return, so the strip shows a plain background rather than
  // stale pixels when there is no legend to draw.
  painter.fillRect(rect(), pal.color(QPalette::Base));
  if (FGraph == nullptr || FLegendList == nullptr || !FGraph->isVisible() || !FGraph->HasLegends(true)) return;
  platform::QtCanvas canvas(painter);
  platform::FontSpec font;
  const QFont& f = FLegendList->font();
  font.face = f.family().toStdString();
  // QFont reports a point size of -1 when the font was set in pixels; the default graph font size
  // is used then.
  font.size = f.pointSize() > 0 ? f.pointSize() : DefaultGraphFontSize;
  font.bold = f.bold();
  font.italic = f.italic();
  font.color = platform::QColorToColor(pal.color(QPalette::Text));
  canvas.setFont(font);
  canvas.setPenColor(font.color);
  canvas.setBrushColor(platform::QColorToColor(pal.color(QPalette::Base)));
  canvas.setBrushStyle(platform::BrushStyle::Solid);
  FGraph->DrawLegends(canvas, FDrawRect, FNumColumns, FLegendHeight);
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

TActions_Picture::TActions_Picture(TForm_Picture& aForm) : QObject(&aForm) {
  // Makes an action that belongs to the form. Adding it to the form is what makes its shortcut
  // work while no menu is open, and the window context limits the key to this window.
  const auto make = [&](const char* aCaption, const char* aHint, const QKeySequence& aKey, auto aRun) {
    auto* a = new QAction(QString::fromUtf8(aCaption), &aForm);
    a->setToolTip(QString::fromUtf8(aHint));
    a->setShortcut(aKey);
    a->setShortcutContext(Qt::WindowShortcut);
    aForm.addAction(a);
    connect(a, &QAction::triggered, &aForm, aRun);
    return a;
  };
  Action_CopyPic = make("&Copy pic", "Copy picture to clipboard", QKeySequence(QStringLiteral("Ctrl+Shift+C")),
                        [&aForm] { aForm.Execute_CopyPicture(); });
  Action_SavePic =
      make("&Save...", "", QKeySequence(QStringLiteral("Ctrl+Shift+S")), [&aForm] { aForm.Execute_SavePicture(); });
  Action_PrintPic = make("&Print...", "Print picture", QKeySequence(QStringLiteral("Ctrl+Shift+P")),
                         [&aForm] { aForm.Execute_PrintPicture(); });
  Action_SwapControls =
      make("&Swap controls", "Size and settings", QKeySequence(), [&aForm] { aForm.Execute_SwapControls(); });
  Action_Styles_Picture =
      make("&Styles...", "Get settings from styles", QKeySequence(), [&aForm] { aForm.Execute_Styles(); });
  Action_FormClose = make("Close", "", QKeySequence(), [&aForm] { aForm.close(); });
  Action_Help = make("Help", "", QKeySequence(), [&aForm] { aForm.ShowHelp(); });
  // Without a style manager there are no styles to pick from, so the command is hidden here and
  // the constructor of the form hides Group_Styles in the same way.
  Action_Styles_Picture->setVisible(GlobalStyleManager() != nullptr);
  PopupMenu_Main = new QMenu(&aForm);
  PopupMenu_Main->addAction(Action_Styles_Picture);
  PopupMenu_Main->addSeparator();
  PopupMenu_Main->addActions({Action_CopyPic, Action_SavePic, Action_PrintPic});
  PopupMenu_Main->addSeparator();
  PopupMenu_Main->addActions({Action_SwapControls, Action_Help, Action_FormClose});

  using namespace xg_picture_form;
  // The two graph menus are filled with proxies of the shared graph actions held by this
  // dispatcher, so the actions must be added before the first PicProxy call. The main menu uses
  // the form's own actions and does not need it.
  FDispatcher = std::make_unique<platform::ActionDispatcher>(&aForm);
  Add_GraphActions(*FDispatcher);
  platform::ActionDispatcher& d = *FDispatcher;
  // Appends the export commands and the window commands to both graph menus. These are the same
  // QAction objects as in the main menu, so a change to one shows in all three.
  const auto tail = [&](QMenu& m) {
    m.addSeparator();
    m.addActions({Action_CopyPic, Action_SavePic, Action_PrintPic});
    m.addSeparator();
    m.addActions({Action_Help, Action_FormClose});
  };
  PopupMenu_Curves = new QMenu(&aForm);
  QMenu& c = *PopupMenu_Curves;
  PicProxy<TWActionCut>(d, c);
  PicProxy<TWActionCopy>(d, c);
  PicProxy<TWActionDuplicate>(d, c);
  PicProxy<TWActionPaste>(d, c);
  PicProxy<TWActionDelete>(d, c);
  PicProxy<TWActionSelectAll>(d, c);
  PicProxy<TWActionDeselect>(d, c);
  c.addSeparator();
  PicProxy<TWActionColors>(d, c);
  PicProxy<TWActionShowHide>(d, c);
  PicProxy<TWActionScale>(d, c);
  PicProxy<TWActionLegends>(d, c);
  PicProxy<TWActionLayout>(d, c);
  PicProxy<TWActionStyle>(d, c);
  PicProxy<TWActionSwapAxis>(d, c);
  c.addSeparator();
  PicProxy<TWActionProperties>(d, c);
  tail(c);
  PopupMenu_Graph = new QMenu(&aForm);
  QMenu& g = *PopupMenu_Graph;
  PicProxy<TWActionRange>(d, g);
  PicProxy<TWActionLayout>(d, g);
  PicProxy<TWActionStyle>(d, g);
  g.addSeparator();
  PicProxy<TWActionProcWin>(d, g);
  PicProxy<TWActionLegends>(d, g);
  PicProxy<TWActionCopy>(d, g);
  PicProxy<TWActionPaste>(d, g, kTagPasteHere);
  PicProxy<TWActionProperties>(d, g);
  g.addSeparator();
  // The two submenus hold the same commands and differ by the tag passed with each proxy, which is
  // what tells markers from annotations.
  PicFill_ItemMenu(d, *g.addMenu(QStringLiteral("Marker")), kTagMarkers, false);
  PicFill_ItemMenu(d, *g.addMenu(QStringLiteral("Annotations")), kTagAnnots, true);
  tail(g);
}

TActions_Picture::~TActions_Picture() = default;

// ---------------------------------------------------------------------------------------------------------------
// The form

TForm_Picture::TForm_Picture(QWidget* aOwner) : TForm_HelpBase(aOwner, Qt::Window) {
  using namespace xg_picture_form;
  setWindowTitle(QStringLiteral("Export as picture"));
  SetHelpContext(kPictureHelpContext);
  // A default style exists before anything else is set up, because the controls, the layout and
  // Load_PictureStyle work on FStyle without a null test. It also remains in use when no stored
  // style can be found.
  FStyle = std::make_unique<TGraphStyle_Picture>("Default");
  FStyle->Init_Base();
  FRecentFolder = Get_DocumentsFolder();

  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  Panel_Controls = new QWidget(this);
  Panel_Controls->setFixedWidth(280);
  auto* panel = new QVBoxLayout(Panel_Controls);

  Group_Styles = new QGroupBox(QStringLiteral("Export as Picture styles"), Panel_Controls);
  auto* stylesLayout = new QHBoxLayout(Group_Styles);
  Button_Styles = new QPushButton(QStringLiteral("&Style..."), Group_Styles);
  Label_Stylename = new QLabel(Group_Styles);
  QFont bold = Label_Stylename->font();
  bold.setBold(true);
  Label_Stylename->setFont(bold);
  stylesLayout->addWidget(Button_Styles);
  stylesLayout->addWidget(Label_Stylename, 1);
  panel->addWidget(Group_Styles);

  auto* sizeGroup = new QGroupBox(Panel_Controls);
  auto* sizeLayout = new QGridLayout(sizeGroup);
  const auto makeSize = [&](const char* aCaption, int32_t aRow) {
    auto* edit = new TMTNEdit(sizeGroup);
    edit->SetAA_Decimals(3);
    auto* label = new QLabel(QString::fromUtf8(aCaption), sizeGroup);
    edit->SetAA_CaptionLabel(label);
    sizeLayout->addWidget(label, aRow, 0);
    sizeLayout->addWidget(edit, aRow, 1);
    // Both edits share their handlers, which tell width from height by comparing the sender with
    // NEd_GraphWidth.
    edit->SetAA_OnReturnPressed([this](TObject* s) { NEd_GraphSize_OnReturnPressed(s); });
    edit->SetAA_OnSpinValue([this](TObject* s, double v) { NEd_GraphSize_OnSpinValue(s, v); });
    return edit;
  };
  NEd_GraphWidth = makeSize("&Width", 0);
  NEd_GraphHeight = makeSize("&Height", 1);
  Label_Units = new QLabel(sizeGroup);
  sizeLayout->addWidget(Label_Units, 2, 0, 1, 2);
  Radio_SizingMode =
      new RadioGroup(QString(), {QStringLiteral("Graph area"), QStringLiteral("Outer frame")}, 2, sizeGroup);
  Radio_SizingMode->OnClick = [this] { OnSettings(); };
  sizeLayout->addWidget(Radio_SizingMode, 3, 0, 1, 2);
  panel->addWidget(sizeGroup);

  auto* includeGroup = new QGroupBox(QStringLiteral("&Include in export"), Panel_Controls);
  auto* includeLayout = new QVBoxLayout(includeGroup);
  const auto makeCheck = [&](const char* aCaption, const char* aHint) {
    auto* box = new QCheckBox(QString::fromUtf8(aCaption), includeGroup);
    box->setToolTip(QString::fromUtf8(aHint));
    includeLayout->addWidget(box);
    // The signal clicked comes from the user only: setChecked in Style_ToControls does not emit
    // it.
    connect(box, &QCheckBox::clicked, this, [this] { OnSettings(); });
    return box;
  };
  Check_DrawLegends = makeCheck("Legends", "Render curve legends as part of the picture");
  Check_CurveNames = makeCheck("Formula names", "Show curve names used for formula-calculation");
  Check_OnlyLegends = makeCheck("Only text", "Show only legend text - no curve names, no hints");
  Check_ProcWin = makeCheck("Process window", "Outline of process window visible on copy");
  Check_ShowHeader = makeCheck("Header", "Show header");
  panel->addWidget(includeGroup);

  auto* formatGroup = new QGroupBox(QStringLiteral("&Format for copy to clipboard"), Panel_Controls);
  auto* formatLayout = new QVBoxLayout(formatGroup);
  List_CopyFormat = new QListWidget(formatGroup);
  for (const char* s : kCopyFormatNames) List_CopyFormat->addItem(QString::fromUtf8(s));
  List_PixelFormat = new QListWidget(formatGroup);
  for (const char* s : kPixelFormatNames) List_PixelFormat->addItem(QString::fromUtf8(s));
  // Room for all 4 copy formats and for 5 of the 9 pixel formats, plus 6 pixels for the frame; the
  // rest of the second list is reached by scrolling.
  List_CopyFormat->setFixedHeight(4 * List_CopyFormat->sizeHintForRow(0) + 6);
  List_PixelFormat->setFixedHeight(5 * List_PixelFormat->sizeHintForRow(0) + 6);
  // Unlike clicked, this signal also fires when Style_ToControls sets the current row. OnSettings
  // would then read half-updated controls if FIsInternal did not stop it.
  connect(List_CopyFormat, &QListWidget::itemSelectionChanged, this, [this] { OnSettings(); });
  connect(List_PixelFormat, &QListWidget::itemSelectionChanged, this, [this] { OnSettings(); });
  formatLayout->addWidget(List_CopyFormat);
  formatLayout->addWidget(List_PixelFormat);
  panel->addWidget(formatGroup);

  auto* exportGroup = new QGroupBox(QStringLiteral("Export the picture"), Panel_Controls);
  auto* exportLayout = new QHBoxLayout(exportGroup);
  Button_CopyPic = new QPushButton(exportGroup);
  Button_SavePic = new QPushButton(exportGroup);
  Button_PrintPic = new QPushButton(exportGroup);
  for (QPushButton* b : {Button_CopyPic, Button_SavePic, Button_PrintPic}) exportLayout->addWidget(b);
  panel->addWidget(exportGroup);

  FListBox_Legends = new TWGListbox(Panel_Controls);
  panel->addWidget(FListBox_Legends, 1);

  ScrollBox = new QScrollArea(this);
  // The contents keep the size Layout_LegendStrip gives them, so a picture larger than the view
  // gets scroll bars instead of being squeezed.
  ScrollBox->setWidgetResizable(false);
  ScrollBox->setAcceptDrops(true);
  ScrollContents = new QWidget;
  QPalette pal = ScrollContents->palette();
  pal.setColor(QPalette::Window, xg_picture_form::QColorOf(kPictureScrollBoxColor));
  ScrollContents->setPalette(pal);
  ScrollContents->setAutoFillBackground(true);
  ScrollContents->resize(400, 300);
  ScrollBox->setWidget(ScrollContents);
  ScrollBox->setPalette(pal);
  top->addWidget(Panel_Controls);
  top->addWidget(ScrollBox, 1);
  setAcceptDrops(true);

  FActions = std::make_unique<TActions_Picture>(*this);
  // The base constructor made the actions object a child of the form. Dropping that parent leaves
  // the unique_ptr as its one owner.
  FActions->setParent(nullptr);
  // Text and tool tip are copied once, here. A later change to the action does not reach the
  // button, but a click still runs the action.
  const auto bind = [](QPushButton* b, QAction* a) {
    b->setText(a->text());
    b->setToolTip(a->toolTip());
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
  };
  bind(Button_CopyPic, FActions->Action_CopyPic);
  bind(Button_SavePic, FActions->Action_SavePic);
  bind(Button_PrintPic, FActions->Action_PrintPic);
  connect(Button_Styles, &QPushButton::clicked, this, [this] { Execute_Styles(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { FActions->PopupMenu_Main->popup(mapToGlobal(p)); });
  Group_Styles->setVisible(GlobalStyleManager() != nullptr);

  FListBox_Legends->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FListBox_Legends, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    FActions->Dispatcher().popup(*FActions->PopupMenu_Curves, FListBox_Legends->mapToGlobal(p));
  });
  auto curves = std::make_unique<TWGraph_Curves>();
  FGraph_Curves = curves.release();
  FGraph_Contour = new TWGraph_Contour();
  Setup_Graph(*FGraph_Curves);
  Setup_Graph(*FGraph_Contour);
  // The strip hangs below the graph and depends on its size, so it is measured again after a graph
  // update.
  FGraph_Curves->FOnUpdateGraph = [this](TObject*) { Layout_LegendStrip(); };
  FGraph_Curves->SetLegendListbox(FListBox_Legends);
  FGraph_Curves->FOnCurveLegendChanged = [this](TObject*) {
    Fill_LegendList();
    Layout_LegendStrip();
  };
  // Created without a parent and then put into ScrollContents, next to the graph, so that both
  // scroll together.
  FDrawLegends = new TDrawLegendsControl(FGraph_Curves, FListBox_Legends);
  FDrawLegends->setParent(ScrollContents);
  FDrawLegends->hide();
  FActiveGraph = FGraph_Curves;

  int32_t saveFormat = static_cast<int32_t>(FSavePicFormatType);
  std::string stylename = FStyle->FStylename;
  Read_PictureFormSettings(FControlsRightSide, saveFormat, stylename, FRecentFolder);
  // The shared reader knows the four copy formats only; the save format has five.
  try {
    if (auto ini = Create_UserIniFile())
      saveFormat = ini->ReadInteger(kPictureIniSectionGraphs, kPictureIniKeySaveFormat, saveFormat);
  } catch (const std::exception&) {
  }
  // A stored value outside 0..4 falls back to WMF, whereas ClampSavePicFormat would move it to the
  // nearest end. If the ini file cannot be read, the value of the shared reader stays.
  FSavePicFormatType = static_cast<TSavePicFormatTypes>(
      saveFormat >= 0 && saveFormat <= 4 ? saveFormat : static_cast<int32_t>(TSavePicFormatTypes::spf_WMF));
  // Follows the reading of the settings because the stored style name comes from there, and
  // precedes Style_ToControls so that the controls start with the loaded style.
  Load_PictureStyle(stylename);
  Place_ControlPanel();
  Register_StyleHolder(StyleHolderKind::PictureWindow, this);
  Style_ToControls();
  resize(1000, 700);
}

TForm_Picture::~TForm_Picture() {
  // Undoes the registration of the constructor first, so the style manager no longer holds this
  // window while it is taken apart. The settings are written next, while FStyle still exists.
  Unregister_StyleHolder(this);
  Write_PictureFormSettings(FControlsRightSide, static_cast<int32_t>(FSavePicFormatType), FStyle->FStylename,
                            FRecentFolder);
  // The legend strip paints from the curve graph: it goes first.
  delete FDrawLegends;
  FDrawLegends = nullptr;
  // The graphs are children of ScrollContents. Deleting them here takes them out of it, so Qt does
  // not delete them again, and it happens while the legend list and the menus they refer to still
  // exist.
  FGraph_Other.reset();
  delete FGraph_Contour;
  delete FGraph_Curves;
}

// Gives a graph the same set-up whether it is one of the two permanent graphs or an FGraph_Other
// made later. Without the callbacks a graph would neither update the controls nor find its header
// text. It starts hidden; Assign_Graph shows the chosen one.
void TForm_Picture::Setup_Graph(TWGraph_Base& aGraph) {
  aGraph.setParent(ScrollContents);
  aGraph.move(0, 0);
  aGraph.hide();
  aGraph.SetColor(clWhite);
  aGraph.SetThemePortType(TGraphThemePortTypes::gtp_Copy);
  aGraph.setAcceptDrops(true);
  aGraph.FOnLayoutChanged = [this](TObject*) {
    Style_ToControls();
    Update_LegendVisibility();
    Layout_LegendStrip();
  };
  aGraph.FOnGraphCaptionSet = [this](TObject*, const std::string& s) { Graph_CaptionSet(s); };
  aGraph.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&aGraph, &QWidget::customContextMenuRequested, this, [this, g = &aGraph](const QPoint& p) {
    FActions->Dispatcher().popup(*FActions->PopupMenu_Graph, g->mapToGlobal(p));
  });
  // The header text lives in FHeaderStr, not in the graph: Graph_CaptionSet stores it and the
  // graph asks for it here.
  aGraph.FOnGraphCaptionGet = [this](TObject*, std::string& s) { s = FHeaderStr; };
}

void TForm_Picture::Graph_CaptionSet(const std::string& aText) {
  std::string t = aText;
  // The parameter is unsigned char because isspace is undefined for negative values, which the
  // bytes of non-English UTF-8 text can be. "  Dose 1 " becomes "Dose 1", and a text of blanks
  // becomes empty.
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
  t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
  FHeaderStr = t;
  char buf[1024];
  std::snprintf(buf, sizeof buf, kPictureCaptionFmt, FHeaderStr.c_str());
  setWindowTitle(QString::fromUtf8(buf));
}

// Empties and hides the graphs but deletes none, so FActiveGraph stays a valid pointer. The caller
// chooses the active graph afterwards.
void TForm_Picture::Clear_Graphs() {
  for (TWGraph_Base* g :
       {static_cast<TWGraph_Base*>(FGraph_Curves), static_cast<TWGraph_Base*>(FGraph_Contour), FGraph_Other.get()}) {
    if (g == nullptr) continue;
    g->Clear_Data();
    g->Clear();
    g->hide();
  }
  FDrawLegends->hide();
  FDrawLegends->setParent(ScrollContents);
  FListBox_Legends->Set_Curves({});
}

void TForm_Picture::Fill_LegendList() { FGraph_Curves->UpdateLegendListbox(); }

void TForm_Picture::Assign_Graph(TWGraph_Base* aGraph) {
  using namespace xg_picture_form;
  // A graph of this window is refused as source, because Clear_Graphs would wipe it before it
  // could be copied.
  if (aGraph != nullptr &&
      (aGraph == FGraph_Curves || aGraph == FGraph_Contour || (FGraph_Other && aGraph == FGraph_Other.get())))
    return;
  Clear_Graphs();
  // Null means an empty window. The curve graph becomes active even then, since the layout and
  // export code uses FActiveGraph without testing for null.
  if (aGraph == nullptr) {
    FActiveGraph = FGraph_Curves;
    FActiveGraph->SetGraphCaption("");
    Graph_CaptionSet("");
    Setup_GraphSizing();
    Style_ToControls();
    return;
  }
  if (aGraph->IsContour()) {
    FActiveGraph = FGraph_Contour;
  } else if (aGraph->IsCurveGraph()) {
    FActiveGraph = FGraph_Curves;
  } else {
    // Another kind (the balloon graph): an empty graph of the source's own class.
    FGraph_Other = aGraph->Create_TrialGraph();
    Setup_Graph(*FGraph_Other);
    FActiveGraph = FGraph_Other.get();
  }
  FActiveGraph->SetGraphCaption(aGraph->GraphCaption());
  // Only a style without a width takes the size of the source: 640 pixels at 96 pixels per inch
  // become 169.333 mm. Otherwise the picture is laid out at the style's size, whatever size the
  // source has on screen.
  if (FStyle->FPic.GraphWidth <= 0) {
    FStyle->FPic.Units = DefaultMarginUnit;
    FStyle->FPic.GraphWidth = PicturePixelsToUnit(DefaultMarginUnit, aGraph->width());
    FStyle->FPic.GraphHeight = PicturePixelsToUnit(DefaultMarginUnit, aGraph->height());
  }
  try {
    FActiveGraph->Assign(*aGraph);
  } catch (...) {
    // No partly loaded picture stays behind.
    Clear_Graphs();
    FActiveGraph = FGraph_Curves;
    Graph_CaptionSet("");
    // Passed on after the window is back in its empty state; Show_PictureWindow catches it and
    // shows the message.
    throw;
  }
  // These switches are set after Assign so that the style's choices have the last word over what
  // was copied from the source.
  const TGraphDoExtPaintSet& items = FStyle->FPic.DoItems;
  if (FActiveGraph == FGraph_Contour) {
    FGraph_Contour->SetShowContourLevelLegend(items.Contains(D::dxp_DrawLegends));
    FGraph_Contour->SetProcWinEnabled(true);
  } else if (FActiveGraph == FGraph_Curves) {
    FGraph_Curves->SetShowFormulaNames(items.Contains(D::dxp_CurveNames));
    FGraph_Curves->SetShowOnlyLegends(items.Contains(D::dxp_OnlyLegends));
    FGraph_Curves->SetProcWinEnabled(true);
    Fill_LegendList();
  }
  FGraph_Curves->Reset_SourceType();
  Setup_GraphSizing();
  Style_ToControls();
  Update_LegendVisibility();
  Update_CheckStates();
  // Must come before Layout_Graph: the legend strip and the scroll size are worked out from
  // isVisible, so a graph still hidden would count as having no size.
  FActiveGraph->show();
  FListBox_Legends->setVisible(FActiveGraph == FGraph_Curves);
  Layout_Graph(0, true);
}

void TForm_Picture::Setup_GraphSizing() {
  TDirSet dirs;
  // The graph sits at (0, 0) of the scroll contents, so just its right and bottom edges can be
  // dragged. All existing graphs are set up, which keeps the sizing mode right when another one
  // becomes active.
  dirs.Include(dtRight);
  dirs.Include(dtBottom);
  for (TWGraph_Base* g :
       {static_cast<TWGraph_Base*>(FGraph_Curves), static_cast<TWGraph_Base*>(FGraph_Contour), FGraph_Other.get()}) {
    if (g == nullptr) continue;
    g->Setup_Sizing(dirs, FStyle->FPic.SizingMode,
                    [this](TObject* s, TGraphSizingDirTypes t, bool changed, const TWHRec& size) {
                      Graph_OuterSizing(s, t, changed, size);
                    });
  }
}

TWHRec TForm_Picture::Reached_Size() const {
  // The wanted size W is laid out as W + 1 pixels from edge to edge: read back the distance of the edges.
  if (FStyle->FPic.SizingMode == TGraphSizingModeTypes::gsm_GraphArea) {
    const TRect& r = FActiveGraph->GraphRect();
    return {r.Right - r.Left, r.Bottom - r.Top};
  }
  // A wanted outer width of 400 is laid out as 401 pixels and reads back as 400. Without the
  // subtraction the size would grow by one pixel with each round of layout and read-back.
  return {FActiveGraph->OuterRectWidth() - 1, FActiveGraph->OuterRectHeight() - 1};
}

// aCalcDir names the side that follows: 1 the width, 2 the height, 0 neither. A typed width
// therefore calls it with 2. aFirst is true for the first layout after a graph was assigned.
void TForm_Picture::Layout_Graph(int32_t aCalcDir, bool aFirst) {
  using namespace xg_picture_form;
  TGraphCopyPicRec& pic = FStyle->FPic;
  FGraph_Curves->SetShowFormulaNames(pic.DoItems.Contains(D::dxp_CurveNames));
  FGraph_Curves->SetShowOnlyLegends(pic.DoItems.Contains(D::dxp_OnlyLegends));
  FActiveGraph->Set_Has_Header(pic.DoItems.Contains(D::dxp_ShowHeader));
  const int32_t w = MarginUnitToPixels(pic.Units, pic.GraphWidth);
  const int32_t h = MarginUnitToPixels(pic.Units, pic.GraphHeight);
  // The size is checked twice: here as wanted, and again below once the space around the graph
  // area is added, which can push a size that passed here over the limit. Both checks come before
  // the resize.
  if (!PictureRasterSizeOk(w, h)) {
    Show_ErrorMsg(FormatSize(kPictureTooLarge, w, h));
    return;
  }
  TWHRec env{w, h};
  const auto dir = static_cast<TGraphSizingDirTypes>(std::clamp(aCalcDir, 0, 2));
  // In graph-area mode the wanted size is that of the inner area, and env becomes the outer size
  // needed around it. In outer-frame mode env keeps the wanted size.
  if (pic.SizingMode == TGraphSizingModeTypes::gsm_GraphArea) FActiveGraph->SizeLayout_CalcOnly(dir, {w, h}, env);
  if (!PictureRasterSizeOk(env.W + 1, env.H + 1)) {
    Show_ErrorMsg(FormatSize(kPictureTooLarge, env.W + 1, env.H + 1));
    return;
  }
  FActiveGraph->resize(env.W + 1, env.H + 1);
  FActiveGraph->UpdateGraph(aFirst ? TGraphAxisSet{TGraphAxisTypes::gar_Mesh} : TGraphAxisSet{});
  FActiveGraph->SizeAll();
  Layout_LegendStrip();
  const TWHRec reached = Reached_Size();
  pic.Units = DefaultMarginUnit;
  if (aCalcDir == 1) pic.GraphWidth = PicturePixelsToUnit(DefaultMarginUnit, reached.W);
  if (aCalcDir == 2) pic.GraphHeight = PicturePixelsToUnit(DefaultMarginUnit, reached.H);
  Show_SizeNumbers(aCalcDir, reached);
}

// Writes just the side that was computed, so the number the user typed stays as typed; direction 0
// writes both. The old value of FIsInternal is put back, not false, because the call can happen
// inside another guarded update.
void TForm_Picture::Show_SizeNumbers(int32_t aCalcDir, const TWHRec& aSize) {
  const bool wasInternal = FIsInternal;
  FIsInternal = true;
  if (aCalcDir == 0 || aCalcDir == 1) NEd_GraphWidth->SetNumber(PicturePixelsToUnit(DefaultMarginUnit, aSize.W));
  if (aCalcDir == 0 || aCalcDir == 2) NEd_GraphHeight->SetNumber(PicturePixelsToUnit(DefaultMarginUnit, aSize.H));
  FIsInternal = wasInternal;
}

void TForm_Picture::Graph_OuterSizing(TObject* /*Sender*/,
                                      TGraphSizingDirTypes SizingType,
                                      bool /*ItemsChanged*/,
                                      const TWHRec& NewSize) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the drag limits are based on 1280 x 1024.
  const QSize screenSize = screen != nullptr ? screen->size() : QSize(1280, 1024);
  TWHRec size = NewSize;
  const bool horiz = SizingType == TGraphSizingDirTypes::gsd_Horiz;
  // The clamp applies to the dragged side alone; the other side goes on as the graph reported it.
  if (horiz) size.W = ClampPictureDragSide(size.W, screenSize.width());
  if (!horiz) size.H = ClampPictureDragSide(size.H, screenSize.height());
  if (FStyle->FPic.SizingMode == TGraphSizingModeTypes::gsm_GraphArea) {
    // The dragged side leads: direction 2 (width) or 1 (height).
    TWHRec env{};
    FActiveGraph->SizeLayout_CalcOnly(horiz ? TGraphSizingDirTypes::gsd_Vert : TGraphSizingDirTypes::gsd_Horiz, size,
                                      env);
    FActiveGraph->resize(env.W + 1, env.H + 1);
  } else if (horiz) {
    FActiveGraph->resize(size.W + 1, FActiveGraph->height());
  } else {
    FActiveGraph->resize(FActiveGraph->width(), size.H + 1);
  }
  FActiveGraph->UpdateGraph(TGraphAxisSet{});
  FActiveGraph->SizeAll();
  Layout_LegendStrip();
  const TWHRec reached = Reached_Size();
  // The unit and both sides are stored together, because the two numbers have a meaning only in
  // the unit next to them.
  FStyle->FPic.Units = DefaultMarginUnit;
  FStyle->FPic.GraphWidth = PicturePixelsToUnit(DefaultMarginUnit, reached.W);
  FStyle->FPic.GraphHeight = PicturePixelsToUnit(DefaultMarginUnit, reached.H);
  Show_SizeNumbers(0, reached);
}

void TForm_Picture::Layout_LegendStrip() {
  // The graph's callbacks are connected before the strip is created, and the destructor sets the
  // pointer to null before it deletes the graphs, so a call can arrive without a strip.
  if (FDrawLegends == nullptr) return;
  const bool visible = FStyle->FPic.DoItems.Contains(xg_picture_form::D::dxp_DrawLegends) &&
                       FActiveGraph == FGraph_Curves && FGraph_Curves->isVisible();
  TRect r;
  int32_t lh = 0;
  int32_t cols = 1;
  // Measure runs only when the strip may show at all; its false result hides the strip just as a
  // style without legends does.
  if (!visible || !TDrawLegendsControl::Measure(*FGraph_Curves, r, lh, cols)) {
    FDrawLegends->hide();
  } else {
    FDrawLegends->Assign_DrawProperties(r, lh, cols);
    // The strip is as wide as the graph and starts directly below it, which matches the height
    // RasterSizeOf adds for the export.
    FDrawLegends->setGeometry(FGraph_Curves->x(), FGraph_Curves->y() + FGraph_Curves->height(), FGraph_Curves->width(),
                              r.Bottom - r.Top);
    FDrawLegends->show();
    FDrawLegends->update();
  }
  const int32_t w = FActiveGraph->isVisible() ? FActiveGraph->width() : 0;
  const int32_t h = (FActiveGraph->isVisible() ? FActiveGraph->height() : 0) +
                    (FDrawLegends->isVisible() ? FDrawLegends->height() : 0);
  // A graph of 601 x 401 with a strip of 60 gives contents of 621 x 481. The floor of 200 keeps an
  // area to drop a graph on when nothing is shown.
  ScrollContents->resize(std::max(w + 20, 200), std::max(h + 20, 200));
}

// A contour graph draws its level legend itself and gets a switch, while the legends of a curve
// graph are in the separate strip. Any other kind of graph has neither and is left alone.
void TForm_Picture::Update_LegendVisibility() {
  const bool legends = FStyle->FPic.DoItems.Contains(xg_picture_form::D::dxp_DrawLegends);
  if (FActiveGraph == FGraph_Contour) FGraph_Contour->SetShowContourLevelLegend(legends);
  if (FActiveGraph == FGraph_Curves) FDrawLegends->setVisible(legends && FGraph_Curves->isVisible());
}

void TForm_Picture::Style_ToControls() {
  using namespace xg_picture_form;
  const bool wasInternal = FIsInternal;
  // Setting list rows sends change signals. With the flag set OnSettings returns at once, so the
  // style is not overwritten from controls that are only partly filled.
  FIsInternal = true;
  const TGraphCopyPicRec& pic = FStyle->FPic;
  Label_Stylename->setText(QString::fromStdString(FStyle->FStylename));
  Setup_SizeEdits();
  NEd_GraphWidth->SetNumber(Convert_MarginUnitExact(pic.Units, DefaultMarginUnit, pic.GraphWidth));
  NEd_GraphHeight->SetNumber(Convert_MarginUnitExact(pic.Units, DefaultMarginUnit, pic.GraphHeight));
  Radio_SizingMode->SetItemIndex(static_cast<int32_t>(pic.SizingMode));
  Check_ProcWin->setChecked(pic.DoItems.Contains(D::dxp_ProcWin));
  Check_DrawLegends->setChecked(pic.DoItems.Contains(D::dxp_DrawLegends));
  Check_CurveNames->setChecked(pic.DoItems.Contains(D::dxp_CurveNames));
  Check_OnlyLegends->setChecked(pic.DoItems.Contains(D::dxp_OnlyLegends));
  Check_ShowHeader->setChecked(pic.DoItems.Contains(D::dxp_ShowHeader));
  // Clamped to the known formats and to the last row present, so the list never gets a row it does
  // not have.
  List_PixelFormat->setCurrentRow(
      std::min(ClampPicturePixelFormat(static_cast<int32_t>(pic.Bmp_PixelFormat)), List_PixelFormat->count() - 1));
  List_CopyFormat->setCurrentRow(static_cast<int32_t>(pic.CopyFormat));
  Update_CheckStates();
  FIsInternal = wasInternal;
}

// Formula names make no sense beside legend text alone, so "Only text" disables that box. The
// boxes keep their check marks while disabled, and the style keeps the choices for the next curve
// graph.
void TForm_Picture::Update_CheckStates() {
  const bool curves = FActiveGraph == FGraph_Curves;
  Check_OnlyLegends->setEnabled(curves);
  Check_CurveNames->setEnabled(curves && !Check_OnlyLegends->isChecked());
}

void TForm_Picture::OnSettings() {
  using namespace xg_picture_form;
  if (FIsInternal) return;
  TGraphCopyPicRec& pic = FStyle->FPic;
  // An index below 0 means that nothing is chosen; the style then keeps its value. The copy format
  // is handled the same way.
  if (Radio_SizingMode->ItemIndex() >= 0)
    pic.SizingMode = static_cast<TGraphSizingModeTypes>(Radio_SizingMode->ItemIndex());
  if (List_CopyFormat->currentRow() >= 0)
    pic.CopyFormat = static_cast<TCopyPicFormatTypes>(std::clamp(List_CopyFormat->currentRow(), 0, 3));
  // A list without selection keeps the stored pixel format.
  if (!List_PixelFormat->selectedItems().isEmpty() && List_PixelFormat->currentRow() >= 0)
    pic.Bmp_PixelFormat = static_cast<BitmapPixelFormat>(ClampPicturePixelFormat(List_PixelFormat->currentRow()));
  const auto put = [&](D item, const QCheckBox* box) {
    if (box->isChecked()) {
      pic.DoItems.Include(item);
    } else {
      pic.DoItems.Exclude(item);
    }
  };
  put(D::dxp_ProcWin, Check_ProcWin);
  put(D::dxp_DrawLegends, Check_DrawLegends);
  put(D::dxp_CurveNames, Check_CurveNames);
  put(D::dxp_OnlyLegends, Check_OnlyLegends);
  put(D::dxp_ShowHeader, Check_ShowHeader);
  Update_CheckStates();
  Update_LegendVisibility();
  // The sizing mode may just have changed, and the graphs must know it before the new layout is
  // computed.
  Setup_GraphSizing();
  Layout_Graph(0, false);
  Send_MainFormModified(0);
}

void TForm_Picture::NEd_GraphSize_OnReturnPressed(TObject* Sender) {
  if (FIsInternal) return;
  auto* edit = dynamic_cast<TMTNEdit*>(Sender);
  if (edit == nullptr) return;
  double v = 0;
  // A text the edit cannot read as a number leaves the style and the layout unchanged.
  if (!edit->GetNumber(v, false)) return;
  const TGraphCopyPicRec before = FStyle->FPic;
  FStyle->FPic.Units = DefaultMarginUnit;
  // Both sides are brought to the default unit before one is replaced. A style of 4 x 3 inches
  // with 120 typed as width in millimetres becomes 120 x 76.2 mm; without this step the height
  // would be read as 3 mm.
  FStyle->FPic.GraphWidth = Convert_MarginUnitExact(before.Units, DefaultMarginUnit, before.GraphWidth);
  FStyle->FPic.GraphHeight = Convert_MarginUnitExact(before.Units, DefaultMarginUnit, before.GraphHeight);
  const bool isWidth = edit == NEd_GraphWidth;
  (isWidth ? FStyle->FPic.GraphWidth : FStyle->FPic.GraphHeight) = v;
  if (!PictureRasterSizeOk(MarginUnitToPixels(DefaultMarginUnit, FStyle->FPic.GraphWidth),
                           MarginUnitToPixels(DefaultMarginUnit, FStyle->FPic.GraphHeight))) {
    // A size the raster check refuses is taken back whole, unit included, and Style_ToControls
    // then replaces the typed number with the old one.
    FStyle->FPic = before;
    Show_ErrorMsg(xg_picture_form::FormatSize(kPictureTooLarge, MarginUnitToPixels(DefaultMarginUnit, isWidth ? v : 1),
                                              MarginUnitToPixels(DefaultMarginUnit, isWidth ? 1 : v)));
    Style_ToControls();
    return;
  }
  Layout_Graph(isWidth ? 2 : 1, false);
  Send_MainFormModified(0);
}

void TForm_Picture::NEd_GraphSize_OnSpinValue(TObject* Sender, double Value) {
  if (FIsInternal) return;
  // The new number arrives as an argument, so the edit is not read. Conversion and layout
  // direction follow the same scheme as for a typed number: the changed side leads and the other
  // follows.
  const bool isWidth = Sender == NEd_GraphWidth;
  const TGraphCopyPicRec before = FStyle->FPic;
  FStyle->FPic.Units = DefaultMarginUnit;
  FStyle->FPic.GraphWidth = Convert_MarginUnitExact(before.Units, DefaultMarginUnit, before.GraphWidth);
  FStyle->FPic.GraphHeight = Convert_MarginUnitExact(before.Units, DefaultMarginUnit, before.GraphHeight);
  (isWidth ? FStyle->FPic.GraphWidth : FStyle->FPic.GraphHeight) = Value;
  Update_CheckStates();
  Layout_Graph(isWidth ? 2 : 1, false);
  Send_MainFormModified(0);
}

// Also refuses the active graph itself, so dragging the picture within its own window does
// nothing.
bool TForm_Picture::Accepts_GraphDrop(const QMimeData* aData) const {
  TWGraph_Base* g = Get_GraphOfDragPayload(aData);
  return g != nullptr && g != FActiveGraph;
}

bool TForm_Picture::Drop_Graph(const QMimeData* aData) {
  // The drop is tested again rather than relying on the earlier drag events. The result tells
  // event whether to accept or ignore the drop.
  if (!Accepts_GraphDrop(aData)) return false;
  Assign_Graph(Get_GraphOfDragPayload(aData));
  return true;
}

bool TForm_Picture::event(QEvent* e) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
    if (m->Msg() == platform::kMsgRangeLayoutStyle && m->LParam() == 2) {
      const auto& run = Get_GraphWindowServices().Execute_StyleManager;
      if (run) run(true, TGraphStyleTypes::gst_Picture, FStyle->FStylename);
      // The message is answered with 1 even when no style manager service is installed; just the
      // call is left out then.
      m->SetResult(1);
      return true;
    }
  }
  switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // One cast serves both cases because QDragEnterEvent derives from QDragMoveEvent. Returning
      // true ends the handling here, also for a refused drag, so the base class does not see these
      // events.
      auto* d = static_cast<QDragMoveEvent*>(e);
      if (Accepts_GraphDrop(d->mimeData())) {
        d->acceptProposedAction();
      } else {
        d->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      if (Drop_Graph(d->mimeData())) {
        d->acceptProposedAction();
      } else {
        d->ignore();
      }
      return true;
    }
    default:
      break;
  }
  return TForm_HelpBase::event(e);
}

void TForm_Picture::changeEvent(QEvent* e) {
  // DefaultMarginUnit is shared with the rest of the program and may have changed while another
  // window was active, so the unit label and the edits are set up again on return.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Setup_SizeEdits();
  TForm_HelpBase::changeEvent(e);
}

void TForm_Picture::Setup_SizeEdits() {
  Label_Units->setText(QString::fromStdString("Units: " + Get_MarginUnitName(DefaultMarginUnit)));
  // The margin-unit set-up gives the spin step (0.1 in inches, else 1).  Its upper limit (1000 converted from the
  // unit into millimetres: 265 in pixels, 1000 in millimetres) would refuse the pixel size of an ordinary graph
  // and the picture sizes up to 10000 the window offers, so the edits keep 1 to 10000 in every unit; what a
  // raster cannot hold the size check refuses.
  for (TMTNEdit* e : {NEd_GraphWidth, NEd_GraphHeight}) {
    // Has to come before the two limits, since it sets an upper limit of its own that they must
    // replace.
    e->Setup_MarginUnits();
    e->SetAA_MinLimit(kPictureSizeMin);
    e->SetAA_MaxLimit(kPictureSizeMax);
  }
}

// Tells the user by a message instead of throwing, so a command can stop before any picture is
// drawn.
bool TForm_Picture::Check_RasterSize() const {
  const TWHRec s = xg_picture_form::RasterSizeOf(*FActiveGraph, *FStyle);
  if (PictureRasterSizeOk(s.W, s.H)) return true;
  Show_ErrorMsg(xg_picture_form::FormatSize(kPictureTooLarge, s.W, s.H));
  return false;
}

bool TForm_Picture::Execute_CopyPicture() {
  // A WMF copy is made from vector data and skips the raster check. The result is true even after
  // a refusal, so it does not tell whether anything was copied.
  if (FStyle->FPic.CopyFormat != TCopyPicFormatTypes::cpf_WMF && !Check_RasterSize()) return true;
  Copy_PictureToClipboard(*FStyle, *FActiveGraph);
  return true;
}

void TForm_Picture::Save_Picture(TSavePicFormatTypes aFormat, const std::string& aFileName) {
  if (aFormat == TSavePicFormatTypes::spf_WMF || aFormat == TSavePicFormatTypes::spf_EMF) {
    Save_PictureMetafile(aFormat, *FStyle, *FActiveGraph, aFileName);
  } else {
    Save_PictureBitmap(aFormat, *FStyle, *FActiveGraph, aFileName);
  }
}

bool TForm_Picture::Execute_SavePicture() {
  using namespace xg_picture_form;
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = kPictureSaveFilter;
  // Filter indexes of the dialog start at 1 and the enum at 0: the first format is asked for as 1,
  // and the answer is turned back by subtracting 1 below.
  request.filterIndex = static_cast<int>(FSavePicFormatType) + 1;
  request.initialDir = FRecentFolder;
  request.options =
      platform::ofOverwritePrompt | platform::ofHideReadOnly | platform::ofPathMustExist | platform::ofEnableSizing;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  if (!answer.accepted) return true;
  // The chosen format is remembered as soon as the dialog is accepted, even if the size check or
  // the writing fails afterwards; so is the folder.
  FSavePicFormatType = static_cast<TSavePicFormatTypes>(ClampSavePicFormat(answer.filterIndex - 1));
  const std::string fileName = platform::Complete_SaveFileName(answer.fileName, kPictureSaveFilter, answer.filterIndex,
                                                               kPictureSaveExt[static_cast<int>(FSavePicFormatType)]);
  // The folder keeps its trailing slash: "/data/pics/a.png" gives "/data/pics/". A name without a
  // slash leaves the remembered folder as it is.
  const std::size_t slash = fileName.find_last_of('/');
  if (slash != std::string::npos) FRecentFolder = fileName.substr(0, slash + 1);
  if (FSavePicFormatType != TSavePicFormatTypes::spf_WMF && FSavePicFormatType != TSavePicFormatTypes::spf_EMF &&
      !Check_RasterSize())
    return true;
  try {
    Save_Picture(FSavePicFormatType, fileName);
  } catch (const std::exception& e) {
    Show_ErrorMsg(std::string("Unable to save file \r\n") + e.what());
  }
  return true;
}

bool TForm_Picture::Execute_PrintPicture() {
  // Prints from a metafile, so the raster size limit does not apply. The call below needs its
  // leading :: because this method hides the free function of the same name.
  platform::Metafile mf;
  FActiveGraph->Picture_Metafile(mf, FStyle->FPic.DoItems,
                                 TGraphCtrlExtPaintSet{xg_picture_form::C::cxp_Copy, xg_picture_form::C::cxp_Metafile});
  ::Execute_PrintPicture(this, mf);
  return true;
}

void TForm_Picture::Place_ControlPanel() {
  auto* top = static_cast<QHBoxLayout*>(layout());
  // The panel is taken out first, which leaves the scroll box alone in the layout. Index 0 then
  // puts the panel to its left and index 1 to its right.
  top->removeWidget(Panel_Controls);
  top->insertWidget(FControlsRightSide ? 1 : 0, Panel_Controls);
}

bool TForm_Picture::Execute_SwapControls() {
  FControlsRightSide = !FControlsRightSide;
  Place_ControlPanel();
  return true;
}

bool TForm_Picture::Execute_Styles() {
  // The dialog hands a chosen style to Apply_PictureStyle through the callback, so the window is
  // updated from there and not after the dialog returns.
  Execute_AssignPictureStyle(this, FActiveGraph, *FStyle,
                             [this](QObject*, const TGraphStyle_Picture& aStyle) { Apply_PictureStyle(aStyle); });
  return true;
}

void TForm_Picture::Apply_PictureStyle(const TGraphStyle_Picture& aStyle) {
  FStyle->Assign(aStyle, false);
  // A style applied here takes the same route as a change made in the style manager, so both
  // refresh the window alike.
  StyleManager_Update_Styles();
}

void TForm_Picture::Load_PictureStyle(const std::string& aName) {
  if (TStyleManager* manager = GlobalStyleManager()) {
    TGraphStyle_Base* s = manager->Get_Style(TGraphStyleTypes::gst_Picture, aName);
    // An unknown name falls back to the manager's first picture style. If there is none either,
    // the cast of the null pointer gives null and FStyle stays as it was.
    if (s == nullptr) s = manager->Get_FirstStyle(TGraphStyleTypes::gst_Picture);
    if (auto* pic = dynamic_cast<TGraphStyle_Picture*>(s)) FStyle->Assign(*pic, false);
  }
  Label_Stylename->setText(QString::fromStdString(FStyle->FStylename));
}

void TForm_Picture::StyleManager_Update_Styles() {
  // A hidden window needs no layout: FStyle already holds the new values, and Assign_Graph brings
  // controls and layout up to date when a graph is shown.
  if (isVisible()) {
    Style_ToControls();
    Update_LegendVisibility();
    Setup_GraphSizing();
    Layout_Graph(0, false);
  }
  Send_MainFormModified(0);
}

void Write_PictureFormBlock(TWStreamer& S,
                            TSavePicFormatTypes aSaveFormat,
                            const std::string& aRecentFolder,
                            const TGraphStyle_Picture& aStyle) {
  // The order and the dummy fields define the stored format and must match Read_PictureFormBlock
  // step by step. A field added here needs a higher version and a version test in the reader.
  S.WriteBegin(kPictureFormStreamVersion);
  S.WriteType(aSaveFormat);
  S.WriteDummyBytes(4);
  S.WriteString(aRecentFolder);
  aStyle.StreamWriter(S);
  S.WriteDummyString();
  S.WriteString(aStyle.FStylename);
  S.WriteEnd();
}

TPictureFormBlock Read_PictureFormBlock(TWStreamer& S) {
  TPictureFormBlock block;
  // Reads into a new default style, so a stream that fails halfway throws without having changed
  // the window.
  block.Style = std::make_unique<TGraphStyle_Picture>("Default");
  block.Style->Init_Base();
  const int32_t version = S.ReadBegin(kPictureFormStreamVersion);
  S.ReadType(block.SaveFormat);
  S.ReadDummyBytes(4);
  S.ReadString(block.RecentFolder, -1, 0, kPictureFormMaxText);
  block.Style->StreamReader(S);
  // Blocks of version 1 end after the style and have no name. An empty name in a later block does
  // not replace the one the style already has.
  if (version >= 2) {
    S.ReadDummyString(-1, 0, kPictureFormMaxText);
    std::string name;
    S.ReadString(name, -1, 0, kPictureFormMaxText);
    if (!name.empty()) block.Style->FStylename = name;
  }
  S.ReadEnd();
  TGraphCopyPicRec& pic = block.Style->FPic;
  // The number comes from a file, so it is forced into 0..8 before other code uses it as a list
  // row or a format.
  pic.Bmp_PixelFormat =
      static_cast<BitmapPixelFormat>(ClampPicturePixelFormat(static_cast<int32_t>(pic.Bmp_PixelFormat)));
  return block;
}

void TForm_Picture::StreamWriter(TWStreamer& S) const {
  Write_PictureFormBlock(S, FSavePicFormatType, FRecentFolder, *FStyle);
}

void TForm_Picture::StreamReader(TWStreamer& S) {
  // The whole block is read before the first member is changed. A block without a style name keeps
  // the current name, and the controls show the new values at the next Style_ToControls.
  TPictureFormBlock block = Read_PictureFormBlock(S);
  if (block.Style->FStylename.empty()) block.Style->FStylename = FStyle->FStylename;
  FSavePicFormatType = block.SaveFormat;
  FRecentFolder = block.RecentFolder;
  FStyle = std::move(block.Style);
}

// Hides the window before its content changes. Assign_Graph(nullptr) comes last because it also
// refreshes the controls, which then show the newly loaded style.
void TForm_Picture::Reset() {
  hide();
  Load_PictureStyle("");
  Setup_GraphSizing();
  Assign_Graph(nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures

void Copy_PictureToClipboard(const TGraphStyle_Picture& aStyle, TWGraph_Base& aGraph) {
  using namespace xg_picture_form;
  platform::ClipboardWriter writer;
  if (aStyle.FPic.CopyFormat == TCopyPicFormatTypes::cpf_WMF) {
    platform::Metafile mf;
    aGraph.Picture_Metafile(mf, aStyle.FPic.DoItems, TGraphCtrlExtPaintSet{C::cxp_Copy, C::cxp_Metafile});
    // One WMF copy offers the picture in three forms, WMF, SVG and PNG, so the receiving program
    // can take the one it understands. The raster formats offer a single form.
    const std::vector<uint8_t> wmf = mf.toWmf();
    writer.PutMimeBytes(QString::fromUtf8(platform::kMimeWmf),
                        QByteArray(reinterpret_cast<const char*>(wmf.data()), static_cast<qsizetype>(wmf.size())));
    writer.PutMimeBytes(QString::fromUtf8(platform::kMimeSvg), mf.toSvg());
    writer.PutMimeBytes(QString::fromUtf8(platform::kMimePng), Encode_Image(mf.toImage(), "png"));
  } else {
    // Checked before rendering, so an oversized bitmap is never allocated; the throw also skips
    // the Commit at the end.
    Require_RasterSize(aGraph, aStyle);
    const QImage bmp = Render_Bitmap(aStyle, aGraph, TGraphCtrlExtPaintSet{C::cxp_Copy, C::cxp_Bitmap});
    switch (aStyle.FPic.CopyFormat) {
      case TCopyPicFormatTypes::cpf_PNG:
        writer.PutMimeBytes(QString::fromUtf8(platform::kMimePng), Encode_Image(bmp, "png"));
        break;
      case TCopyPicFormatTypes::cpf_JPG:
        writer.PutMimeBytes(QString::fromUtf8(platform::kMimeJpeg), Encode_Image(bmp, "jpg"));
        break;
      default:
        writer.PutMimeBytes(QString::fromUtf8(platform::kMimeBmp),
                            Encode_Bmp(bmp, static_cast<int32_t>(aStyle.FPic.Bmp_PixelFormat)));
        break;
    }
  }
  // Reached only when every encoding above has succeeded, and hands over all collected forms at
  // once.
  writer.Commit();
}

void Save_PictureMetafile(TSavePicFormatTypes aFormat,
                          const TGraphStyle_Picture& aStyle,
                          TWGraph_Base& aGraph,
                          const std::string& aFileName) {
  using namespace xg_picture_form;
  platform::Metafile mf;
  aGraph.Picture_Metafile(mf, aStyle.FPic.DoItems, TGraphCtrlExtPaintSet{C::cxp_Copy, C::cxp_Metafile});
  // This choice must precede the save, because the branch below asks the metafile itself which of
  // the two kinds it is.
  mf.setEnhanced(aFormat == TSavePicFormatTypes::spf_EMF);
  if (mf.enhanced()) {
    mf.saveEmf(aFileName);
  } else {
    mf.saveWmf(aFileName);
  }
}

void Save_PictureBitmap(TSavePicFormatTypes aFormat,
                        const TGraphStyle_Picture& aStyle,
                        TWGraph_Base& aGraph,
                        const std::string& aFileName) {
  using namespace xg_picture_form;
  Require_RasterSize(aGraph, aStyle);
  const QImage bmp = Render_Bitmap(aStyle, aGraph, TGraphCtrlExtPaintSet{C::cxp_Copy, C::cxp_Bitmap});
  QByteArray bytes;
  switch (aFormat) {
    case TSavePicFormatTypes::spf_PNG:
      bytes = Encode_Image(bmp, "png");
      break;
    case TSavePicFormatTypes::spf_JPG:
      bytes = Encode_Image(bmp, "jpg");
      break;
    default:
      bytes = Encode_Bmp(bmp, static_cast<int32_t>(aStyle.FPic.Bmp_PixelFormat));
      break;
  }
  // The file is written last. A refused size or a failed encoding has thrown by now, so an
  // existing file is not touched in those cases.
  Write_Bytes(aFileName, bytes);
}

// ---------------------------------------------------------------------------------------------------------------
// The program's window

TForm_Picture* PictureWindow() { return xg_picture_form::Instance().data(); }

TForm_Picture* Create_PictureWindow() {
  // A reference to the stored pointer, so the assignment below is what later calls find. The main
  // window is the parent and thus owns the picture window.
  QPointer<TForm_Picture>& w = xg_picture_form::Instance();
  if (w.isNull()) {
    w = new TForm_Picture(platform::Get_MainWindow());
    // The window appears without taking the focus, so the user can go on working in the window the
    // graph came from.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  return w.data();
}

void Show_PictureWindow(TWGraph_Base& aGraph) {
  Set_CursorHourGlass();
  // Restores the cursor on each way out, including the early return and an exception.
  struct CursorBack {
    ~CursorBack() { Set_CursorDefault(); }
  } back;
  TForm_Picture* w = nullptr;
  try {
    w = Create_PictureWindow();
    // A minimized window is just restored and keeps the picture it has.
    if (w->isVisible() && w->isMinimized()) {
      w->showNormal();
      return;
    }
    // Shown before the graph is assigned, because a child counts as visible only when its window
    // is, and the layout of the legend strip and scroll area tests that.
    w->show();
    BringToTop_NoActivate(w);
    w->Assign_Graph(&aGraph);
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  }
}

void Install_PictureWindowService() {
  // Starts from a copy of the installed services and replaces one entry, so those set by other
  // windows survive.
  GraphWindowServices services = Get_GraphWindowServices();
  services.Show_PictureWindow = [](TWGraph_Base& aGraph) { Show_PictureWindow(aGraph); };
  Install_GraphWindowServices(std::move(services));
}

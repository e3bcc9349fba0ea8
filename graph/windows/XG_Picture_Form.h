#pragma once

// The picture window ("Export as picture"): one per program, it takes a private copy of any graph (a graph's
// export-as-picture command reaches Show_PictureWindow through the graph window services), lets the user fix the
// picture size in the program-wide margin unit, either of the graph area or of the whole outer frame, choose the
// extras drawn and the clipboard format, and then copies, saves (WMF, EMF, PNG, JPEG, BMP) or prints the picture.
// All settings form the window's own picture style, which can be taken from the style manager's picture styles.
//
// The window holds a curve graph (cartesian and polar sources) and a contour graph of its own; a graph of any
// other kind (the balloon graph) is made from the source itself (Create_TrialGraph), so every graph type the graph
// core knows plugs in.  Only the graph of the source's kind shows; the legend list and the legend strip go with
// the curve graph.
//
// Sizes are checked before anything is allocated: a raster side above kPictureMaxRasterSide pixels is refused
// with an error, a dragged edge stays within 10 x the screen.  GUI thread only.

#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Metafile.h"
#include "W_HelpForm.h"
#include "W_Stream.h"
#include "XG_GraphStyles.h"
#include "XG_StyleManager.h"
#include "XG_Utils.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class RadioGroup;
class TForm_Picture;
class TMTNEdit;
class TWGraph_Base;
class TWGraph_Contour;
class TWGListbox;
class TWGraph_Curves;

// ---- picture-size arithmetic (plain functions)

// The largest raster side written, copied or printed.
inline constexpr int32_t kPictureMaxRasterSide = 16384;
// The size edits' limits, in whatever margin unit they show.
inline constexpr double kPictureSizeMin = 1;
inline constexpr double kPictureSizeMax = 10000;
inline constexpr char kPictureTooLarge[] =
    "The picture of %d x %d pixels is too large (at most 16384 pixels per side).";
inline constexpr char kPictureSaveFilter[] =
    "Metafile (*.wmf)|*.wmf|Metafile enhanced (*.emf)|*.emf|PNG bitmap (*.png)|*.png|JPG bitmap (*.jpg)|*.jpg|BMP "
    "bitmap (*.bmp)|*.bmp";
inline constexpr char kPictureCaptionFmt[] = "Export as picture [%s]";

// Both sides in 1 .. kPictureMaxRasterSide.
bool PictureRasterSizeOk(int32_t aWidth, int32_t aHeight);
// P pixels as a length in the unit at the recorded screen resolution, not rounded (800 px = 211.667 mm at 96).
double PicturePixelsToUnit(TMarginUnitTypes aUnit, int32_t aPixels);
// A dragged side clamped to 10 .. 10 x the screen's side.
int32_t ClampPictureDragSide(int32_t aSide, int32_t aScreenSide);
// Stored values clamped into their enumerations: pixel format 0..8, save format 0..4.
int32_t ClampPicturePixelFormat(int32_t aValue);
int32_t ClampSavePicFormat(int32_t aValue);

// The legend strip under a curve graph: the graph's own legend block (DrawLegends), with the font and colours of
// its legend list.
class TDrawLegendsControl : public QWidget {
 public:
  TDrawLegendsControl(TWGraph_Curves* aGraph, TWGListbox* aLegendList);
  void Assign_DrawProperties(const TRect& aDrawRect, int32_t aLegendHeight, int32_t aNumColumns);
  int32_t LegendHeight() const { return FLegendHeight; }
  int32_t NumColumns() const { return FNumColumns; }
  // The block the graph measures for its legends (DrawLegendsMeasure); false without legends.
  static bool Measure(TWGraph_Curves& aGraph, TRect& aRect, int32_t& aLegendHeight, int32_t& aNumColumns);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t FLegendHeight = 0;
  int32_t FNumColumns = 1;
  TRect FDrawRect;
  TWGraph_Curves* FGraph;
  TWGListbox* FLegendList;
};

namespace platform {
class ActionDispatcher;
}

// The window's actions and popup menus: its own seven actions and the twenty shared graph actions (through the
// window's action dispatcher), bound to the main popup (the form), the curve popup (the legend list) and the graph
// popup (the three graphs), whose "Marker" and "Annotations" submenus act on markers only (tag 100) or
// annotations only (tag 101) and show no key text.
class TActions_Picture : public QObject {
 public:
  explicit TActions_Picture(TForm_Picture& aForm);
  ~TActions_Picture() override;
  platform::ActionDispatcher& Dispatcher() { return *FDispatcher; }
  QMenu* PopupMenu_Curves = nullptr;
  QMenu* PopupMenu_Graph = nullptr;
  QAction* Action_CopyPic = nullptr;
  QAction* Action_SavePic = nullptr;
  QAction* Action_PrintPic = nullptr;
  QAction* Action_SwapControls = nullptr;
  QAction* Action_Styles_Picture = nullptr;
  QAction* Action_FormClose = nullptr;
  QAction* Action_Help = nullptr;
  QMenu* PopupMenu_Main = nullptr;

 private:
  std::unique_ptr<platform::ActionDispatcher> FDispatcher;
};

class TForm_Picture : public TForm_HelpBase, public StyleHolder {
 public:
  explicit TForm_Picture(QWidget* aOwner);
  ~TForm_Picture() override;

  // ---- loading
  // A private copy of aGraph (nullptr: none); nothing for one of the window's own graphs.  A copy that fails
  // leaves no graph and is rethrown.
  void Assign_Graph(TWGraph_Base* aGraph);
  TWGraph_Base* ActiveGraph() const { return FActiveGraph; }
  TWGraph_Curves* Graph_Curves() const { return FGraph_Curves; }
  TWGraph_Contour* Graph_Contour() const { return FGraph_Contour; }
  // The graph of other kinds (the balloon graph), nullptr until one was loaded.
  TWGraph_Base* Graph_Other() const { return FGraph_Other.get(); }
  TDrawLegendsControl* DrawLegends() const { return FDrawLegends; }
  TWGListbox* ListBox_Legends() const { return FListBox_Legends; }

  // ---- layout and controls
  void Layout_Graph(int32_t aCalcDir, bool aFirst);
  void Graph_OuterSizing(TObject* Sender, TGraphSizingDirTypes SizingType, bool ItemsChanged, const TWHRec& NewSize);
  void Style_ToControls();
  // The margin-unit set-up of the size edits (their spin step) with their own limits; the unit label.
  void Setup_SizeEdits();
  void Update_CheckStates();
  void Update_LegendVisibility();
  void Layout_LegendStrip();
  void OnSettings();
  void NEd_GraphSize_OnReturnPressed(TObject* Sender);
  void NEd_GraphSize_OnSpinValue(TObject* Sender, double Value);
  // A drop of a graph drag object: accepted for a graph other than the active one.
  bool Accepts_GraphDrop(const QMimeData* aData) const;
  // A drop: loads the dropped graph when it is accepted; the result tells whether it was.
  bool Drop_Graph(const QMimeData* aData);

  // ---- commands (each True: handled)
  bool Execute_CopyPicture();
  bool Execute_SavePicture();
  bool Execute_PrintPicture();
  bool Execute_SwapControls();
  bool Execute_Styles();
  void Load_PictureStyle(const std::string& aName);
  void Apply_PictureStyle(const TGraphStyle_Picture& aStyle);
  void StyleManager_Update_Styles();
  TGraphStyle_Picture& StyleManager_Get_StylePic() { return *FStyle; }

  // ---- the settings block (version 2) for hosts that keep the window's settings in a document
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);
  void AfterLoad() {}
  void Reset();

  TGraphStyle_Picture* HeldPictureStyle() override { return FStyle.get(); }

  TGraphStyle_Picture& Style() { return *FStyle; }
  const std::string& HeaderStr() const { return FHeaderStr; }
  const std::string& RecentFolder() const { return FRecentFolder; }
  TSavePicFormatTypes SavePicFormatType() const { return FSavePicFormatType; }
  bool ControlsRightSide() const { return FControlsRightSide; }
  TActions_Picture& Actions() { return *FActions; }

  // ---- controls
  QWidget* Panel_Controls = nullptr;
  QGroupBox* Group_Styles = nullptr;
  QPushButton* Button_Styles = nullptr;
  QLabel* Label_Stylename = nullptr;
  TMTNEdit* NEd_GraphWidth = nullptr;
  TMTNEdit* NEd_GraphHeight = nullptr;
  QLabel* Label_Units = nullptr;
  RadioGroup* Radio_SizingMode = nullptr;
  QCheckBox* Check_DrawLegends = nullptr;
  QCheckBox* Check_CurveNames = nullptr;
  QCheckBox* Check_OnlyLegends = nullptr;
  QCheckBox* Check_ProcWin = nullptr;
  QCheckBox* Check_ShowHeader = nullptr;
  QListWidget* List_CopyFormat = nullptr;
  QListWidget* List_PixelFormat = nullptr;
  QPushButton* Button_CopyPic = nullptr;
  QPushButton* Button_SavePic = nullptr;
  QPushButton* Button_PrintPic = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QWidget* ScrollContents = nullptr;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Setup_Graph(TWGraph_Base& aGraph);
  void Setup_GraphSizing();
  void Show_SizeNumbers(int32_t aCalcDir, const TWHRec& aSize);
  void Clear_Graphs();
  void Fill_LegendList();
  TWHRec Reached_Size() const;
  void Graph_CaptionSet(const std::string& aText);
  void Place_ControlPanel();
  // The picture's raster size; an error box and False when a side is too large.
  bool Check_RasterSize() const;
  void Save_Picture(TSavePicFormatTypes aFormat, const std::string& aFileName);

  std::unique_ptr<TActions_Picture> FActions;
  TWGraph_Base* FActiveGraph = nullptr;
  TWGraph_Curves* FGraph_Curves = nullptr;
  TWGraph_Contour* FGraph_Contour = nullptr;
  std::unique_ptr<TWGraph_Base> FGraph_Other;
  TWGListbox* FListBox_Legends = nullptr;
  std::unique_ptr<TGraphStyle_Picture> FStyle;
  std::string FRecentFolder;
  TSavePicFormatTypes FSavePicFormatType = TSavePicFormatTypes::spf_WMF;
  TDrawLegendsControl* FDrawLegends = nullptr;
  std::string FHeaderStr;
  bool FIsInternal = false;
  bool FControlsRightSide = false;
};

// The settings block's version.
inline constexpr int32_t kPictureFormStreamVersion = 2;
// The longest folder or style name the block reader takes.
inline constexpr int32_t kPictureFormMaxText = 32768;

// The picture window's settings block: version 2 frame; the save format as 4-byte ordinal; 4 reserved bytes; the
// recent folder; the picture style's own stream; an empty reserved string and the style's name (both from
// version 2 on; an empty name keeps the style's own).
struct TPictureFormBlock {
  TSavePicFormatTypes SaveFormat = TSavePicFormatTypes::spf_WMF;
  std::string RecentFolder;
  std::unique_ptr<TGraphStyle_Picture> Style;
};
void Write_PictureFormBlock(TWStreamer& S,
                            TSavePicFormatTypes aSaveFormat,
                            const std::string& aRecentFolder,
                            const TGraphStyle_Picture& aStyle);
// Reads a block of any version up to 2 into a new block (texts bounded by kPictureFormMaxText, the pixel format
// clamped to 0..8); raises on a broken stream and changes nothing then.
TPictureFormBlock Read_PictureFormBlock(TWStreamer& S);

// The picture of aGraph by the style: metafile for cpf_WMF (WMF, SVG and PNG of that one picture), else a bitmap
// as PNG, JPEG (quality 50) or BMP, put to the clipboard in one commit.  Raises for a raster side that is too large.
void Copy_PictureToClipboard(const TGraphStyle_Picture& aStyle, TWGraph_Base& aGraph);
// WMF or EMF of aGraph saved atomically.
void Save_PictureMetafile(TSavePicFormatTypes aFormat,
                          const TGraphStyle_Picture& aStyle,
                          TWGraph_Base& aGraph,
                          const std::string& aFileName);
// PNG, JPEG or BMP of aGraph saved atomically (raises for a raster side that is too large).
void Save_PictureBitmap(TSavePicFormatTypes aFormat,
                        const TGraphStyle_Picture& aStyle,
                        TWGraph_Base& aGraph,
                        const std::string& aFileName);

// The program's picture window, created with the main window as owner on first use.
TForm_Picture* Create_PictureWindow();
// The window when it exists, else nullptr.
TForm_Picture* PictureWindow();
// Shows the window with a copy of aGraph; a minimised window is only restored (its graph kept).  A failed copy is
// reported with an error box and leaves the window without a graph; the cursor is restored in every case.
void Show_PictureWindow(TWGraph_Base& aGraph);
// Installs Show_PictureWindow into the graph window services (the other services stay).
void Install_PictureWindowService();

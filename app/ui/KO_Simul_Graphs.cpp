#include "KO_Simul_Graphs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "KO_Dll.h"
#include "KO_Draw.h"
#include "KO_Simul.h"
#include "Metafile.h"
#include "PlatformHooks.h"
#include "PrivateMessages.h"
#include "SystemPalette.h"
#include "W_Stream.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace {

// Width of the graph pictures for printing and the clipboard.
constexpr int32_t kSimulPictureWidth = 555;
// Field grid of the side view.
constexpr int32_t kSimulFieldN = 40;
// Venue curves: one sample per centimetre, 5 to 50 samples; identified by 1000 + item index.
constexpr double kSimulCurveStep = 0.01;
constexpr int32_t kSimulCurveMinPoints = 5;
constexpr int32_t kSimulCurveMaxPoints = 50;
constexpr int32_t kSimulCurveTagBase = 1000;

const TDataPropRec kSimulDataProps{dom_Other, dbl_Sound_Pressure, 1.0};

// While alive, the graph's own changes do not mark the project modified.  The graph also skips rendering then
// (as while a stream is read), so the page renders afterwards, outside such a scope.
class SimulQuietGraph {
 public:
  explicit SimulQuietGraph(TWGraph_Base& aGraph) : FGraph(aGraph), FWas(aGraph.IsLoading()) {
    FGraph.Set_Loading(true);
  }
  ~SimulQuietGraph() { FGraph.Set_Loading(FWas); }
  SimulQuietGraph(const SimulQuietGraph&) = delete;
  SimulQuietGraph& operator=(const SimulQuietGraph&) = delete;

 private:
  TWGraph_Base& FGraph;
  bool FWas;
};

// Remembers which of the two graphs had the focus last (the range command opens that one's dialog).
class SimulFocusWatch : public QObject {
 public:
  explicit SimulFocusWatch(QObject* aParent) : QObject(aParent) {}
  QObject* last = nullptr;

 protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::FocusIn) last = aObject;
    return false;
  }
};

// Lets pending events through (at the pump's bounded rate); false when aAlive went meanwhile.
template <class W>
bool Simul_Pump(const QPointer<W>& aAlive) {
  platform::Hook_PumpProgress();
  return !aAlive.isNull();
}

class TSimulGraphs_Real : public TSimulGraphs {
 public:
  TSimulGraphs_Real(QWidget* aParent, std::function<TKOSimul*()> aSimul)
      : FSimul(std::move(aSimul)),
        FContour(new TWGraph_Contour(aParent)),
        FCurve(new TWGraph_Curves(aParent)),
        FLegend(new TWGListbox(aParent)),
        FFocus(new SimulFocusWatch(aParent)) {
    FContour->setObjectName(QStringLiteral("Panel_Contour_Graph"));
    FCurve->setObjectName(QStringLiteral("Panel_Graph"));
    FLegend->setObjectName(QStringLiteral("Panel_GraphLegend"));
    FLegend->setSelectionMode(QAbstractItemView::SingleSelection);
    FCurve->SetLegendListbox(FLegend);
    FContour->installEventFilter(FFocus);
    FCurve->installEventFilter(FFocus);
    FContour->FOnDrawSketchG32 = [this](TObject*, platform::Canvas& aCanvas, platform::Bitmap32* aBmp,
                                        const TRect& aGraphRect, const TPoint&) {
      TKOSimul* simul = FSimul();
      if (simul == nullptr) return;
      const TMinMaxRec x = FContour->GetxRange();
      const TMinMaxRec y = FContour->GetyRange();
      if (!MinMaxRec_IsValidForAxis(x, dat_lin) || !MinMaxRec_IsValidForAxis(y, dat_lin)) return;
      FDraw.Draw(*simul, aCanvas, aGraphRect, y, x, aBmp);
    };
    // A click or a navigation key in the legend list tells the graph, which reports the new selection here.
    FCurve->FOnSelChangedCurves = [this](TObject*) { Legend_RowChanged(FLegend->ItemIndex()); };
  }

  ~TSimulGraphs_Real() override {
    FCurve->FOnSelChangedCurves = {};
    FContour->FOnDrawSketchG32 = {};
  }

  QWidget* ContourWidget() override { return FContour; }
  QWidget* CurveWidget() override { return FCurve; }
  QWidget* LegendWidget() override { return FLegend; }
  TWGraph_Contour& ContourGraph() override { return *FContour; }
  TWGraph_Curves& CurveGraph() override { return *FCurve; }
  TWGListbox& LegendList() override { return *FLegend; }

  void InitGraphs() override {
    SimulQuietGraph q1(*FContour), q2(*FCurve);
    Setup_ContourGraph(*FContour);
    Setup_CurveGraph(*FCurve);
  }

  void Clear() override {
    SimulQuietGraph q1(*FContour), q2(*FCurve);
    FContour->Clear_Data();
    FCurve->Delete_OrgCurves();
    Fill_Legend();
  }

  void Set_ContourXRange(const TMinMaxRec& aRange) override {
    SimulQuietGraph q(*FContour);
    FContour->Clear_Data();
    FContour->SetxRange(aRange);
    // y starts at the floor and keeps the x axis's scale: its top follows the plot's shape.
    const double a = ContourAspect() > 0 ? ContourAspect() : 2.0;
    FContour->SetyRange({0.0, (aRange.max - aRange.min) / a});
  }
  TMinMaxRec ContourXRange() const override { return FContour->GetxRange(); }
  TMinMaxRec ContourYRange() const override { return FContour->GetyRange(); }
  double ContourAspect() const override {
    const TRect& r = FContour->GraphRect();
    if (r.Right <= r.Left || r.Bottom <= r.Top) return 0.0;
    return static_cast<double>(FContour->GetGraphRectWidth()) / FContour->GetGraphRectHeight();
  }

  void Create_VenueCurves(TKOSimul& aSimul) override {
    SimulQuietGraph q(*FCurve);
    FCurve->SetxRange(FContour->GetxRange());
    FCurve->Set_LegendStr(TGraphAxisTypes::gar_xAxis, "(" + Get_UnitName() + ")");
    FCurve->Delete_OrgCurves();
    for (int32_t i = 0; i < aSimul.VenueItem_Count(); ++i) {
      const TKOVenueItemRec r = aSimul.VenueItem_GetValues(i);
      if (r.IsInShadow) {
        aSimul.VenueItem_Set_CDID(i, 0);
        continue;
      }
      const double len = Display_ToMeter(std::hypot(r.Pos20.x - r.Pos10.x, r.Pos20.y - r.Pos10.y));
      const int32_t n = std::clamp(static_cast<int32_t>(std::lround(len / kSimulCurveStep)), kSimulCurveMinPoints,
                                   kSimulCurveMaxPoints);
      TCurveDataGraph* CD = FCurve->AddLeftCurve(n, false, aSimul.VenueItem_Get_DrawParams(i).LegendStr, false);
      if (CD == nullptr) continue;
      CD->SetCurveSourceType(TCurveSourceTypes::gst_System);
      CD->Set_DataProps(kSimulDataProps, ut_Distance, ut_Pressure);
      CD->TmpI1 = kSimulCurveTagBase + i;
      aSimul.VenueItem_Set_CDID(i, CD->ID());
    }
    Fill_Legend();
  }

  bool Calc_Drawings(TKOSimul& aSimul) override { return Calc_ContourField(aSimul) && Calc_VenueCurves(aSimul); }

  void Repaint() override {
    FContour->UpdateGraph(TGraphAxisSet{});
    FCurve->UpdateGraph(FCurve->HasValuesLeft(true) ? TGraphAxisSet{TGraphAxisTypes::gar_zLAxis} : TGraphAxisSet{});
    // The graph rebuilt its legend list: the selected venue curve's item becomes current again.
    Fill_LegendSelection();
  }

  void Select_VenueCurve(int32_t i) override {
    FSelected = i;
    FIsInternal = true;
    int32_t row = -1;
    TCurveDataListGraph& list = FCurve->zLCurveDataList();
    for (int32_t k = 0; k < list.Get_NumCurves(); ++k) {
      TCurveDataGraph* CD = list.Get_Curve(k);
      const bool sel = CD->TmpI1 == kSimulCurveTagBase + i;
      CD->SetSelected(sel);
      if (sel) row = k;
    }
    Select_LegendRow(row);
    FIsInternal = false;
    FCurve->UpdateCurves();
    FContour->Update_GridBitmap();
  }

  void SetOnSelectVenueItem(std::function<void(int32_t)> aHandler) override { FOnSelect = std::move(aHandler); }

  void Rename_VenueCurve(TKOSimul& aSimul, int32_t i) override {
    if (TCurveDataBase* base = FCurve->Get_CurveOnID(aSimul.VenueItem_Get_CDID(i))) {
      if (auto* CD = dynamic_cast<TCurveDataGraph*>(base)) {
        SimulQuietGraph q(*FCurve);
        CD->SetLegendStr(aSimul.VenueItem_Get_DrawParams(i).LegendStr);
      }
    }
    Fill_Legend();
    FCurve->UpdateCurves();
    FContour->Update_GridBitmap();
  }

  bool AfterLoad(TKOSimul& aSimul) override {
    // Link_VenueCurves: the stored identities find their curves again.
    for (int32_t i = 0; i < aSimul.VenueItem_Count(); ++i)
      if (auto* CD = dynamic_cast<TCurveDataGraph*>(FCurve->Get_CurveOnID(aSimul.VenueItem_Get_CDID(i))))
        CD->TmpI1 = kSimulCurveTagBase + i;
    Fill_Legend();
    return FContour->HasValues();
  }

  void StreamWriter(TWStreamer& S) override {
    FContour->StreamWriter(S);
    FCurve->StreamWriter(S);
  }

  void StreamReader(TWStreamer& S) override {
    SimulQuietGraph q1(*FContour), q2(*FCurve);
    try {
      FContour->StreamReader(S, true);
      FCurve->StreamReader(S, true);
    } catch (...) {
      // A damaged block leaves nothing of itself in the graphs' styles: the page starts from fresh ones.
      FContour->StyleLayout().Init_Base();
      FCurve->StyleLayout().Init_Base();
      InitGraphs();
      throw;
    }
    FContour->AfterLoad();
    FCurve->AfterLoad();
  }

  void GraphToPicture(platform::Metafile& aContourPic, platform::Metafile& aGraphPic) override {
    Graph_ToMetafile(*FContour, aContourPic);
    Graph_ToMetafile(*FCurve, aGraphPic);
  }

  void Execute_RangeDialog() override {
    if (FFocus->last == FCurve)
      platform::Post_PrivateMessage(FCurve, platform::kMsgRangeLayoutStyle,
                                    static_cast<std::intptr_t>(TGraphAxisTypes::gar_zLAxis), 0);
    else
      platform::Post_PrivateMessage(FContour, platform::kMsgRangeLayoutStyle,
                                    static_cast<std::intptr_t>(TGraphAxisTypes::gar_zAxis), 0);
  }

 private:
  // The 40 x 40 field over the contour graph's ranges; hidden points get the value 0.  The field and curve loops
  // let pending events through (the progress pump, at a bounded rate), so the window keeps answering while they
  // run; the page holds a BusyScope meanwhile, so no edit or input changes the model under them.  False when the
  // graphs went while events were processed (nothing of this object may be touched then).
  bool Calc_ContourField(TKOSimul& aSimul) {
    const QPointer<TWGraph_Contour> alive(FContour);
    SimulQuietGraph q(*FContour);
    FContour->Clear_Data();
    const std::size_t total = static_cast<std::size_t>(kSimulFieldN) * kSimulFieldN;
    TZahlVector x0(total), y0(total), x(total), y(total);
    TBooleanVector ok(total);
    const int32_t m =
        aSimul.Create_FieldPoints(FContour->GetxRange(), ContourYRange(), kSimulFieldN, kSimulFieldN, x0, y0, x, y, ok);
    if (m <= 0) return true;
    x.resize(static_cast<std::size_t>(m));
    y.resize(static_cast<std::size_t>(m));
    Vector_DisplayToMeter(x);
    Vector_DisplayToMeter(y);
    TZahlVector p(x.size());
    // One engine call for the whole field: the engine bounds points next to the column by the loudest point of
    // the same call, so splitting the call would change those values.  It may take longer than a GUI timer may
    // wait (a large column on one core), so it runs on a worker.
    TKOSimul::GreensJob job;
    if (!aSimul.Field_SPL_Prepare(x, y, -1, -1, job)) return true;
    // The engine call on a worker (it owns its job and outcome, so it may outlive the graphs) while the window
    // goes on painting.
    const auto outcome = std::make_shared<TKOSimul::GreensOutcome>();
    {
      const TKolvar_BackgroundCall call([job, outcome] { *outcome = TKOSimul::Greens_Call(job); });
      while (!call.Finished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (alive.isNull()) return false;
        if (!call.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (!aSimul.Field_SPL_Result(job, *outcome, p)) return true;
    if (!Simul_Pump(alive)) return false;
    TCurveDataListGraph& list = FContour->CreateCurves(kSimulFieldN, kSimulFieldN, kSimulDataProps, false);
    std::size_t j = 0;
    for (int32_t k = 0; k < kSimulFieldN; ++k) {
      TCurveDataGraph& cd = *list.Get_Curve(k);
      cd.SetyAxisOrgValue(y0[static_cast<std::size_t>(k * kSimulFieldN)]);
      cd.Points_Add_Zero();
      for (int32_t i = 0; i < kSimulFieldN; ++i) {
        const std::size_t idx = static_cast<std::size_t>(k * kSimulFieldN + i);
        cd.Point_Mod(i, x0[idx], Complex{ok[idx] ? p[j++] : 0.0, 0.0});
      }
      if (!Simul_Pump(alive)) return false;
    }
    list.Check_Curves();
    return true;
  }

  // The level along every linked item, one engine call per curve, events let through between them.
  bool Calc_VenueCurves(TKOSimul& aSimul) {
    const QPointer<TWGraph_Curves> alive(FCurve);
    SimulQuietGraph q(*FCurve);
    TCurveDataListGraph& list = FCurve->zLCurveDataList();
    for (int32_t k = 0; k < list.Get_NumCurves(); ++k) {
      TCurveDataGraph* CD = list.Get_Curve(k);
      const int32_t i = CD->TmpI1 - kSimulCurveTagBase;
      if (i < 0 || i >= aSimul.VenueItem_Count()) continue;
      CD->Reset_Add(-1, -1);
      aSimul.Calc_Projected_SPL(i, *CD);
      if (!Simul_Pump(alive)) return false;
    }
    return true;
  }

  // The legend list: one item per curve, drawn by the graph (sample in the curve's colour, legend text).
  void Fill_Legend() {
    FCurve->UpdateLegendListbox();
    Fill_LegendSelection();
  }

  void Fill_LegendSelection() {
    FIsInternal = true;
    int32_t row = -1;
    for (int32_t k = 0; k < FLegend->Count(); ++k) {
      const TCurveDataGraph* CD = FLegend->Get_Curve(k);
      if (CD != nullptr && CD->TmpI1 == kSimulCurveTagBase + FSelected) row = k;
    }
    Select_LegendRow(row);
    FIsInternal = false;
  }

  // Only that item selected and current (-1: none); the graph draws the selected legend bold.
  void Select_LegendRow(int32_t aRow) {
    FLegend->UnSelectAll();
    if (aRow >= 0) FLegend->SetSelected(aRow, true);
    FLegend->SetItemIndex(aRow);
    FLegend->viewport()->update();
  }

  void Legend_RowChanged(int32_t aRow) {
    if (FIsInternal) return;
    const TCurveDataGraph* CD = FLegend->Get_Curve(aRow);
    if (CD == nullptr) return;
    const int32_t i = CD->TmpI1 - kSimulCurveTagBase;
    if (i < 0) return;
    Select_VenueCurve(i);
    if (FOnSelect) FOnSelect(i);
  }

  std::function<TKOSimul*()> FSimul;
  TWGraph_Contour* FContour;
  TWGraph_Curves* FCurve;
  TWGListbox* FLegend;
  SimulFocusWatch* FFocus;
  TKODraw FDraw;
  std::function<void(int32_t)> FOnSelect;
  // The venue item whose curve is selected (-1: none).  The list holds the selection: the curves graph selects
  // nothing by itself.
  int32_t FSelected = -1;
  bool FIsInternal = false;
};

void Setup_LegendDecimals(TGraphStyle_Layout& Layout, TGraphTypes GraphType, TGraphAxisTypes Axis) {
  TGraphLegendFormatRec f;
  Layout.Get_LegendFormat(GraphType, Axis, f);
  f.DeciUnits.D = 1;
  f.DeciUnits.U = ut_SCI;
  Layout.Set_LegendFormat(GraphType, Axis, f);
}

}  // namespace

void Setup_GraphStyle(TGraphStyle_Layout& Layout, TGraphTypes GraphType) {
  Layout.FGrid.GridStyles[GraphType] = TGridStyleTypes::gs_Outside;
  Layout.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  Layout.FGrid.LegendLayout = TGraphLegendLayoutTypes::gll_Horiz;
  Layout.FGrid.HorizLegendCentered = true;
  for (TGraphAxisTypes a : {TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zLAxis,
                            TGraphAxisTypes::gar_zAxis})
    Setup_LegendDecimals(Layout, GraphType, a);
  Layout.FRangeLevel.FixeddB = 60.0;
  Layout.FSpacing.Units = mu_Pixel;
  Layout.FSpacing.NumLegLeft = 40.0;
  Layout.FSpacing.NumLegRight = 20.0;
  Layout.FSpacing.ContourLevelLegendWidth = 45.0;
  Layout.FCurves.LineWidth = 3;
  Layout.FFont.Name = "Tahoma";
  Layout.FFont.Size = 8;
  Layout.FFont.SizeGraphDyn = false;
  Layout.FFont.SizeLegendDyn = false;
}

void Setup_ContourGraph(TWGraph_Contour& Graph) {
  TGraphStyle_Layout& L = Graph.StyleLayout();
  Setup_GraphStyle(L, TGraphTypes::gt_Contour);
  Graph.SetNoDialogs(false);
  Graph.SetShowContourLevelLegend(true);
  Graph.SetxLinOnly(true);
  Graph.SetyLinOnly(true);
  Graph.Set_SizingType_Window();
  L.FGrid.GridStyles[TGraphTypes::gt_Contour] = TGridStyleTypes::gs_OutsideTicks;
  TStyleDefRangeContourRec& D = L.FDefRange.Contour;
  for (TStyleRangeRec* r : {&D.xAxis, &D.yAxis}) {
    r->AxisType = dat_lin;
    r->Step.RoundingMode = TRoundingModeTypes::rmt_Exact;
    r->Step.Lin = Get_GridStep();
  }
  D.Iso_yAxis.Mode = TGraphIsoModeTypes::ism_min;
  D.Iso_yAxis.yLin_xLin = 1.0;
  D.zAxis.BodeType = btLevel;
  D.zAxis.AxisType = dat_liz;
  D.zAxis.Step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  D.zAxis.Step.Lin = 3.0;
  D.zAxis.Range = {110.0 - L.FRangeLevel.FixeddB, 110.0};
  Graph.SetzBodeType(btLevel);
  Graph.Initialize();
}

void Setup_CurveGraph(TWGraph_Curves& Graph) {
  TGraphStyle_Layout& L = Graph.StyleLayout();
  Setup_GraphStyle(L, TGraphTypes::gt_Cartesian);
  Graph.SetNoDialogs(false);
  Graph.SetShowFormulaNames(false);
  Graph.SetShowOnlyLegends(true);
  Graph.Set_LegendStr(TGraphAxisTypes::gar_zLAxis, "SPL vs Venue");
  Graph.SetxLinOnly(true);
  TStyleDefRangeCartesianRec& D = L.FDefRange.Cartesian;
  D.xAxis.AxisType = dat_lin;
  D.xAxis.Step.RoundingMode = TRoundingModeTypes::rmt_Exact;
  D.xAxis.Step.Lin = Get_GridStep();
  D.zLAxis.BodeType = btLevel;
  D.zLAxis.AxisType = dat_lin;
  D.zLAxis.Step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  D.zLAxis.Step.Lin = 3.0;
  Graph.Initialize();
}

void Graph_ToMetafile(TWGraph_Base& Graph, platform::Metafile& Picture) {
  const int32_t w = kSimulPictureWidth;
  const double shape =
      Graph.width() > 0 && Graph.height() > 0 ? static_cast<double>(Graph.height()) / Graph.width() : 0.5;
  const int32_t h = std::max(1, static_cast<int32_t>(std::lround(w * shape)));
  Graph.SetOuterRect({0, 0, w - 1, h - 1});
  Graph.SetScreenSize({w, h});
  Graph.SizeAll();
  Graph.Picture_Metafile(
      Picture, {}, TGraphCtrlExtPaintSet{TGraphCtrlExtPaintTypes::cxp_Printer, TGraphCtrlExtPaintTypes::cxp_Metafile});
  Graph.Set_ScreenSizeToCRT();
  Graph.SizeAllAndUpdate();
}

std::unique_ptr<TSimulGraphs> Create_SimulGraphs(QWidget* aParent, std::function<TKOSimul*()> aSimul) {
  return std::make_unique<TSimulGraphs_Real>(aParent, std::move(aSimul));
}

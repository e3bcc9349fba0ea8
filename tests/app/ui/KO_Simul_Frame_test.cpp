/*
 * Works the simulation page by clicks, keys and cell edits, and checks what arrives in the model,
 * the graphs, the stored block and the pictures. Edits go from the grid or the column fields into
 * the model; a design then fills both graphs from the engine, and a reset drops a design still
 * running. The fixture holds a model and a page bound to it without a main window, so tests that
 * look at messages put a recording widget in that role. Locale, unit, worker hook and main window
 * are global settings, so the tests that change them set them back.
 */
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "../../platform/gui/GuiTestApp.h"
#include "EscapeLatch.h"
#include "KOMainTestSupport.h"
#include "KO_Simul_Frame.h"
#include "MTNEdit.h"
#include "Metafile.h"
#include "W_Stream.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A main window that records the private messages it gets.
class MessageHost : public QWidget {
 public:
  // Message number and WParam, in order of arrival.
  std::vector<std::pair<int, std::intptr_t>> messages;

 protected:
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      messages.emplace_back(m->Msg(), m->WParam());
      // Returning true ends the handling here, so a private message is recorded but has no further
      // effect; other events take the normal widget path.
      return true;
    }
    return QWidget::event(e);
  }
};

// The page over a model on the real engine, sized like the main window's page.
class SimulFrameTest : public kotest::KOTest {
 protected:
  // The engine is bound before the model is made, and the model exists before the page's Setup
  // receives it. The page actions are left empty, since no window is there to serve them. Size and
  // show come before the event delivery, so the tests find the grid already laid out.
  SimulFrameTest() {
    BindRealEngine();
    simul = std::make_unique<TKOSimul>();
    simul->NewProject();
    frame = std::make_unique<TFrame_Simul>(nullptr);
    frame->resize(1100, 760);
    frame->Grid_Venue_Setup();
    frame->Setup(simul.get(), TSimulPageActions{});
    frame->NewProject(true);
    frame->show();
    kotest::Deliver();
  }
  // The page keeps the raw model pointer it got in Setup, so it has to go first. Doing it
  // explicitly makes this independent of the order in which the members are declared.
  ~SimulFrameTest() override {
    frame.reset();
    simul.reset();
  }
  QTableWidget& Grid() { return *frame->Grid_Venue; }
  // A missing item and an empty cell both read as an empty string.
  QString Cell(int r, int c) { return Grid().item(r, c) != nullptr ? Grid().item(r, c)->text() : QString(); }
  void Add() {
    QTest::mouseClick(frame->Button_VenueAdd, Qt::LeftButton);
    kotest::Deliver();
  }
  // The result of the save is not checked, so a screenshot that cannot be written does not fail a
  // test.
  void Save(const std::string& aName) { frame->grab().save(ScreenshotFolder() + "/" + QString::fromStdString(aName)); }
  // Opens the spin editor of a cell.
  QDoubleSpinBox* EditSpin(int r, int c) {
    Grid().setCurrentCell(r, c);
    Grid().editItem(Grid().item(r, c));
    kotest::Deliver();
    // The grid's editors are children of its viewport, and one that was just closed may still
    // exist there, hidden. So the search takes a visible spin box that overlaps the wanted cell;
    // nullptr means that no such editor opened.
    const QRect cell = Grid().visualItemRect(Grid().item(r, c));
    for (QDoubleSpinBox* spin : Grid().viewport()->findChildren<QDoubleSpinBox*>())
      if (spin->isVisible() && spin->geometry().intersects(cell)) return spin;
    return nullptr;
  }

  std::unique_ptr<TKOSimul> simul;
  std::unique_ptr<TFrame_Simul> frame;
};

TEST_F(SimulFrameTest, CaptionsEditsAndTheBandList) {
  EXPECT_EQ(frame->Button_Optimizer->text(), QStringLiteral("&Optimizer"));
  EXPECT_EQ(frame->Button_UpdateGraphs->text(), QStringLiteral("&Update graphs"));
  EXPECT_EQ(frame->Button_VenueAdd->text(), QStringLiteral("Add"));
  EXPECT_EQ(frame->Button_VenueDel->text(), QStringLiteral("Del"));
  EXPECT_EQ(frame->Label_Settings->text(), QStringLiteral("Master beta: 1"));
  EXPECT_EQ(frame->Label_Speaker_HeightUnit->text(), QStringLiteral("Meter"));
  EXPECT_EQ(frame->Label_Speaker_AngleUnit->text(), QStringLiteral("deg"));
  EXPECT_EQ(frame->Panel_SpeakerName->text(), QStringLiteral("Vantu 8"));
  EXPECT_FALSE(frame->Image_Speaker->pixmap().isNull());
  EXPECT_EQ(frame->NEd_Speaker_Height->AA_MaxLimit(), 1000);
  EXPECT_EQ(frame->NEd_Speaker_Height->AA_Decimals(), 3);
  EXPECT_EQ(frame->NEd_Speaker_Height->AA_SpinLinStep(), 0.1);
  EXPECT_EQ(frame->NEd_Speaker_Angle->AA_MinLimit(), -90);
  EXPECT_EQ(frame->NEd_Speaker_Angle->AA_MaxLimit(), 90);

  QStringList bands;
  for (int i = 0; i < frame->Combo_Frequ->count(); ++i) bands << frame->Combo_Frequ->itemText(i);
  ASSERT_EQ(bands.size(), 11);
  // The fifth entry is 125 Hz and the eleventh 8 kHz, just the room that the seven octave bands
  // between them need.
  EXPECT_EQ(bands.mid(4).front(), QStringLiteral("f = 125 Hz"));
  EXPECT_EQ(bands.back(), QStringLiteral("f = 8 kHz"));
  EXPECT_EQ(Get_FrequCombo(*frame->Combo_Frequ), ft_MidBand);
  EXPECT_EQ(frame->Combo_Frequ->currentText().toStdString(), std::string(Get_FrequTypeName(ft_MidBand)));
  // A combo box without entries has no current band; the lookup falls back to the mid band instead
  // of failing.
  QComboBox empty;
  EXPECT_EQ(Get_FrequCombo(empty), ft_MidBand);

  QStringList headers;
  for (int c = 0; c < Grid().columnCount(); ++c) headers << Grid().horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, (QStringList{"No", "Type", "SPL (x1)", "SPL (x2)", "X 1", "X 2", "Y 1", "Y 2", "Label"}));
}

TEST_F(SimulFrameTest, ColumnWidthsFollowTheClientWidth) {
  // Scale (width - 3) / 755 on the design widths; the label column takes the rest.
  EXPECT_EQ(TFrame_Simul::Grid_Venue_ColumnWidths(758), (std::vector<int>{42, 69, 69, 69, 87, 87, 87, 87, 161}));
  // Here the scale is (1513 - 3) / 755 = 2, so the first eight columns double and add up to 1194.
  // The label column gets 1513 - 1194 = 319, not twice 161, because the 3 pixels taken off for the
  // scale go to it only once.
  EXPECT_EQ(TFrame_Simul::Grid_Venue_ColumnWidths(1513),
            (std::vector<int>{84, 138, 138, 138, 174, 174, 174, 174, 319}));
  int sum = 0;
  for (int c = 0; c < Grid().columnCount(); ++c) sum += Grid().columnWidth(c);
  // The real columns must fill the viewport exactly, with neither a gap at the right nor a need to
  // scroll sideways.
  EXPECT_EQ(sum, Grid().viewport()->width());
}

TEST_F(SimulFrameTest, AddThenInsertCopiesTheRowAboveShifted) {
  // With no row to copy, the new item gets the defaults checked below: a level line from 0 to 10,
  // with 86 dB falling to 74 dB.
  Add();
  ASSERT_EQ(simul->VenueItem_Count(), 1);
  TKOVenueItemRec r = simul->VenueItem_GetValues(0);
  EXPECT_EQ(r.Pos10, (T2Vector{0, 0}));
  EXPECT_EQ(r.Pos20, (T2Vector{10, 0}));
  EXPECT_EQ(r.SPL1, 86);
  EXPECT_EQ(r.SPL2, 74);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("SPL"));
  // The current cell lands on the first level, the first value a user would type.
  EXPECT_EQ(Grid().currentColumn(), TFrame_Simul::kColSPL1);

  Grid().setFocus();
  QTest::keyClick(&Grid(), Qt::Key_Insert);
  kotest::Deliver();
  ASSERT_EQ(simul->VenueItem_Count(), 2);
  r = simul->VenueItem_GetValues(1);
  // Both ends of the copied line move by 0.5 in x and y: (0, 0) becomes (0.5, 0.5) and (10, 0)
  // becomes (10.5, 0.5), so the copy does not lie on top of its source.
  EXPECT_EQ(r.Pos10, (T2Vector{0.5, 0.5}));
  EXPECT_EQ(r.Pos20, (T2Vector{10.5, 0.5}));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
  EXPECT_EQ(Cell(1, 4), QStringLiteral("0.5"));
  EXPECT_FALSE(simul->IsOptimized());
}

TEST_F(SimulFrameTest, TypeChangeHidesTheLevelsAndBringsThemBack) {
  Add();
  // Setting an item's text raises the table's change signal, so this takes the same way into the
  // model as a finished cell edit.
  Grid().item(0, TFrame_Simul::kColType)->setText(QStringLiteral("Silent"));
  EXPECT_EQ(simul->VenueItem_GetValues(0).VenueType, vet_Silent);
  EXPECT_FALSE(frame->Grid_Venue_CanEditCell(0, TFrame_Simul::kColSPL1));
  EXPECT_TRUE(frame->Grid_Venue_CanEditCell(0, TFrame_Simul::kColX1));
  // The level cells are painted empty.
  Grid().setCurrentCell(0, TFrame_Simul::kColLabel);
  kotest::Deliver();
  const QImage shot = Grid().viewport()->grab().toImage();
  // The cell is shrunk by 2 pixels on all sides to keep grid lines out of the comparison; inside,
  // a single pixel of another colour would mean that a level is still drawn.
  const QRect spl = Grid().visualItemRect(Grid().item(0, TFrame_Simul::kColSPL1)).adjusted(2, 2, -2, -2);
  const QRgb bg = shot.pixel(spl.topLeft());
  for (int y = spl.top(); y <= spl.bottom(); ++y)
    for (int x = spl.left(); x <= spl.right(); ++x) ASSERT_EQ(shot.pixel(x, y), bg) << x << ", " << y;

  Grid().item(0, TFrame_Simul::kColType)->setText(QStringLiteral("SPL"));
  EXPECT_EQ(simul->VenueItem_GetValues(0).VenueType, vet_SPL);
  // The old levels return with the type, so switching to silent hides them without losing them.
  EXPECT_EQ(Cell(0, TFrame_Simul::kColSPL1), QStringLiteral("86"));
  EXPECT_EQ(Cell(0, TFrame_Simul::kColSPL2), QStringLiteral("74"));
}

TEST_F(SimulFrameTest, SpinInTheGridStoresAtOnceWhateverTheLocale) {
  const QLocale old;
  // German writes the decimal separator as a comma. The spin box works under this locale, yet the
  // cell text below must read "2.5" with a point.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Add();
  auto* spin = EditSpin(0, TFrame_Simul::kColSPL1);
  ASSERT_NE(spin, nullptr);
  spin->stepUp();
  EXPECT_EQ(simul->VenueItem_GetValues(0).SPL1, 87);  // stored before the editor closes
  spin = EditSpin(0, TFrame_Simul::kColX1);
  ASSERT_NE(spin, nullptr);
  // Five steps of 0.5 lead from 0 to 2.5; a value with a fraction is needed here, because a whole
  // number would look the same in both locales.
  for (int i = 0; i < 5; ++i) spin->stepUp();
  EXPECT_EQ(simul->VenueItem_GetValues(0).Pos10.x, 2.5);
  EXPECT_EQ(Cell(0, TFrame_Simul::kColX1), QStringLiteral("2.5"));
  QLocale::setDefault(old);
}

// Typed into the cells as a keyboard delivers it: each value is kept when the cell is left with Tab or Enter, and a
// label typed over a copied one replaces it.
TEST_F(SimulFrameTest, TypedCellsAreKeptWhenLeftWithTabOrEnter) {
  // Qt gives a widget the keyboard focus only in an active window, and the helper below sends its
  // keys to the focused widget.
  frame->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame->window()));
  Add();
  Grid().item(0, TFrame_Simul::kColLabel)->setText(QStringLiteral("Old"));
  Grid().setFocus();
  Grid().setCurrentCell(0, TFrame_Simul::kColSPL1);
  // The focus is asked for again at each key: the first character goes to the grid and opens the
  // editor, which then holds the focus and gets the rest. The end key closes the editor and may
  // move on to the next cell.
  auto type = [](const char* aText, Qt::Key aEnd) {
    for (const char* c = aText; *c != 0; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), aEnd);
    kotest::Deliver(2);
  };
  // The two Tabs carry the edit from the first level to the second and on to X 1, so the three
  // calls fill three neighbouring cells without setting the current cell.
  type("91", Qt::Key_Tab);
  type("77", Qt::Key_Tab);
  type("3", Qt::Key_Return);
  const TKOVenueItemRec r = simul->VenueItem_GetValues(0);
  EXPECT_EQ(r.SPL1, 91);
  EXPECT_EQ(r.SPL2, 77);
  EXPECT_EQ(r.Pos10.x, 3);
  EXPECT_EQ(Cell(0, TFrame_Simul::kColX1), QStringLiteral("3"));
  Grid().setCurrentCell(0, TFrame_Simul::kColY2);
  kotest::Deliver();
  // The label is reached by Tab rather than by a call, as in real typing; "New" must then replace
  // "Old" and not be appended to it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  kotest::Deliver(2);
  ASSERT_EQ(Grid().currentColumn(), TFrame_Simul::kColLabel);
  type("New", Qt::Key_Return);
  EXPECT_EQ(simul->VenueItem_GetLabelStr(0), "New");
}

TEST_F(SimulFrameTest, GridNumbersAreReadWithPointOrCommaAndCleaned) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"2.5", 2.5}, Case{"2,5", 2.5}, Case{" -3 ", -3}, Case{"1e3", 1000}, Case{"+4", 4}})
    EXPECT_EQ(Grid_TextToFloat(c.text), c.value) << c.text;
  // "nan" and "inf" are listed because common number parsers accept them, and neither would be a
  // usable coordinate. "1,2,3" shows that a comma is accepted as a decimal sign, not as a
  // separator of groups.
  for (const char* bad : {"", "abc", "2.5x", "1,2,3", "nan", "inf"})
    EXPECT_THROW(Grid_TextToFloat(bad), EConvertError) << bad;

  Add();
  // The cell is rewritten from the number that was read, so "2.50" comes back as "2.5".
  Grid().item(0, TFrame_Simul::kColX2)->setText(QStringLiteral("2.50"));
  EXPECT_EQ(Cell(0, TFrame_Simul::kColX2), QStringLiteral("2.5"));
  EXPECT_EQ(simul->VenueItem_GetValues(0).Pos20.x, 2.5);
  // An emptied cell counts as 0, although the reader itself refuses an empty text; the cell edit
  // handles this case on its own.
  Grid().item(0, TFrame_Simul::kColY2)->setText(QString());
  EXPECT_EQ(Cell(0, TFrame_Simul::kColY2), QStringLiteral("0"));

  // Text that is no number: an error, the model and the row keep the old value.
  ScriptBoxes({});
  Grid().item(0, TFrame_Simul::kColX2)->setText(QStringLiteral("abc"));
  EXPECT_EQ(simul->VenueItem_GetValues(0).Pos20.x, 2.5);
  EXPECT_EQ(Cell(0, TFrame_Simul::kColX2), QStringLiteral("2.5"));
  // Exactly one box: putting the old text back into the row changes the cell again, and that must
  // not raise a second error.
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "'abc' is not a valid floating point value");
}

TEST_F(SimulFrameTest, DeleteAsksUnlessTheItemIsVerticalAndKeepsTheLast) {
  Add();
  Add();
  Add();
  // Row 1 vertical: goes without a question.
  Grid().item(1, TFrame_Simul::kColX2)->setText(Cell(1, TFrame_Simul::kColX1));
  // Two answers are scripted for three deletions. The vertical item, whose X 2 was set equal to
  // its X 1, must use up neither of them, or the later No and Yes would meet the wrong rows.
  ScriptBoxes({platform::mrNo, platform::mrYes});
  Grid().setCurrentCell(1, 1);
  frame->Grid_Venue_Execute_Del();
  EXPECT_EQ(simul->VenueItem_Count(), 2);
  EXPECT_TRUE(Texts().empty());
  // Row 0: asked; No keeps it, Yes deletes it.
  Grid().setCurrentCell(0, 1);
  frame->Grid_Venue_Execute_Del();
  EXPECT_EQ(simul->VenueItem_Count(), 2);
  Grid().setCurrentCell(0, 1);
  Grid().setFocus();
  // The second try goes through the Delete key, which has to lead to the same question as the
  // direct call.
  QTest::keyClick(&Grid(), Qt::Key_Delete);
  EXPECT_EQ(simul->VenueItem_Count(), 1);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Are your sure to delete this row?", "Are your sure to delete this row?"}));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
  // The last item stays.
  EXPECT_FALSE(frame->Grid_Venue_Enable_Del());
  // Called directly, past the disabled command, the deletion must still refuse to remove the only
  // item.
  frame->Grid_Venue_Execute_Del();
  EXPECT_EQ(simul->VenueItem_Count(), 1);
}

TEST_F(SimulFrameTest, ColumnEditsApplyAfterTheirDelayOrOnTab) {
  frame->NEd_Speaker_Height->setFocus();
  frame->NEd_Speaker_Height->selectAll();
  QTest::keyClicks(frame->NEd_Speaker_Height, "2");
  // Typing starts the timer and leaves the model at 1.0. The tests call the timer's handler
  // themselves rather than wait out the second.
  EXPECT_TRUE(frame->Timer_Edit->isActive());
  EXPECT_EQ(frame->Timer_Edit->interval(), 1000);
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 1.0);
  frame->Timer_Edit_Timer();
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 2.0);

  QTest::mouseClick(frame->NEd_Speaker_Angle->UpRightButton(), Qt::LeftButton);
  // A step by the arrow button waits 500 ms instead of 1000, and the model likewise keeps the old
  // angle until then.
  EXPECT_EQ(frame->Timer_Edit->interval(), 500);
  EXPECT_EQ(simul->SpeakerItem_GetValues().Angle, 0.0);

  frame->NEd_Speaker_Height->setFocus();
  frame->NEd_Speaker_Height->selectAll();
  QTest::keyClicks(frame->NEd_Speaker_Height, "4");
  // Leaving the field with Tab applies the 4 at once; here the timer handler is not called.
  QTest::keyClick(frame->NEd_Speaker_Height, Qt::Key_Tab);
  kotest::Deliver();
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 4.0);

  frame->NEd_Speaker_Height->setFocus();
  frame->NEd_Speaker_Height->selectAll();
  QTest::keyClicks(frame->NEd_Speaker_Height, "2000");  // above the limit
  frame->Timer_Edit_Timer();
  // 2000 exceeds the field's limit of 1000, so the model keeps 4.0 and the error panel gets a
  // text.
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 4.0);
  EXPECT_FALSE(frame->Panel_EdError->text().isEmpty()) << frame->NEd_Speaker_Height->text().toStdString();
}

TEST_F(SimulFrameTest, AWaitingHeightIsDesignedForAtOnce) {
  Add();
  frame->NEd_Speaker_Height->setFocus();
  frame->NEd_Speaker_Height->selectAll();
  QTest::keyClicks(frame->NEd_Speaker_Height, "3");
  // Clicked while the typed 3 still waits for its timer. The height has to reach the model before
  // the design starts; otherwise the design would be made for 1.0 and the late edit would put it
  // out of date.
  QTest::mouseClick(frame->Button_Optimizer, Qt::LeftButton);
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 3.0);
  EXPECT_TRUE(simul->IsOptimized());
  EXPECT_TRUE(frame->Button_UpdateGraphs->isEnabled());
  EXPECT_FALSE(frame->Timer_Edit->isActive());
  // Gives queued events a chance to run, in case one of them still undoes the fresh design.
  QTest::qWait(50);
  EXPECT_TRUE(simul->IsOptimized());
  // The headroom's colour follows its sign.
  const double h = simul->Headroom();
  const QColor c = frame->Label_Headroom->palette().color(QPalette::WindowText);
  // Green for a positive headroom, dark red for a negative one and grey for exactly zero.
  EXPECT_EQ(c, h > 0 ? QColor(0, 128, 0) : h < 0 ? QColor(128, 0, 0) : QColor(128, 128, 128));
  Grid().setCurrentCell(0, 4);
  Save("simul_page_designed.png");
}

TEST_F(SimulFrameTest, PrintStrings) {
  Add();
  std::vector<std::string> band, speaker, venue;
  frame->Get_PrintStrings(band, speaker, venue);
  EXPECT_EQ(band, (std::vector<std::string>{"Band = Mid-band (250 .. 2kHz)"}));
  EXPECT_EQ(speaker,
            (std::vector<std::string>{"Speaker type = Vantu 8", "Height = 1.00 Meter", "Inclination = 0.0 deg"}));
  // Two lines for the headroom and a blank, then four for the item: legend, coordinates, levels
  // and a blank. One item thus gives 2 + 4 = 6.
  ASSERT_EQ(venue.size(), 6u);
  EXPECT_EQ(venue[0], "SPL headroom: = " + frame->Label_Headroom->text().toStdString());
  EXPECT_EQ(venue[1], " ");
  EXPECT_EQ(venue[2], simul->VenueItem_Get_DrawParams(0).LegendStr);
  EXPECT_EQ(venue[3], "  x1 = 0.00    x2 = 10.00      y1 = 0.00    y2 = 0.00 Meter");
  EXPECT_EQ(venue[4], "  SPL1 = 86.00    SPL2 = 74.00 dB");
  EXPECT_EQ(venue[5], " ");
}

TEST_F(SimulFrameTest, PageBlockRoundTripsAndATruncatedOneFails) {
  auto s = TWStreamer::Create_Memory();
  frame->StreamWriter(*s);
  const std::vector<uint8_t> bytes(s->Memory(), s->Memory() + s->Size());
  {
    QFile seed(ScreenshotFolder() + "/simul_page_empty.blk");  // a fuzzing seed candidate
    if (seed.open(QIODevice::WriteOnly)) seed.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  s->Seek(0);
  frame->StreamReader(*s);
  // The reader must stop exactly at the end of what the writer produced. Bytes left over would
  // shift whatever follows this block in a project.
  EXPECT_EQ(s->Position(), s->Size());
  auto again = TWStreamer::Create_Memory();
  frame->StreamWriter(*again);
  // Writing the page again after the read must give the same bytes, which catches a field that is
  // stored but not taken over, as long as the read leaves it different.
  EXPECT_EQ(std::vector<uint8_t>(again->Memory(), again->Memory() + again->Size()), bytes);

  auto cut = TWStreamer::Create_Memory();
  frame->StreamWriter(*cut);
  // Cutting 3 bytes off the end leaves the last value incomplete, so the reader has to notice the
  // end of the data by itself.
  cut->SetSize(cut->Size() - 3);
  cut->Seek(0);
  EXPECT_THROW(frame->StreamReader(*cut), Exception);

  // A spacing no screen can hold is damage too; the graphs keep nothing of such a block.
  TGraphStyle_Layout& style = frame->Graphs().ContourGraph().StyleLayout();
  // The live style is spoilt on purpose so that the page writes a well-formed block with an absurd
  // spacing. The failed read must then leave 40.0 in the style, not the 1e300 that was there
  // before.
  style.FSpacing.NumLegLeft = 1e300;
  auto wide = TWStreamer::Create_Memory();
  frame->StreamWriter(*wide);
  wide->Seek(0);
  EXPECT_THROW(frame->StreamReader(*wide), EBrokenStream);
  EXPECT_EQ(style.FSpacing.NumLegLeft, 40.0);
  frame->NewProject(false);
  EXPECT_EQ(frame->Graphs().ContourGraph().CurveList().Get_NumCurves(), 0);
}

TEST_F(SimulFrameTest, SelectingARowTellsTheMainWindowAndPaintsTheRow) {
  Add();
  Add();
  MessageHost host;
  // The page's messages now go to the local host. It is taken out again before the test ends, so
  // that the global pointer does not outlive the widget.
  platform::Set_MainWindow(&host);
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualItemRect(Grid().item(1, 8)).center());
  platform::Set_MainWindow(nullptr);
  ASSERT_FALSE(host.messages.empty());
  // The parameter is the row index counted from zero, so the second row sends 1.
  EXPECT_EQ(host.messages.back(), (std::pair<int, std::intptr_t>{platform::kMsgSelectVenueItem, 1}));
  EXPECT_EQ(Grid().item(1, 4)->background().color(), QColor(238, 243, 251));
  EXPECT_EQ(Grid().palette().color(QPalette::Highlight), QColor(130, 177, 185));
  Save("simul_page_selected.png");
}

TEST_F(SimulFrameTest, LabelAndBandChangesReachTheModelAndMarkTheProjectModified) {
  Add();
  MessageHost host;
  host.show();
  platform::Set_MainWindow(&host);
  // Counts the modified messages and empties the list, so a check covers only the edit made since
  // the one before. At least one is asked for, as an edit may send more.
  auto modified = [&] {
    int n = 0;
    for (const auto& [msg, w] : host.messages) n += msg == platform::kMsgProjectModified;
    host.messages.clear();
    return n;
  };
  Grid().item(0, TFrame_Simul::kColLabel)->setText(QStringLiteral("  Stalls "));
  // Blanks at both ends of the label are removed on the way into the model.
  EXPECT_EQ(simul->VenueItem_GetLabelStr(0), "Stalls");
  EXPECT_GE(modified(), 1);

  frame->Combo_Frequ->setFocus();
  QTest::keyClick(frame->Combo_Frequ, Qt::Key_Down);
  kotest::Deliver();
  EXPECT_EQ(simul->FrequType(), ft_Highband);
  EXPECT_GE(modified(), 1);

  Grid().item(0, TFrame_Simul::kColX2)->setText(QStringLiteral("12"));
  EXPECT_EQ(simul->VenueItem_GetValues(0).Pos20.x, 12);
  EXPECT_GE(modified(), 1);
  platform::Set_MainWindow(nullptr);
}

TEST_F(SimulFrameTest, ADesignFillsBothGraphsFromTheEngine) {
  Add();
  QTest::mouseClick(frame->Button_Optimizer, Qt::LeftButton);
  ASSERT_TRUE(simul->IsOptimized());
  TWGraph_Contour& contour = frame->Graphs().ContourGraph();
  TWGraph_Curves& curves = frame->Graphs().CurveGraph();
  // The field: 40 rows of 40 points over the graph's ranges, the engine's values at the visible points.
  TCurveDataListGraph& field = contour.CurveList();
  ASSERT_EQ(field.Get_NumCurves(), 40);
  const TMinMaxRec xr = contour.GetxRange(), yr = frame->Graphs().ContourYRange();
  EXPECT_EQ(xr.min, 0.0);
  EXPECT_GE(xr.max, 10.0);
  EXPECT_GT(yr.max, yr.min);
  // 40 rows times 40 points; the vectors are sized for the case that all points are visible.
  constexpr std::size_t n = 1600;
  TZahlVector x0(n), y0(n), x(n), y(n);
  TBooleanVector ok(n);
  const int32_t m = simul->Create_FieldPoints(xr, yr, 40, 40, x0, y0, x, y, ok);
  ASSERT_GT(m, 0);
  // Only the first m entries hold visible points, so the vectors are cut to that length before the
  // engine computes levels for them.
  x.resize(static_cast<std::size_t>(m));
  y.resize(static_cast<std::size_t>(m));
  TZahlVector p(x.size());
  ASSERT_TRUE(simul->Calc_Field_SPL(x, y, -1, -1, p));
  // Walks the packed engine results while idx walks the full grid. A hidden point must be stored
  // as 0.0 and uses up no result: with visibility yes, no, yes the row holds p[0], 0, p[1].
  std::size_t j = 0;
  for (int32_t k = 0; k < 40; ++k) {
    const TCurveDataGraph& cd = *field.Get_Curve(k);
    ASSERT_EQ(cd.NumPoints(), 40);
    // A row has a single y, so its first grid point, at index k * 40, is enough to check it.
    EXPECT_EQ(cd.yAxisOrgValue(), y0[static_cast<std::size_t>(k * 40)]);
    for (int32_t i = 0; i < 40; ++i) {
      const std::size_t idx = static_cast<std::size_t>(k * 40 + i);
      EXPECT_EQ(cd.Get_Value_Org(i).x, ok[idx] ? p[j++] : 0.0) << k << " " << i;
    }
  }
  EXPECT_TRUE(contour.Grid(contour.GridIndex()).IsValid());
  EXPECT_TRUE(contour.LevelLegend().HasLevels());
  EXPECT_EQ(contour.GetzRange().min, 50.0);
  EXPECT_EQ(contour.GetzRange().max, 110.0);
  // "SPL vs Venue": the 10 m item has 50 samples, linked to the item.
  ASSERT_EQ(curves.zLCurveDataList().Get_NumCurves(), 1);
  const TCurveDataGraph& venue = *curves.zLCurveDataList().Get_Curve(0);
  EXPECT_EQ(venue.NumPoints(), 50);
  // The tag is 1000 plus the item's row, so the second item's curve carries 1001 further down. It
  // lets a curve find its item even when other items have no curve.
  EXPECT_EQ(venue.TmpI1, 1000);
  EXPECT_EQ(simul->VenueItem_Get_CDID(0), venue.ID());
  EXPECT_EQ(curves.Get_LegendStr(TGraphAxisTypes::gar_zLAxis), "SPL vs Venue");
  EXPECT_EQ(curves.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "(Meter)");
  ASSERT_EQ(frame->Graphs().LegendList().Count(), 1);

  // A short item gets 5 samples; an item behind the column gets no curve, the others keep their links.
  Add();
  Add();
  Grid().item(1, TFrame_Simul::kColX1)->setText(QStringLiteral("2"));
  Grid().item(1, TFrame_Simul::kColY1)->setText(QStringLiteral("0"));
  Grid().item(1, TFrame_Simul::kColX2)->setText(QStringLiteral("2.03"));
  Grid().item(1, TFrame_Simul::kColY2)->setText(QStringLiteral("0"));
  Grid().item(2, TFrame_Simul::kColX1)->setText(QStringLiteral("-5"));
  Grid().item(2, TFrame_Simul::kColY1)->setText(QStringLiteral("0.5"));
  Grid().item(2, TFrame_Simul::kColX2)->setText(QStringLiteral("-8"));
  Grid().item(2, TFrame_Simul::kColY2)->setText(QStringLiteral("0.5"));
  // A new design is needed for the changed items: row 1 is now only 0.03 m long, and row 2 lies at
  // negative x, behind the column.
  QTest::mouseClick(frame->Button_Optimizer, Qt::LeftButton);
  ASSERT_TRUE(simul->IsOptimized());
  ASSERT_TRUE(simul->VenueItem_GetValues(2).IsInShadow);
  // Three items but two curves, as the item in shadow is left out.
  ASSERT_EQ(curves.zLCurveDataList().Get_NumCurves(), 2);
  EXPECT_EQ(curves.zLCurveDataList().Get_Curve(1)->NumPoints(), 5);
  EXPECT_EQ(curves.zLCurveDataList().Get_Curve(1)->TmpI1, 1001);
  // The x range starts at the leftmost item.
  EXPECT_EQ(contour.GetxRange().min, -8.0);

  // Selecting row 2 selects its curve, draws its legend bold, and a click in the list moves the grid.
  Grid().setCurrentCell(1, 4);
  kotest::Deliver();
  // The legend list is the curve graph's own legend box: it draws the selected item's legend in bold.
  TWGListbox& legend = frame->Graphs().LegendList();
  EXPECT_EQ(legend.Graph(), &curves);
  EXPECT_EQ(curves.LegendListbox(), &legend);
  EXPECT_EQ(legend.ItemIndex(), 1);
  EXPECT_TRUE(legend.Selected(1));
  EXPECT_FALSE(legend.Selected(0));
  EXPECT_EQ(legend.GetSelCurve(), curves.zLCurveDataList().Get_Curve(1));
  // The other direction: a click in the legend moves the grid to that row, and the curve's
  // selection follows.
  QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.visualRect(legend.Model().index(0)).center());
  EXPECT_EQ(Grid().currentRow(), 0);
  EXPECT_TRUE(legend.Selected(0));
  EXPECT_FALSE(legend.Selected(1));
  EXPECT_TRUE(curves.zLCurveDataList().Get_Curve(0)->Selected());
  // The arrow key moves the selection and the grid with it.
  QTest::keyClick(&legend, Qt::Key_Down);
  EXPECT_EQ(Grid().currentRow(), 1);
  EXPECT_TRUE(legend.Selected(1));
  Save("simul_page_designed_graphs.png");

  // Through the page block: the stored field comes back and the curves find their items again.
  auto s = TWStreamer::Create_Memory();
  // Model first, page second; the reading below keeps the same order, since both parts lie in one
  // stream without a gap.
  simul->StreamWriter(*s);
  const int64_t pageStart = s->Position();
  frame->StreamWriter(*s);
  {
    // The designed page's block, kept as a fuzzing seed candidate.
    QFile seed(ScreenshotFolder() + "/simul_page_designed.blk");
    if (seed.open(QIODevice::WriteOnly))
      seed.write(reinterpret_cast<const char*>(s->Memory()) + pageStart, s->Size() - pageStart);
  }
  s->Seek(0);
  // Both parts are prepared before anything is read, and AfterLoad follows only when both are
  // read. The model finishes before the page, whose curves are matched with the model's items.
  frame->BeforeLoad();
  simul->BeforeLoad();
  simul->StreamReader(*s);
  frame->StreamReader(*s);
  simul->AfterLoad();
  frame->AfterLoad();
  EXPECT_EQ(frame->Graphs().ContourGraph().CurveList().Get_NumCurves(), 40);
  ASSERT_EQ(curves.zLCurveDataList().Get_NumCurves(), 2);
  EXPECT_EQ(curves.zLCurveDataList().Get_Curve(0)->TmpI1, 1000);
  EXPECT_EQ(curves.zLCurveDataList().Get_Curve(1)->TmpI1, 1001);
  // The link is checked by comparing IDs on both sides rather than with a fixed number, so it
  // holds whatever IDs the loaded curves receive.
  EXPECT_EQ(curves.zLCurveDataList().Get_Curve(1)->ID(), simul->VenueItem_Get_CDID(1));

  // Two pictures 555 wide; the contour one carries the sketch (the column in black).
  platform::Metafile pc, pg;
  frame->GraphToPicture(pc, pg);
  EXPECT_EQ(pc.width(), 555);
  EXPECT_EQ(pg.width(), 555);
  const QImage img = pc.toImage();
  int black = 0;
  for (int yy = 0; yy < img.height(); ++yy)
    for (int xx = 0; xx < img.width(); ++xx) black += img.pixelColor(xx, yy) == QColor(0, 0, 0);
  // A low threshold is enough: it shows that the sketch was drawn into the picture without fixing
  // its exact shape or size.
  EXPECT_GT(black, 20);
  img.save(ScreenshotFolder() + "/simul_contour_picture.png");
}

TEST_F(SimulFrameTest, EscapeDuringADesignGivesControlBackAtOnceAndTheWindowKeepsPainting) {
  simul->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
  // The speaker was changed in the model directly, so the page is told to take over the model's
  // state.
  frame->AfterLoad();
  for (int i = 0; i < 30; ++i) frame->Grid_Venue_Execute_Add();
  ASSERT_EQ(simul->VenueItem_Count(), 30);
  // The engine call is held open on its worker; once it runs, the worker asks the GUI thread to press Escape
  // 150 ms later, so that Escape surely comes during the call however long the preparation took on a loaded
  // machine.
  QElapsedTimer sinceEscape;
  // Written by the worker and read by the timer on the GUI thread, hence atomic.
  std::atomic<bool> working{false};
  QPointer<TFrame_Simul> target(frame.get());
  Set_OptimizerWorkerHookForTests([&working, &sinceEscape, target] {
    working = true;
    QMetaObject::invokeMethod(
        target.data(),
        [&sinceEscape, target] {
          QTimer::singleShot(150, target.data(), [&sinceEscape, target] {
            sinceEscape.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target.data(), &press);
            QCoreApplication::sendEvent(target.data(), &release);
          });
        },
        Qt::QueuedConnection);
    // Holds the engine call open for 1500 ms. The Escape comes about 150 ms into it, which leaves
    // more than a second in which a page that waits for the engine would be found out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  });
  platform::EscapeLatch::Install();
  // A 10 ms GUI timer keeps running meanwhile.
  QElapsedTimer gap;
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // Gaps count only between the start of the engine call and the Escape, so neither the
    // preparation nor the clean-up can spoil the figure.
    if (!working || sinceEscape.isValid()) return;  // measured while the engine works
    if (gap.isValid())
      longest = std::max(longest, gap.restart());
    else
      gap.start();
  });
  tick.start();
  frame->Execute_Optimizer();
  // Time from the Escape to the return of the design call. Below 200 ms it proves that the call
  // did not wait for the worker, which is still asleep.
  const qint64 answered = sinceEscape.elapsed();
  tick.stop();
  // Removed before the next design, which would otherwise be held and interrupted in the same way.
  Set_OptimizerWorkerHookForTests({});
  ASSERT_TRUE(sinceEscape.isValid());
  EXPECT_LT(answered, 200);
  // A timer of 10 ms that is late by less than 100 ms shows that the GUI thread kept handling
  // events while the engine worked.
  EXPECT_LT(longest, 100);
  EXPECT_FALSE(simul->IsOptimized());
  EXPECT_EQ(frame->Graphs().ContourGraph().CurveList().Get_NumCurves(), 0);
  TCurveDataListGraph& venue = frame->Graphs().CurveGraph().zLCurveDataList();
  // Venue curves may remain after the stop, but they must hold no points of the dropped design.
  for (int32_t k = 0; k < venue.Get_NumCurves(); ++k) EXPECT_EQ(venue.Get_Curve(k)->NumPoints(), 0);
  // The late result is dropped; the next design waits for the engine and then holds.
  frame->Execute_Optimizer();
  EXPECT_TRUE(simul->IsOptimized());
  EXPECT_EQ(frame->Graphs().ContourGraph().CurveList().Get_NumCurves(), 40);
  // Longer than the 1500 ms hold, so the first call has surely ended by now; a late result from it
  // must not disturb the second design.
  QTest::qWait(1600);
  EXPECT_TRUE(simul->IsOptimized());
}

TEST_F(SimulFrameTest, GraphPresetsRangesAndUnitsWithoutADesign) {
  TWGraph_Contour& contour = frame->Graphs().ContourGraph();
  TWGraph_Curves& curves = frame->Graphs().CurveGraph();
  // No items: x 0..10; z 50..110 dB in steps of 3; the legend list empty.
  EXPECT_EQ(contour.GetxRange().min, 0.0);
  EXPECT_EQ(contour.GetxRange().max, 10.0);
  EXPECT_EQ(contour.GetzRange().min, 50.0);
  EXPECT_EQ(contour.GetzRange().max, 110.0);
  // Steps of 3 dB divide the span from 50 to 110 into 20 levels.
  EXPECT_EQ(contour.GetzStep().Lin, 3.0);
  EXPECT_TRUE(contour.GetShowContourLevelLegend());
  EXPECT_EQ(contour.StyleLayout().FFont.Name, "Tahoma");
  EXPECT_EQ(contour.StyleLayout().FSpacing.ContourLevelLegendWidth, 45.0);
  EXPECT_EQ(curves.StyleLayout().FCurves.LineWidth, 3);
  EXPECT_EQ(curves.Get_LegendStr(TGraphAxisTypes::gar_zLAxis), "SPL vs Venue");
  EXPECT_EQ(frame->Graphs().LegendList().Count(), 0);
  // The unit reaches the curve graph's x legend.
  Set_CurrentUnitType(kou_Feet);
  // Setting the unit changes a global value only; this call carries it to the page's texts. The
  // item added next must not bring the old unit back.
  frame->Setup_Units();
  EXPECT_EQ(curves.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "(Feet)");
  Add();
  EXPECT_EQ(curves.Get_LegendStr(TGraphAxisTypes::gar_xAxis), "(Feet)");
  Set_CurrentUnitType(kou_Meter);
  frame->Setup_Units();
  // A band change redraws a stored design without a new one.
  QTest::mouseClick(frame->Button_Optimizer, Qt::LeftButton);
  ASSERT_TRUE(simul->IsOptimized());
  // The time spent in engine calls serves as evidence: it must grow after the band change, because
  // the field is computed anew for the new band although the design itself stays valid.
  const double before = KolvarDll()->TotalCallSeconds();
  const int32_t renders = contour.RenderCount();
  frame->Combo_Frequ->setFocus();
  QTest::keyClick(frame->Combo_Frequ, Qt::Key_Down);
  kotest::Deliver();
  EXPECT_EQ(simul->FrequType(), ft_Highband);
  EXPECT_TRUE(simul->IsOptimized());
  EXPECT_GT(contour.RenderCount(), renders);
  EXPECT_EQ(contour.CurveList().Get_NumCurves(), 40);
  EXPECT_GT(KolvarDll()->TotalCallSeconds(), before);
}

TEST_F(SimulFrameTest, AnEditWaitsWhileBusyAndAResetDropsARunningDesign) {
  Add();
  frame->NEd_Speaker_Height->setFocus();
  frame->NEd_Speaker_Height->selectAll();
  QTest::keyClicks(frame->NEd_Speaker_Height, "3");
  {
    // While the scope lives, the timer handler must not touch the model. It leaves the timer
    // running instead, so the typed 3 is put off rather than lost, and it is applied by the first
    // call after the scope.
    const platform::BusyScope busy;
    frame->Timer_Edit_Timer();
    EXPECT_TRUE(frame->Timer_Edit->isActive());
    EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 1.0);
  }
  frame->Timer_Edit_Timer();
  EXPECT_EQ(simul->SpeakerItem_GetValues().Pos.y, 3.0);

  // A reset while the engine works (here: from a timer during the held call) drops that design's result.
  Set_OptimizerWorkerHookForTests([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
  // Fires 50 ms into a call held for 300 ms. It can run at all because the design call keeps
  // processing events while the worker is busy.
  QTimer::singleShot(50, frame.get(), [&] { frame->Reset_Optimizing(); });
  frame->Execute_Optimizer();
  Set_OptimizerWorkerHookForTests({});
  EXPECT_FALSE(simul->IsOptimized());
  EXPECT_EQ(frame->Graphs().ContourGraph().CurveList().Get_NumCurves(), 0);
}

TEST_F(SimulFrameTest, RangeDialogGoesToTheGraphFocusedLast) {
  // Catches the range request at the graphs and swallows it, so no dialog opens; anything else
  // passes on to the graph unchanged.
  struct Recorder : QObject {
    std::vector<std::pair<QObject*, std::intptr_t>> got;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (auto* m = platform::AsPrivateMessage(e); m != nullptr && m->Msg() == platform::kMsgRangeLayoutStyle) {
        got.emplace_back(o, m->WParam());
        return true;
      }
      return false;
    }
  } rec;
  TWGraph_Contour& contour = frame->Graphs().ContourGraph();
  TWGraph_Curves& curves = frame->Graphs().CurveGraph();
  contour.installEventFilter(&rec);
  curves.installEventFilter(&rec);
  // No graph has had the focus yet, and the request goes to the side view.
  frame->Execute_RangeDialog();
  kotest::Deliver();
  // After this the target follows the focus: curves first, then the side view again, which gives
  // the three entries compared at the end.
  curves.setFocus();
  frame->Execute_RangeDialog();
  kotest::Deliver();
  contour.setFocus();
  frame->Execute_RangeDialog();
  kotest::Deliver();
  using P = std::pair<QObject*, std::intptr_t>;
  EXPECT_EQ(rec.got, (std::vector<P>{P{&contour, 4}, P{&curves, 2}, P{&contour, 4}}));
}

TEST_F(SimulFrameTest, EmptyPagePicture) {
  Save("simul_page_empty.png");
  platform::Metafile contour, graph;
  // With neither items nor a design, both pictures must still come out at the full width of 555.
  frame->GraphToPicture(contour, graph);
  EXPECT_EQ(contour.width(), 555);
  EXPECT_EQ(graph.width(), 555);
}

}  // namespace

namespace {

// The main window with the real page: set up by the window, its venue command reaches the window's model.
class SimulFrameInWindowTest : public kotest::KOTest {};

TEST_F(SimulFrameInWindowTest, TheWindowMakesTheRealPageAndDrivesIt) {
  // An empty factory makes the window build the real page; it has to be set before Start, and the
  // cast below fails if another page was made.
  Set_SimulPageFactoryForTests({});
  Start();
  auto* page = dynamic_cast<TFrame_Simul*>(&window->Frame_Simul());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Combo_Frequ->count(), 11);
  // Called on the page but stored in the window's model, so the new row shows that the window has
  // connected the two.
  page->Grid_Venue_Execute_Add();
  EXPECT_EQ(page->Grid_Venue->rowCount(), 1);
  EXPECT_EQ(page->Label_Settings->text(), QStringLiteral("Master beta: 1"));
  page->grab().save(ScreenshotFolder() + "/simul_page_in_window.png");
}

}  // namespace

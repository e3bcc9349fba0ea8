// The annotation dialog opened through the marker graph's edit command on real annotations: the empty list, the
// remembered page, live changes of one annotation, bold text that survives the graph stream, "Close" without
// apply, the ambiguous values of two annotations, the size list, "Same width", styles and the editor keys
// (screenshots/annot_form_*.png).

#include "XG_Annot_Form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

#include "../core/ui/StylePageTestHost.h"
#include "../curves/CurvesGraphTestSupport.h"
#include "FileDialogs.h"
#include "RtEditor.h"
#include "ScopedUserSettings.h"
#include "TestTempFolder.h"
#include "WI_RichView_Utils.h"
#include "W_Stream.h"
#include "XG_Annotation_Draw.h"
#include "XG_Annotation_Utils.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"
#include "XG_StylePages.h"
#include "XG_Style_Widgets.h"

namespace annot_form_test {

using style_page_test::WithModal;

// Streams the annotation's parameters into memory and returns a copy of the bytes that outlives
// the stream. Comparing two such snapshots catches a change in whatever field the stream writer
// covers, without the tests naming each one.
std::vector<uint8_t> ParamBytes(const TGraphAnnot& a) {
  auto st = TWStreamer::Create_Memory();
  a.AnnotParam().StreamWriter(*st);
  return std::vector<uint8_t>(st->Memory(), st->Memory() + st->Size());
}

// AppFirst is a base and not a member because bases are built before members: graph is a widget,
// and Qt needs its application object before the first widget is made.
struct AnnotFormFixture : style_page_test::AppFirst, ::testing::Test {
  AnnotFormFixture() : keep(MarkerGraphDialogs{}) {
    Install_AnnotDialogs();
    // The remembered page lives outside the fixture, so a page left by an earlier test in the same
    // process would otherwise decide which one opens here.
    LastAnnotPage() = TForm_Annot::kTabText;
    graph.resize(500, 360);
    for (const char* text : {"first", "second", "third"}) {
      // The graph takes ownership of the annotation and hands back a plain pointer; annots only
      // borrows, so its entries are valid just as long as the graph keeps them.
      annots.push_back(graph.Append_Annot(std::make_unique<TGraphAnnot>(&graph, text)));
    }
    graph.SizeAll();
    for (TGraphAnnot* a : annots) a->ResizeAnnot();
  }
  // Opens the dialog through the graph command for aAnnot (nullptr: the selected ones) and answers it.
  void Edit(TGraphAnnot* aAnnot, const std::function<void(TForm_Annot&)>& answer) {
    // The first function opens the modal dialog and blocks in it, the second works on that dialog
    // from inside the modal run. The returned flag is checked below so that a command that opens
    // nothing fails the test instead of skipping the answer unnoticed.
    const bool seen = WithModal([&] { graph.Execute_Annots_Edit(aAnnot); },
                                [&](QWidget* w) {
                                  auto* f = dynamic_cast<TForm_Annot*>(w);
                                  ASSERT_NE(f, nullptr);
                                  answer(*f);
                                  // An answer may already have ended the dialog. If not, Close
                                  // ends the modal run so that the edit command can return; text
                                  // typed but not applied is lost here, which some tests rely on.
                                  if (f->isVisible()) f->Button_Close->click();
                                });
    EXPECT_TRUE(seen);
  }
  // The third annotation stays unselected, and the selection lasts for the rest of the test, so
  // several Edit(nullptr) calls in a row work on the same two.
  void SelectTwo() {
    annots[0]->SetSelected(true);
    annots[1]->SetSelected(true);
  }
  // As the first member it is built before the constructor body installs the annotation dialogs
  // and is destroyed after all the other members.
  ScopedMarkerGraphDialogs keep;
  vantu_test::TestTempFolder temp{"annot_form_"};
  // Must follow temp: it is built from the folder's path, and reverse destruction ends the
  // settings before the folder object goes.
  ScopedUserSettings settings{temp.Folder()};
  TWGraph_Marker graph;
  std::vector<TGraphAnnot*> annots;
};

TEST_F(AnnotFormFixture, EmptyListIsAnInternalErrorAndPagesReopen) {
  TForm_Annot f(nullptr, &graph);
  try {
    f.Set_Param({});
    // Reached only when Set_Param accepts the empty list. FAIL records the failure and returns; it
    // throws nothing that the handler below could catch.
    FAIL() << "no error";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), kAnnotFormEmptyListError);
  }
  // One annotation: "Text" shows; the page shown at Close comes back.
  Edit(annots[0], [](TForm_Annot& d) {
    EXPECT_EQ(d.windowTitle(), "Annotation");
    EXPECT_EQ(d.PageControl->currentIndex(), TForm_Annot::kTabText);
    // isHidden reads the widget's own flag. isVisible would also be false for a group that merely
    // sits on a page that is not in front.
    EXPECT_TRUE(d.Group_Sizing->isHidden());
    d.PageControl->setCurrentIndex(TForm_Annot::kTabBox);
  });
  EXPECT_EQ(LastAnnotPage(), TForm_Annot::kTabBox);
  Edit(annots[0], [](TForm_Annot& d) {
    EXPECT_EQ(d.PageControl->currentIndex(), TForm_Annot::kTabBox);
    // Leaves "Text" as the remembered page. That page is hidden for several annotations, so the
    // next dialog has to move on to the Format page by itself.
    d.PageControl->setCurrentIndex(TForm_Annot::kTabText);
  });
  // Several: "Text" hidden, at least the second page, the hint shown.
  SelectTwo();
  Edit(nullptr, [](TForm_Annot& d) {
    EXPECT_FALSE(d.PageControl->isTabVisible(TForm_Annot::kTabText));
    EXPECT_EQ(d.PageControl->currentIndex(), TForm_Annot::kTabFormat);
    EXPECT_FALSE(d.Label_MultiAnnots->text().isEmpty());
    EXPECT_FALSE(d.Group_Sizing->isHidden());
  });
}

TEST_F(AnnotFormFixture, OneAnnotationAppliesFormatAtOnceAndBoldTextSurvivesTheStream) {
  // Taken before any dialog opens, so the comparison after Close covers all the streamed
  // parameters and not just the text.
  const std::vector<uint8_t> before = ParamBytes(*annots[0]);
  // Typed text not applied is dropped on Close.
  Edit(annots[0], [](TForm_Annot& d) {
    d.RichViewEdit->setFocus();
    QTest::keyClicks(d.RichViewEdit, " more");
  });
  EXPECT_EQ(ParamBytes(*annots[0]), before);
  Edit(annots[0], [&](TForm_Annot& d) {
    // A click on the Box page applies at once.
    d.Radio_FrameColor->Button(2)->click();
    EXPECT_EQ(annots[0]->AnnotParam().FFrameColorType, TGraphAnnotColorTypes::gab_Transparent);
    EXPECT_FALSE(d.Spinner_LineWidth->isEnabled());
    d.Radio_HAlign->Button(0)->click();
    EXPECT_EQ(annots[0]->AnnotParam().FTextHAlign, gha_Left);
    // Ctrl+B on the word, then Apply.
    d.RichViewEdit->setFocus();
    // The bounds are caret positions with the end left out: 0 to 5 covers the five letters of
    // "first".
    d.RichViewEdit->setSelectionBounds(0, 5);
    QTest::keyClick(d.RichViewEdit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(d.Action_RV_Bold->isChecked());
    // Unlike the radio buttons above, edited text reaches the annotation only through Apply, which
    // also leaves the dialog open.
    d.Button_Apply->click();
    EXPECT_TRUE(d.isVisible());
  });
  ASSERT_FALSE(annots[0]->AnnotParam().FTextRVFStream.empty());
  // Through the graph stream: a fresh graph reads the bold run back.
  auto st = TWStreamer::Create_Memory();
  graph.StreamWriter(*st);
  // Writing leaves the position at the end of the stream, so it has to go back to the start before
  // the copy can read.
  st->Seek(0);
  TWGraph_Marker copy;
  copy.StreamReader(*st, false);
  // Fatal on purpose, since the first entry of the list is used right after.
  ASSERT_EQ(copy.AnnotList().size(), 3U);
  platform::RtDocument doc;
  copy.AnnotList()[0]->AnnotParam().RichView_GetRTF(doc);
  bool boldFirst = false;
  for (const platform::RtItemSpan& item : doc.items()) {
    // The run that starts at 0 carries the first letter. A run holds only the index of its text
    // style, so bold has to be looked up in the document's style table.
    if (item.start == 0) boldFirst = doc.styles().textStyle(item.textStyle).bold;
  }
  EXPECT_TRUE(boldFirst);
  EXPECT_EQ(doc.plainText().substr(0, 5), "first");
}

TEST_F(AnnotFormFixture, TwoAnnotationsShowAmbiguityAndKeepTheirOwnValues) {
  // The two annotations differ in a radio group, a number and a colour, so each of the three kinds
  // of control has to show its own form of "ambiguous".
  annots[0]->AnnotParam().FFrameStyleType = rst_Rounded;
  annots[1]->AnnotParam().FFrameStyleType = rst_Ellipse;
  annots[0]->AnnotParam().FFrameWidth = 2;
  annots[1]->AnnotParam().FFrameWidth = 3;
  annots[1]->AnnotParam().FBkColor = clRed;
  SelectTwo();
  // The snapshots come after the differing values are set; they are the state that Apply must
  // leave untouched further down.
  const std::vector<uint8_t> a0 = ParamBytes(*annots[0]);
  const std::vector<uint8_t> a1 = ParamBytes(*annots[1]);
  Edit(nullptr, [&](TForm_Annot& d) {
    // Index 4 is the additional button that stands for differing values; the definite choices come
    // before it.
    EXPECT_EQ(d.Radio_FrameStyle->ItemIndex(), 4);
    EXPECT_EQ(d.Radio_FrameStyle->Button(4)->text(), "Ambiguous");
    // The widths 2 and 3 have no common value, and the spinner shows -1 for that. Apply must not
    // write this marker back as a width.
    EXPECT_EQ(d.Spinner_LineWidth->value(), -1);
    EXPECT_TRUE(d.ColorEdit_BkGround->IsAmbiguous());
    // Changing a control of several annotations does nothing before Apply.
    d.Radio_VAlign->Button(0)->click();
    EXPECT_EQ(ParamBytes(*annots[0]), a0);
    // Goes back to the alignment both annotations started with. Apply then has nothing definite to
    // change, which is why the byte comparisons below can expect the very same parameters.
    d.Radio_VAlign->Button(1)->click();
    d.Button_Apply->click();
  });
  // Untouched ambiguous values stay each annotation's own.
  EXPECT_EQ(annots[0]->AnnotParam().FFrameStyleType, rst_Rounded);
  EXPECT_EQ(annots[1]->AnnotParam().FFrameStyleType, rst_Ellipse);
  EXPECT_EQ(annots[0]->AnnotParam().FFrameWidth, 2);
  EXPECT_EQ(annots[1]->AnnotParam().FFrameWidth, 3);
  EXPECT_EQ(annots[1]->AnnotParam().FBkColor, clRed);
  // Covers the streamed fields that are not checked one by one above, such as the vertical
  // alignment that was clicked away and back.
  EXPECT_EQ(ParamBytes(*annots[0]), a0);
  EXPECT_EQ(ParamBytes(*annots[1]), a1);
  // A definite choice goes to both.
  Edit(nullptr, [&](TForm_Annot& d) {
    d.Radio_FrameStyle->Button(0)->click();
    d.Button_Apply->click();
    // After Apply both frames are rectangles, so the open dialog has to withdraw the ambiguous
    // choice at once and not only when it is next opened.
    EXPECT_TRUE(d.Radio_FrameStyle->Button(4)->isHidden());
  });
  EXPECT_EQ(annots[0]->AnnotParam().FFrameStyleType, rst_Rectangle);
  EXPECT_EQ(annots[1]->AnnotParam().FFrameStyleType, rst_Rectangle);
}

TEST_F(AnnotFormFixture, OpensAtTheBottomRightOfTheSelectionInsideTheScreen) {
  // The graph has to be on screen, because the expected corner is computed from its global
  // position.
  graph.show();
  annots[1]->SetSelected(true);
  TForm_Annot f(nullptr, &graph);
  f.Set_Param({annots[1]});
  const TRect r = annots[1]->OuterRect();
  const QPoint corner = graph.mapToGlobal(QPoint(r.Right, r.Bottom));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen with
  // columns 0 to 799, a dialog 300 wide may start at 799 - 300 + 1 = 500 and then covers 500 to
  // 799.
  const QPoint expected(std::min(corner.x(), screen.right() - f.frameGeometry().width() + 1),
                        std::min(corner.y(), screen.bottom() - f.frameGeometry().height() + 1));
  EXPECT_EQ(f.pos(), expected);
  // The limits above only pull the dialog to the left and up, so this checks that it was not
  // pulled past the screen's left or top edge.
  EXPECT_TRUE(screen.contains(f.frameGeometry().topLeft()));
}

TEST_F(AnnotFormFixture, SizeListAndSameWidth) {
  TForm_Annot f(nullptr, &graph);
  f.Set_Param({annots[0]});
  // Each pair is a size and the text shown for it. In these rows a size between entries falls to a
  // lower one: 80 shows 75, and 110 and 700 show 100. Size 5 lies below the entries and shows an
  // empty text.
  const std::vector<std::pair<int, QString>> table = {{100, "100"}, {80, "75"}, {110, "100"}, {5, ""}, {700, "100"}};
  for (const auto& [size, shown] : table) {
    f.Select_FontMag(size);
    EXPECT_EQ(f.Combo_FontMag->currentText(), shown) << size;
  }
  // A size text that is no number stores 100.
  f.Combo_FontMag->setEditText("big");
  f.Button_Apply->click();
  EXPECT_EQ(annots[0]->AnnotParam().FTextSize, 100);

  // The width expected for all three is 0.2, which is both the first and the smallest. The heights
  // become 0.1, 0.2 and 0.3, so the last check can tell that only the width was made equal.
  const double widths[] = {0.2, 0.5, 0.3};
  for (int i = 0; i < 3; ++i) {
    annots[i]->SetRelSize({widths[i], 0.1 + 0.1 * i});
    annots[i]->SetSelected(true);
  }
  Edit(nullptr, [](TForm_Annot& d) {
    d.Check_SameWidth->setChecked(true);
    d.Button_Apply->click();
  });
  for (TGraphAnnot* a : annots) {
    EXPECT_NEAR(a->RelSize().W, 0.2, 1e-12);
  }
  // Compared with a tolerance because 0.1 + 0.1 * 2 is not exactly 0.3 in double arithmetic.
  EXPECT_NEAR(annots[2]->RelSize().H, 0.3, 1e-12);
}

TEST_F(AnnotFormFixture, StyleChoiceShowsAndAppliesAndMixedNamesSelectNothing) {
  TStyleManager manager;
  // Declared after the manager so that it is destroyed first and the global pointer does not
  // outlast the local manager.
  ScopedGlobalStyleManager global(&manager);
  auto style = std::make_unique<TGraphStyle_Annot>("Callout");
  style->Init_Base();
  style->Annot().FFrameWidth = 4;
  style->Annot().FTextHAlign = gha_Right;
  manager.AddStyle(std::move(style));
  Edit(annots[0], [&](TForm_Annot& d) {
    // Two entries: "no style" at index 0, then the style just added.
    ASSERT_EQ(d.Combo_Style->count(), 2);
    EXPECT_EQ(d.Combo_Style->currentIndex(), 0);
    d.Combo_Style->setCurrentIndex(1);
    // Setting the index from code does not emit Qt's activated signal, as a user's choice would,
    // so the handler is called directly.
    d.Combo_Style_Change();
    EXPECT_EQ(d.Spinner_LineWidth->value(), 4);
  });
  // No Apply was clicked: for one annotation the style takes effect at once. It brings its name
  // and look, while the annotation's own text stays.
  EXPECT_EQ(annots[0]->AnnotParam().FStylename, "Callout");
  EXPECT_EQ(annots[0]->AnnotParam().FFrameWidth, 4);
  EXPECT_EQ(annots[0]->AnnotParam().FText, "first");
  SelectTwo();
  Edit(nullptr, [](TForm_Annot& d) {
    // One annotation has the style "Callout" and the other none, so no entry fits both and nothing
    // is selected.
    EXPECT_EQ(d.Combo_Style->currentIndex(), -1);
    // "--- no style ---" clears both names.
    d.Combo_Style->setCurrentIndex(0);
    d.Combo_Style_Change();
    d.Button_Apply->click();
  });
  EXPECT_EQ(annots[0]->AnnotParam().FStylename, "");
  EXPECT_EQ(annots[1]->AnnotParam().FStylename, "");
}

TEST_F(AnnotFormFixture, EditorKeysFollowTheStyleAndReuseIt) {
  TForm_Annot f(nullptr, &graph);
  f.Set_Param({annots[0]});
  f.show();
  platform::RtEditor& e = *f.RichViewEdit;
  e.setFocus();
  e.setSelectionBounds(0, 2);
  QTest::keyClick(&e, Qt::Key_I, Qt::ControlModifier);
  // Counted after the first conversion, which may add an italic style. Only the second conversion,
  // on the next two letters, must leave the count alone.
  const size_t styles = e.rtDocument().styles().textStyles.size();
  e.setSelectionBounds(2, 4);
  QTest::keyClick(&e, Qt::Key_I, Qt::ControlModifier);
  // The same conversion again reuses the italic style.
  EXPECT_EQ(e.rtDocument().styles().textStyles.size(), styles);
  // Equal bounds make a bare caret. Position 1 lies inside the italic letters, so the action has
  // to follow the text at the caret without any selection.
  e.setSelectionBounds(1, 1);
  EXPECT_TRUE(f.Action_RV_Italic->isChecked());
  e.setSelectionBounds(0, 5);
  // Ctrl+N takes the italics off the whole word; the caret goes back to position 1 so that the
  // same letter is asked again.
  QTest::keyClick(&e, Qt::Key_N, Qt::ControlModifier);
  e.setSelectionBounds(1, 1);
  EXPECT_FALSE(f.Action_RV_Italic->isChecked());
}

TEST_F(AnnotFormFixture, EditActionsNeedASelectionAndColoursAndPicturesGoIn) {
  TForm_Annot f(nullptr, &graph);
  f.Set_Param({annots[0]});
  f.show();
  platform::RtEditor& e = *f.RichViewEdit;
  e.setFocus();
  e.setSelectionBounds(5, 5);
  EXPECT_FALSE(f.Action_Edit_Copy->isEnabled());
  EXPECT_FALSE(f.Action_Edit_Cut->isEnabled());
  EXPECT_FALSE(f.Action_Edit_Delete->isEnabled());
  e.setSelectionBounds(0, 2);
  EXPECT_TRUE(f.Action_Edit_Copy->isEnabled());
  EXPECT_TRUE(f.Action_Edit_Delete->isEnabled());
  // The colour selector recolours the selection; "Automatic" gives the editor's own colour back.
  f.ColorEdit_Font->Choose(clRed);
  // Finds the run that holds the position, its end left out, and returns the colour of its style.
  // The -1 at the end means that no run holds the position.
  const auto colourAt = [&](int32_t pos) {
    for (const platform::RtItemSpan& item : e.rtDocument().items()) {
      if (item.start <= pos && pos < item.end) return e.rtDocument().styles().textStyle(item.textStyle).color;
    }
    return TColor(-1);
  };
  // Only positions 0 and 1 were selected, so position 3 shows that the colour did not spread over
  // the rest of the word.
  EXPECT_EQ(colourAt(0), clRed);
  EXPECT_NE(colourAt(3), clRed);
  e.setSelectionBounds(0, 2);
  f.ColorEdit_Font->Choose(f.ColorEdit_Font->DefaultColor());
  EXPECT_EQ(colourAt(0), clWindowText);
  // Ctrl+Del deletes the selection; undo brings it back.
  e.setSelectionBounds(0, 2);
  QTest::keyClick(&e, Qt::Key_Delete, Qt::ControlModifier);
  // Without its first two letters "first" begins with "rst".
  EXPECT_EQ(e.rtDocument().plainText().substr(0, 3), "rst");
  EXPECT_TRUE(f.Action_Edit_Undo->isEnabled());
  f.Action_Edit_Undo->trigger();
  EXPECT_EQ(e.rtDocument().plainText().substr(0, 5), "first");
  // "Insert picture..." puts a PNG at the caret.
  const QString png = QString::fromStdString(temp.Folder() + "pic.png");
  QImage pic(8, 8, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  // Fatal because the insert command below has to read this file.
  ASSERT_TRUE(pic.save(png));
  platform::ScriptedFileDialogResponder files({{true, png.toStdString(), 1}});
  // Declared after the responder it points to, so it is gone before that responder is destroyed.
  platform::ScopedFileDialogResponder useFiles(&files);
  e.setSelectionBounds(5, 5);
  f.Action_RV_InsertPic->trigger();
  int pictures = 0;
  for (const platform::RtItemSpan& item : e.rtDocument().items())
    pictures += item.kind == platform::RtItemKind::Picture;
  EXPECT_EQ(pictures, 1);
}

// A curve graph that shows curve legends.
class LegendCurvesGraph : public curves_graph_test::TestCurvesGraph {
 public:
  // True whatever is asked, so the legend commands are offered even while the graph has no curves.
  bool HasLegends(bool) const override { return true; }
};

TEST_F(AnnotFormFixture, CurveLegendsOnlyOnCurveGraphsWithLegends) {
  TWGraph_Contour contour;
  TGraphAnnot* onContour = contour.Append_Annot(std::make_unique<TGraphAnnot>(&contour, "c"));
  TForm_Annot c(nullptr, &contour);
  c.Set_Param({onContour});
  EXPECT_FALSE(c.Action_RV_InsertCurve->isEnabled());
  // The chooser exists only where curve legends are possible, so AnnotCurves() has to be checked
  // for null before it is used.
  EXPECT_EQ(c.AnnotCurves(), nullptr);
  // Without curves the chooser offers nothing to confirm.
  LegendCurvesGraph empty;
  TForm_AnnotCurves none(nullptr, &empty);
  EXPECT_EQ(none.ListBox_Curves->count(), 0);
  EXPECT_FALSE(none.Button_OK->isEnabled());
}

TEST_F(AnnotFormFixture, ChosenCurvesGoInAsSymbolLinesAndCancelInsertsNothing) {
  LegendCurvesGraph g;
  curves_graph_test::AddLeft(g, {1, 2, 3}, {1, 2, 1}).SetUserLegendStr("alpha");
  curves_graph_test::AddLeft(g, {1, 2, 3}, {2, 1, 2}).SetUserLegendStr("beta");
  TGraphAnnot* a = g.Append_Annot(std::make_unique<TGraphAnnot>(&g, "x"));
  TForm_Annot f(nullptr, &g);
  f.Set_Param({a});
  f.show();
  ASSERT_NE(f.AnnotCurves(), nullptr);
  EXPECT_TRUE(f.Action_RV_InsertCurve->isEnabled());
  TForm_AnnotCurves& chooser = *f.AnnotCurves();
  ASSERT_EQ(chooser.ListBox_Curves->count(), 2);
  EXPECT_TRUE(chooser.ListBox_Curves->item(0)->isSelected());
  platform::RtEditor& e = *f.RichViewEdit;
  // Counts afresh at each call, so the numbers below are running totals over all insertions so
  // far.
  const auto symbols = [&] {
    int n = 0;
    for (const platform::RtItemSpan& item : e.rtDocument().items()) n += item.symbol ? 1 : 0;
    return n;
  };
  const std::string before = e.rtDocument().plainText();
  // Cancel (after ticking "Show symbols", which writes the layout style at once and stays).
  const bool symbolsBefore = g.StyleLayout().FCurves.HaveSymbols;
  EXPECT_TRUE(WithModal([&] { QTest::keyClick(&e, Qt::Key_L, Qt::ControlModifier); },
                        [&](QWidget* w) {
                          // The dialog that opens is the very object AnnotCurves() returned, which
                          // is why the later steps can keep using the same reference.
                          ASSERT_EQ(w, &chooser);
                          chooser.CheckBox_HaveSymbols->click();
                          chooser.Button_Cancel->click();
                        }));
  EXPECT_EQ(e.rtDocument().plainText(), before);
  EXPECT_EQ(symbols(), 0);
  EXPECT_NE(g.StyleLayout().FCurves.HaveSymbols, symbolsBefore);
  // A double click on the second curve confirms it alone, with its legend text.
  EXPECT_TRUE(WithModal([&] { f.Insert_CurveLegends(); },
                        [&](QWidget*) {
                          chooser.ListBox_Curves->setCurrentRow(1);
                          emit chooser.ListBox_Curves->itemDoubleClicked(chooser.ListBox_Curves->item(1));
                          // Ends the modal run even if the double click did not, so that a failure
                          // shows up in the checks below and the test does not hang.
                          if (chooser.isVisible()) chooser.Button_Cancel->click();
                        }));
  EXPECT_EQ(symbols(), 1);
  EXPECT_NE(e.rtDocument().plainText().find("beta"), std::string::npos);
  EXPECT_EQ(e.rtDocument().plainText().find("alpha"), std::string::npos);
  // Both, without legend text: one symbol each.
  EXPECT_TRUE(WithModal([&] { f.Insert_CurveLegends(); },
                        [&](QWidget*) {
                          chooser.ListBox_Curves->selectAll();
                          chooser.CheckBox_WithLegendText->setChecked(false);
                          chooser.Button_OK->click();
                        }));
  // One symbol from the double click plus two from this round. "alpha" is still missing from the
  // text because the legend text was switched off.
  EXPECT_EQ(symbols(), 3);
  EXPECT_EQ(e.rtDocument().plainText().find("alpha"), std::string::npos);
  EXPECT_TRUE(chooser.grab().save(ScreenshotFolder() + "/annot_form_curves.png"));
  // The editor draws each symbol as its curve's legend sample (coloured lines, where "_____" would be black).
  QTextCursor end = e.textCursor();
  // Moving without keeping the anchor leaves no selection, whose highlight colour would otherwise
  // be counted with the coloured pixels.
  end.movePosition(QTextCursor::End);
  e.setTextCursor(end);
  const QImage shown = e.viewport()->grab().toImage();
  EXPECT_TRUE(shown.save(ScreenshotFolder() + "/annot_form_symbol_editor.png"));
  int coloured = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      // The spread between the strongest and the weakest channel separates colour from grey: black
      // text gives 0, while a red of (200, 40, 40) gives 160 and counts.
      coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80 ? 1 : 0;
    }
  EXPECT_GT(coloured, 20);
  // Applied, the annotation writes each symbol to RTF as a Windows metafile picture.
  f.Button_Apply->click();
  const std::string rtf = a->GetAsRTF();
  std::size_t pictures = 0;
  // The search goes on one character after each hit, so every picture header is counted once;
  // three are expected, one for each symbol in the editor.
  for (std::size_t at = rtf.find("{\\pict\\wmetafile8"); at != std::string::npos;
       at = rtf.find("{\\pict\\wmetafile8", at + 1))
    ++pictures;
  EXPECT_EQ(pictures, 3u) << rtf.substr(0, 400);
  EXPECT_EQ(rtf.find("_____"), std::string::npos);
}

TEST_F(AnnotFormFixture, SymbolsGoInInTheirOwnStyleAndThePreviousStyleReturns) {
  TForm_Annot f(nullptr, &graph);
  f.Set_Param({annots[0]});
  f.show();
  platform::RtEditor& e = *f.RichViewEdit;
  f.CharacterSelector->SetFontName("DejaVu Serif");
  const std::u16string chars = Get_SymbolSelectorChars();
  // The position in the list also serves as the button number in the grid. A missing character
  // gives npos, which becomes -1 in the cast and is stopped by the check below.
  const int32_t section = static_cast<int32_t>(chars.find(u'\u00A7'));
  ASSERT_GE(section, 0);
  const int32_t previous = e.currentTextStyle();
  const size_t stylesBefore = e.rtDocument().styles().textStyles.size();
  for (int round = 0; round < 2; ++round) {
    // The first symbol goes in behind "first" at 5, the second behind that symbol at 6.
    e.setSelectionBounds(5 + round, 5 + round);
    QWidget* grid = f.CharacterSelector->Open_Grid();
    ASSERT_NE(grid, nullptr);
    if (round == 0) EXPECT_TRUE(grid->grab().save(ScreenshotFolder() + "/annot_form_symbols.png"));
    QToolButton* b = f.CharacterSelector->CharButton(section);
    ASSERT_NE(b, nullptr);
    b->click();
    EXPECT_EQ(e.currentTextStyle(), previous);
    // The second symbol reuses the style the first one added.
    EXPECT_EQ(e.rtDocument().styles().textStyles.size(), stylesBefore + 1);
  }
  // Nine is a byte count: five letters plus two section signs that take two bytes each in UTF-8.
  EXPECT_EQ(e.rtDocument().plainText().substr(0, 9), "first\u00A7\u00A7");
  for (const platform::RtItemSpan& item : e.rtDocument().items()) {
    // Run positions count characters, so the symbols begin at 5, right after the word.
    if (item.start != 5) continue;
    const platform::RtTextStyle& t = e.rtDocument().styles().textStyle(item.textStyle);
    EXPECT_EQ(t.face, "DejaVu Serif");
    EXPECT_EQ(t.name, "Symbol");
    EXPECT_FALSE(t.standard);
  }
}

// The bands of rows inside the box (frame and handle margin left out) that hold dark text pixels.
int TextLines(const QImage& aImage, const TRect& aBox) {
  int bands = 0;
  bool inBand = false;
  // The box's edges are inclusive, and three pixels are left out on each side so that the frame is
  // not taken for text.
  for (int y = aBox.Top + 3; y <= aBox.Bottom - 3; ++y) {
    bool dark = false;
    for (int x = aBox.Left + 3; x <= aBox.Right - 3 && !dark; ++x) dark = qGray(aImage.pixel(x, y)) < 110;
    // A band is counted only when a dark row follows a light one. Rows 10 to 17 dark, 18 to 21
    // light and 22 to 29 dark give 2; a tall letter such as "A" keeps the rows of its line
    // together.
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  return bands;
}

TEST_F(AnnotFormFixture, AWordStaysOnOneLine) {
  TWGraph_Marker g;
  g.resize(400, 300);
  TGraphStyle_Layout& s = g.StyleLayout();
  s.FFont.Size = 8;
  s.FFont.SizeGraphDyn = false;
  s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  g.SetxRange(TMinMaxRec{0.0, 1000.0});
  g.SizeAll();
  TGraphAnnot* a = g.Append_Annot(std::make_unique<TGraphAnnot>(&g, "Annotation"));
  a->ResizeAnnot();
  // A box narrower than the word: the word is cut at the box's edge, never broken onto a second line.
  a->SetRelSize({0.12, 0.2});
  // The picture is taken from the graph's surface, so the graph must be painted after the box has
  // its final size.
  g.Paint_All(false, false);
  const QImage picture = g.Surface().Picture();
  EXPECT_TRUE(picture.save(ScreenshotFolder() + "/annot_form_word.png"));
  EXPECT_EQ(TextLines(picture, a->OuterRect()), 1);
}

TEST_F(AnnotFormFixture, AFittedBoxHoldsItsWordOnOneLine) {
  TWGraph_Marker g;
  g.resize(400, 300);
  TGraphStyle_Layout& s = g.StyleLayout();
  s.FFont.Size = 8;
  s.FFont.SizeGraphDyn = false;
  s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  g.SetxRange(TMinMaxRec{0.0, 1000.0});
  g.SizeAll();
  TGraphAnnot* a = g.Append_Annot(std::make_unique<TGraphAnnot>(&g, "Annotation"));
  a->SetRelSize({0.12, 0.05});
  a->ResizeAnnot();
  // The rectangle before fitting, kept as a copy because the fit below changes the annotation's
  // own.
  const TRect small = a->OuterRect();
  // Measured by the layout that paints it: the box grows to the word's line (new annotations are sized so).
  a->Fit_BoxToText();
  const TRect box = a->OuterRect();
  EXPECT_GT(box.Right - box.Left, small.Right - small.Left);
  EXPECT_GT(box.Bottom - box.Top, small.Bottom - small.Top);
  g.Paint_All(false, false);
  const QImage picture = g.Surface().Picture();
  EXPECT_TRUE(picture.save(ScreenshotFolder() + "/annot_form_fitted_box.png"));
  EXPECT_EQ(TextLines(picture, box), 1);
  // The whole word is drawn: its ink ends inside the right margin, not cut at the box's edge.
  int right = -1;
  for (int y = box.Top + 3; y <= box.Bottom - 3; ++y)
    for (int x = box.Left + 3; x <= box.Right - 3; ++x)
      if (qGray(picture.pixel(x, y)) < 110) right = std::max(right, x);
  ASSERT_GE(right, 0);
  EXPECT_LE(right, box.Right - kAnnotHandleSize);
  // Fitting only grows: a box that holds its text stays as it is.
  a->Fit_BoxToText();
  EXPECT_EQ(a->OuterRect(), box);
}

TEST_F(AnnotFormFixture, RenderThePages) {
  SelectTwo();
  TForm_Annot one(nullptr, &graph);
  one.Set_Param({annots[0]});
  TForm_Annot two(nullptr, &graph);
  two.Set_Param({annots[0], annots[1]});
  for (int page = 0; page < 3; ++page) {
    one.PageControl->setCurrentIndex(page);
    // grab() renders a widget that was never shown, so the pages are pictured without opening a
    // window or a modal run.
    EXPECT_TRUE(one.grab().save(ScreenshotFolder() + QString("/annot_form_%1.png").arg(page)));
  }
  two.PageControl->setCurrentIndex(TForm_Annot::kTabBox);
  EXPECT_TRUE(two.grab().save(ScreenshotFolder() + "/annot_form_multi.png"));
}

}  // namespace annot_form_test

/*
 * Keeps the venue grid, the column edits and the band selector in step with the TKOSimul model and
 * has the graphs redrawn from it. A cell edit travels from the delegate through itemChanged to
 * Grid_Venue_CellValidate and into the model; a column edit waits on Timer_Edit first. Changed
 * geometry ends in Reset_Optimizing, which drops the design, and Execute_Optimizer computes a new
 * one on a worker. FIsInternal marks changes made by the code itself, FOptimizerRun exposes
 * outdated runs, and FInDrawings postpones redraws that arrive during a redraw. Setup must supply
 * the model first.
 */
#include "KO_Simul_Frame.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "Actions.h"
#include "EscapeLatch.h"
#include "KO_ColumnPictures.h"
#include "KO_Dll.h"
#include "KO_Draw.h"
#include "KO_Simul.h"
#include "KO_SpeakerRecord.h"
#include "MTNEdit.h"
#include "Metafile.h"
#include "PrivateMessages.h"
#include "W_Math0.h"
#include "W_Procs_Window.h"
#include "W_Stream.h"
#include "W_Strings.h"
#include "XG_Graph_Curves.h"

namespace {
// The factory is created at the first use, so it exists whenever it is asked for, also during
// static initialisation.
TSimulPageFactory& PageFactory() {
  static TSimulPageFactory factory;
  return factory;
}
}  // namespace

void Set_SimulPageFactoryForTests(TSimulPageFactory aFactory) { PageFactory() = std::move(aFactory); }

// An installed factory takes precedence; an empty one leads to the real page.
std::unique_ptr<TKOSimulPage> Create_SimulPage(QWidget* aParent) {
  if (PageFactory()) return PageFactory()(aParent);
  return std::make_unique<TFrame_Simul>(aParent);
}

namespace {

constexpr int32_t kSimulPageBlockVersion = 1;
constexpr int kEditDelayTyped = 1000;  // ms before a typed column value is applied
constexpr int kEditDelaySpun = 500;    // the same after a spin
const QColor kSelectionColor(130, 177, 185);
const QColor kSelectedRowColor(238, 243, 251);
const QColor kHeaderTextColor(Qt::white);
// Indexed by column like kHeaders below, so a new column needs an entry in both. The two ends of a
// plane have their own colours: the x1 columns share one and the x2 columns the other.
const QColor kHeaderColors[TFrame_Simul::kColCount] = {
    QColor(70, 70, 70),    QColor(122, 160, 165), QColor(154, 162, 94),  QColor(122, 160, 165), QColor(154, 162, 94),
    QColor(122, 160, 165), QColor(154, 162, 94),  QColor(122, 160, 165), QColor(70, 70, 70)};
const char* const kHeaders[TFrame_Simul::kColCount] = {"No",  "Type", "SPL (x1)", "SPL (x2)", "X 1",
                                                       "X 2", "Y 1",  "Y 2",      "Label"};

std::string ToStd(const QString& s) { return s.toUtf8().toStdString(); }
QString ToQ(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }
// Grid numbers are written with '.' whatever the locale.
QString NumText(double x) { return ToQ(FloatToStr_General(x, 15)); }

// The header with the column colours and white text.
class TVenueHeader : public QHeaderView {
 public:
  explicit TVenueHeader(QWidget* aParent) : QHeaderView(Qt::Horizontal, aParent) {}

 protected:
  // Paints the section completely by itself, because the column colours differ. An index outside
  // the table gets the grey of the separator lines. save and restore keep the pen from leaking
  // into the next section.
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (!rect.isValid()) return;
    const QColor c =
        logicalIndex >= 0 && logicalIndex < TFrame_Simul::kColCount ? kHeaderColors[logicalIndex] : QColor(88, 90, 83);
    painter->save();
    painter->fillRect(rect, c);
    painter->setPen(QColor(88, 90, 83));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(kHeaderTextColor);
    painter->drawText(rect, Qt::AlignCenter, model()->headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
  }
};

// Passes a double click on the picture to a function, since QLabel offers no signal for it.
class TSimulSpeakerImage : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (OnDblClick) OnDblClick();
  }
};

// The grid's open in-place editor, nullptr when none.
QWidget* Open_GridEditor(QTableWidget* aGrid) {
  // Climbs from the focused widget to the direct child of the grid's viewport, because the focus
  // may sit inside a compound editor. If the focus is on the grid itself or elsewhere, the climb
  // ends at nullptr. An open editor without the focus is therefore not found.
  QWidget* ed = QApplication::focusWidget();
  while (ed != nullptr && ed->parentWidget() != aGrid->viewport()) ed = ed->parentWidget();
  return ed;
}

// Runs a button's command through the window's action when there is one, so that button and menu
// obey the same enabled state. A disabled action ends here without the fallback; the fallback
// serves a page that has no action or no dispatcher.
void Run_Action(QWidget* aFrom, platform::WAction* aAction, const std::function<void()>& aFallback) {
  if (aAction != nullptr) {
    if (auto* d = aFrom->window()->findChild<platform::ActionDispatcher*>()) {
      d->updateFor(aFrom);
      if (aAction->enabled()) d->execute(*aAction, aFrom, {});
      return;
    }
  }
  aFallback();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Band selector

void Fill_FrequCombo(QComboBox& aCombo) {
  // The band is stored as item data, so the order of the entries does not matter to the readers.
  // The second loop counts upwards and needs the bands from ft_125 to ft_8k to have consecutive
  // values.
  aCombo.clear();
  for (TKOFrequTypes b : {ft_Broadband, ft_LowBand, ft_MidBand, ft_Highband})
    aCombo.addItem(ToQ(std::string(Get_FrequTypeName(b))), static_cast<int>(b));
  for (int b = ft_125; b <= ft_8k; ++b)
    aCombo.addItem(ToQ(std::string(Get_FrequTypeName(static_cast<TKOFrequTypes>(b)))), b);
}

void Select_FrequCombo(QComboBox& aCombo, TKOFrequTypes aBand) {
  // A band that is not in the list gives index -1, which clears the selection.
  aCombo.setCurrentIndex(aCombo.findData(static_cast<int>(aBand)));
}

TKOFrequTypes Get_FrequCombo(const QComboBox& aCombo) {
  // Without a selection there is no item data to read; the mid band stands in.
  if (aCombo.currentIndex() < 0) return ft_MidBand;
  return static_cast<TKOFrequTypes>(aCombo.currentData().toInt());
}

double Grid_TextToFloat(const std::string& aText) {
  // Accepts both decimal signs and demands that the whole text is a number: "2,5" and "+2.5" give
  // 2.5, while "1,000.5" becomes "1.000.5" and is refused. The process locale plays no part.
  std::string s = QString::fromStdString(aText).trimmed().toStdString();
  for (char& c : s)
    if (c == ',') c = '.';
  double v = 0.0;
  const char* first = s.data();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (!s.empty() && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
  // from_chars stops at the first character that does not fit and would take "12abc" as 12;
  // comparing ptr with the end refuses that. It also reads "inf" and "nan", which isfinite keeps
  // out of the geometry.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
    throw EConvertError::NotAFloat(aText);
  return v;
}

// ---------------------------------------------------------------------------------------------------------------
// The grid's editors: the type list, spin editors for levels and coordinates, plain text for the label.

class TVenueGridDelegate : public QStyledItemDelegate {
 public:
  explicit TVenueGridDelegate(QObject* aParent) : QStyledItemDelegate(aParent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = index.column();
    if (col == TFrame_Simul::kColType) {
      auto* combo = new QComboBox(parent);
      for (int i = 0; i < 3; ++i) combo->addItem(ToQ(Get_VenueTypeName(i)));
      return combo;
    }
    if (col >= TFrame_Simul::kColSPL1 && col <= TFrame_Simul::kColY2) {
      auto* spin = new QDoubleSpinBox(parent);
      // The C locale makes the editor use '.', as the grid texts do.
      spin->setLocale(QLocale::c());
      spin->setDecimals(2);
      // Without tracking, valueChanged waits for the finished number. Otherwise typing 120 would
      // store 1, 12 and 120, and reset the design each time.
      spin->setKeyboardTracking(false);
      if (col <= TFrame_Simul::kColSPL2) {
        spin->setRange(0, 140);
        spin->setSingleStep(1.0);
      } else {
        spin->setRange(-1e6, 1e6);
        spin->setSingleStep(IsFeet() ? 1.0 : 0.5);
      }
      // A spin (or a finished typed value) is stored at once.
      connect(spin, &QDoubleSpinBox::valueChanged, this,
              [this, spin] { emit const_cast<TVenueGridDelegate*>(this)->commitData(spin); });
      return spin;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // An unknown type text selects the first entry instead of leaving the list empty.
      combo->setCurrentIndex(std::max(0, combo->findText(text)));
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
      // setValue would emit valueChanged, whose handler commits the editor: merely opening a cell
      // would write to the model.
      const QSignalBlocker block(spin);
      double v = 0.0;
      // A text that is no number opens the editor at 0 instead of letting an exception out into
      // Qt's event handling.
      try {
        v = Grid_TextToFloat(ToStd(text));
      } catch (const Exception&) {
      }
      spin->setValue(v);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // The view hands the data on again for every change of the cell, the row's highlight included: an unchanged
      // text is not set again, so that the text selected on entering the cell stays selected and typing replaces it.
      if (line->text() != text) line->setText(text);
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Writes the text alone. The cell's UserRole keeps the former type until Write_VenueRow, and
      // Grid_Venue_TypeChange relies on that to see what changed.
      model->setData(index, combo->currentText());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
      // Tab and Enter commit before the spin box has read its typed text (it reads it only when it loses the
      // focus, after the editor is gone): the text is read here first, so that a typed value is never lost.
      {
        // interpretText can emit valueChanged, which would come back to this method through
        // commitData; the blocker stops that loop.
        const QSignalBlocker block(spin);
        spin->interpretText();
      }
      const QString text = ToQ(FloatToStr_FixedTrim(2, false, spin->value()));
      // An unchanged text is not written, since a write runs itemChanged and with it the storing
      // of the row and the loss of the design.
      if (index.data(Qt::EditRole).toString() != text) model->setData(index, text);
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }
};

// ---------------------------------------------------------------------------------------------------------------
// Construction

TFrame_Simul::TFrame_Simul(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("Frame_Simul"));
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);

  // Left: column name over its picture.
  auto* left = new QVBoxLayout();
  Panel_SpeakerName = new QLabel(this);
  Panel_SpeakerName->setObjectName(QStringLiteral("Panel_SpeakerName"));
  Panel_SpeakerName->setAlignment(Qt::AlignCenter);
  auto* image = new TSimulSpeakerImage(this);
  image->OnDblClick = [this] {
    if (FOnSpeakerPicDblClick) FOnSpeakerPicDblClick();
  };
  Image_Speaker = image;
  Image_Speaker->setObjectName(QStringLiteral("Image_Speaker"));
  Image_Speaker->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Image_Speaker->setFixedWidth(90);
  left->addWidget(Panel_SpeakerName);
  left->addWidget(Image_Speaker, 1);
  root->addLayout(left);

  auto* right = new QVBoxLayout();
  root->addLayout(right, 1);
  // The graphs get a function instead of the pointer, because FSimul is still null here and
  // arrives with Setup.
  FGraphs = Create_SimulGraphs(this, [this] { return FSimul; });

  // Top: the contour graph and the column edits.
  auto* top = new QHBoxLayout();
  right->addLayout(top, 3);
  top->addWidget(FGraphs->ContourWidget(), 1);
  auto* edits = new QGridLayout();
  top->addLayout(edits);
  Combo_Frequ = new QComboBox(this);
  Combo_Frequ->setObjectName(QStringLiteral("Combo_Frequ"));
  auto* lFrequ = new QLabel(QStringLiteral("&Frequency band"), this);
  lFrequ->setBuddy(Combo_Frequ);
  NEd_Speaker_Height = new TMTNEdit(this);
  NEd_Speaker_Height->setObjectName(QStringLiteral("NEd_Speaker_Height"));
  auto* lHeight = new QLabel(QStringLiteral("&Height of speaker"), this);
  lHeight->setBuddy(NEd_Speaker_Height);
  Label_Speaker_HeightUnit = new QLabel(this);
  NEd_Speaker_Angle = new TMTNEdit(this);
  NEd_Speaker_Angle->setObjectName(QStringLiteral("NEd_Speaker_Angle"));
  auto* lAngle = new QLabel(QStringLiteral("&Inclination"), this);
  lAngle->setBuddy(NEd_Speaker_Angle);
  Label_Speaker_AngleUnit = new QLabel(QStringLiteral("deg"), this);
  Panel_EdError = new QLabel(this);
  Panel_EdError->setObjectName(QStringLiteral("Panel_EdError"));
  Panel_EdError->setStyleSheet(QStringLiteral("color: maroon"));
  Panel_EdError->setWordWrap(true);
  Button_Optimizer = new QPushButton(QStringLiteral("&Optimizer"), this);
  Button_Optimizer->setObjectName(QStringLiteral("Button_Optimizer"));
  Button_UpdateGraphs = new QPushButton(QStringLiteral("&Update graphs"), this);
  Button_UpdateGraphs->setObjectName(QStringLiteral("Button_UpdateGraphs"));
  Label_Settings = new QLabel(this);
  Label_Settings->setObjectName(QStringLiteral("Label_Settings"));
  // The label has no double-click signal; eventFilter catches the click and asks the main window
  // for the preferences.
  Label_Settings->installEventFilter(this);
  edits->addWidget(lFrequ, 0, 0, 1, 2);
  edits->addWidget(Combo_Frequ, 1, 0, 1, 2);
  edits->addWidget(lHeight, 2, 0, 1, 2);
  edits->addWidget(NEd_Speaker_Height, 3, 0);
  edits->addWidget(Label_Speaker_HeightUnit, 3, 1);
  edits->addWidget(lAngle, 4, 0, 1, 2);
  edits->addWidget(NEd_Speaker_Angle, 5, 0);
  edits->addWidget(Label_Speaker_AngleUnit, 5, 1);
  edits->addWidget(Panel_EdError, 6, 0, 1, 2);
  edits->addWidget(Button_Optimizer, 7, 0, 1, 2);
  edits->addWidget(Button_UpdateGraphs, 8, 0, 1, 2);
  edits->addWidget(Label_Settings, 9, 0, 1, 2);
  edits->setRowStretch(10, 1);

  // Middle: the curve graph and its legend list.
  auto* middle = new QHBoxLayout();
  right->addLayout(middle, 2);
  middle->addWidget(FGraphs->CurveWidget(), 3);
  middle->addWidget(FGraphs->LegendWidget(), 1);

  // Bottom: the header line and the grid.
  auto* line = new QHBoxLayout();
  right->addLayout(line);
  line->addWidget(new QLabel(QStringLiteral("Venue planes"), this));
  line->addSpacing(20);
  Label_Headroom_H = new QLabel(QStringLiteral("SPL headroom:"), this);
  Label_Headroom = new QLabel(this);
  Label_Headroom->setObjectName(QStringLiteral("Label_Headroom"));
  line->addWidget(Label_Headroom_H);
  line->addWidget(Label_Headroom);
  line->addSpacing(20);
  line->addWidget(new QLabel(QStringLiteral("Units:"), this));
  Label_VenueItems_Units = new QLabel(this);
  line->addWidget(Label_VenueItems_Units);
  line->addStretch(1);
  Button_VenueAdd = new QPushButton(QStringLiteral("Add"), this);
  Button_VenueAdd->setObjectName(QStringLiteral("Button_VenueAdd"));
  Button_VenueDel = new QPushButton(QStringLiteral("Del"), this);
  Button_VenueDel->setObjectName(QStringLiteral("Button_VenueDel"));
  line->addWidget(Button_VenueAdd);
  line->addWidget(Button_VenueDel);

  Grid_Venue = new QTableWidget(0, kColCount, this);
  Grid_Venue->setObjectName(QStringLiteral("Grid_Venue"));
  Grid_Venue->setHorizontalHeader(new TVenueHeader(Grid_Venue));
  QStringList headers;
  for (const char* h : kHeaders) headers << QString::fromLatin1(h);
  Grid_Venue->setHorizontalHeaderLabels(headers);
  Grid_Venue->verticalHeader()->hide();
  Grid_Venue->verticalHeader()->setDefaultSectionSize(21);
  Grid_Venue->horizontalHeader()->setStretchLastSection(false);
  Grid_Venue->setItemDelegate(new TVenueGridDelegate(Grid_Venue));
  // Cells open on entry as well as on a key or click, so the user can tab through a row and type.
  // Cells without the editable flag stay closed.
  Grid_Venue->setEditTriggers(QAbstractItemView::AllEditTriggers);
  Grid_Venue->setTabKeyNavigation(true);
  Grid_Venue->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid_Venue->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid_Venue->installEventFilter(this);
  Grid_Venue->setContextMenuPolicy(Qt::CustomContextMenu);
  right->addWidget(Grid_Venue, 2);

  Timer_Edit = new QTimer(this);
  Timer_Edit->setSingleShot(true);
  connect(Timer_Edit, &QTimer::timeout, this, [this] { Timer_Edit_Timer(); });

  // Column edits.
  NEd_Speaker_Height->SetAA_MaxLimit(1000);
  NEd_Speaker_Height->SetAA_Decimals(3);
  NEd_Speaker_Height->SetAA_Units(ut_SCI);
  NEd_Speaker_Height->SetAA_SpinLinStep(0.1);
  NEd_Speaker_Angle->SetAA_MinLimit(-90);
  NEd_Speaker_Angle->SetAA_MaxLimit(90);
  NEd_Speaker_Angle->SetAA_Decimals(3);
  NEd_Speaker_Angle->SetAA_Units(ut_Degree);
  NEd_Speaker_Angle->SetAA_SpinLinStep(0.1);
  for (TMTNEdit* e : {NEd_Speaker_Height, NEd_Speaker_Angle}) {
    e->SetAA_ErrMsgPanel(Panel_EdError);
    // Both edits share their handlers; the sender tells Apply_SpeakerEdit which value to store.
    e->SetAA_OnChangeEx([this](TObject* s, bool b) { NEd_Speaker_OnChangeEx(s, b); });
    e->SetOnExit([this](TObject* s) { NEd_Speaker_Exit(s); });
  }

  // activated reports choices by the user and not setCurrentIndex, so Select_FrequCombo does not
  // start a redraw.
  connect(Combo_Frequ, &QComboBox::activated, this, [this] { Combo_Frequ_Change(); });
  connect(Button_Optimizer, &QPushButton::clicked, this,
          [this] { Run_Action(this, FActions.Optimizer, [this] { Execute_Optimizer(); }); });
  connect(Button_UpdateGraphs, &QPushButton::clicked, this,
          [this] { Run_Action(this, FActions.UpdateGraphs, [this] { Execute_UpdateGraphs(); }); });
  connect(Button_VenueAdd, &QPushButton::clicked, this,
          [this] { Run_Action(this, FActions.VenueAdd, [this] { Grid_Venue_Execute_Add(); }); });
  connect(Button_VenueDel, &QPushButton::clicked, this,
          [this] { Run_Action(this, FActions.VenueDel, [this] { Grid_Venue_Execute_Del(); }); });
  // itemChanged also fires for colours, flags and row numbers, not just for typed text. That is
  // why code that touches items sets FIsInternal around it.
  connect(Grid_Venue, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
    if (!FIsInternal) Grid_Venue_CellValidate(it->row(), it->column());
  });
  // Moves the row highlight. The old row is cleared under FIsInternal, since a new background
  // raises itemChanged; the flag is released before Grid_Venue_SelectCell, because
  // Select_VenueItem would otherwise return without telling the window.
  connect(Grid_Venue, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
    if (FIsInternal) return;
    FIsInternal = true;
    if (oldRow >= 0 && oldRow < Grid_Venue->rowCount())
      for (int c = 0; c < kColCount; ++c)
        if (QTableWidgetItem* it = Grid_Venue->item(oldRow, c)) it->setData(Qt::BackgroundRole, QVariant());
    FIsInternal = false;
    Grid_Venue_SelectCell(row);
  });
  connect(Grid_Venue, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (FActions.PopupMenu_VenueItems == nullptr) return;
    if (auto* d = window()->findChild<platform::ActionDispatcher*>())
      d->execPopup(*FActions.PopupMenu_VenueItems, Grid_Venue->viewport()->mapToGlobal(p));
  });
  // A selection made in the graph moves the grid's current cell silently and is then reported
  // once. The silent move skips the currentCellChanged handler, so the graph is not told to select
  // the curve it has just reported.
  FGraphs->SetOnSelectVenueItem([this](int32_t i) {
    if (FIsInternal || i < 0 || i >= Grid_Venue->rowCount()) return;
    FIsInternal = true;
    Grid_Venue->setCurrentCell(i, std::max(0, Grid_Venue->currentColumn()));
    FIsInternal = false;
    Select_VenueItem(i);
  });
  Grid_Venue_Setup();
}

TFrame_Simul::~TFrame_Simul() {
  // No handler runs while the child widgets go (a focused edit reports its exit when it is destroyed).
  FIsInternal = true;
  Timer_Edit->stop();
  for (TMTNEdit* e : {NEd_Speaker_Height, NEd_Speaker_Angle}) {
    e->SetAA_OnChangeEx({});
    e->SetOnExit({});
  }
  // Child widgets are deleted after this body, when the members are already gone. Signals sent
  // during that time must not find a handler on this page.
  Grid_Venue->disconnect(this);
  Combo_Frequ->disconnect(this);
  FGraphs->SetOnSelectVenueItem({});
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and project life

void TFrame_Simul::Grid_Venue_Setup() {
  QPalette p = Grid_Venue->palette();
  p.setColor(QPalette::Highlight, kSelectionColor);
  p.setColor(QPalette::HighlightedText, Qt::black);
  Grid_Venue->setPalette(p);
  // Removing rows moves the current cell, which would otherwise count as a selection by the user.
  FIsInternal = true;
  Grid_Venue->setRowCount(0);
  FIsInternal = false;
}

// Connects the page to the model; aSimul must not be null, as it is used at once. The controls are
// filled under FIsInternal, so that setting the numbers does not start Timer_Edit and mark the
// project as modified.
void TFrame_Simul::Setup(TKOSimul* aSimul, const TSimulPageActions& aActions) {
  FSimul = aSimul;
  FActions = aActions;
  FGraphs->InitGraphs();
  FIsInternal = true;
  Fill_FrequCombo(*Combo_Frequ);
  Select_FrequCombo(*Combo_Frequ, FSimul->FrequType());
  const TKOSpeakerItemRec s = FSimul->SpeakerItem_GetValues();
  NEd_Speaker_Height->SetNumber(s.Pos.y);
  NEd_Speaker_Angle->SetNumber(s.Angle);
  FIsInternal = false;
  Set_SpeakerPic();
  OptimizerCtrlToLabel();
  Setup_Units();
  Update_HeadroomLabel();
}

// Empties the page for a new project. The flag of the interface is not used: graph ranges and
// curves are reset in both cases.
void TFrame_Simul::NewProject(bool) {
  FIsInternal = true;
  // The editor is closed without commitData, so a half-typed cell of the old project does not
  // reach the new one.
  if (QWidget* ed = Open_GridEditor(Grid_Venue))
    emit Grid_Venue->itemDelegate()->closeEditor(ed, QAbstractItemDelegate::NoHint);
  Grid_Venue->setRowCount(0);
  // Together with stopping the timer this drops a column edit that was still waiting.
  FChangeSender = nullptr;
  FChangeBySpin = false;
  Timer_Edit->stop();
  FGraphs->InitGraphs();
  FGraphs->Clear();
  FIsInternal = false;
  if (FSimul != nullptr) Reset_Optimizing();
}

// Needs a model, and a caller that has set FIsInternal, because changing the row count can move
// the current cell. Rows and model items share their index throughout the page.
void TFrame_Simul::Fill_Grid() {
  Grid_Venue->setRowCount(FSimul->VenueItem_Count());
  for (int32_t i = 0; i < FSimul->VenueItem_Count(); ++i) Write_VenueRow(i, FSimul->VenueItem_GetValues(i));
  Number_VenueRows();
}

// Brings the page in line with a model that has just been read. The project is not marked as
// modified, since nothing differs from the file.
void TFrame_Simul::AfterLoad() {
  if (FSimul == nullptr) return;
  FIsInternal = true;
  const TKOSpeakerItemRec s = FSimul->SpeakerItem_GetValues();
  NEd_Speaker_Height->SetNumber(s.Pos.y);
  NEd_Speaker_Angle->SetNumber(s.Angle);
  Set_SpeakerPic();
  Fill_Grid();
  Select_FrequCombo(*Combo_Frequ, FSimul->FrequType());
  const bool stored = FGraphs->AfterLoad(*FSimul);
  FIsInternal = false;
  // When the graphs report true, their curves came with the project: labels and a repaint are
  // enough. Otherwise the page starts from the bare venue curves, and a design held by the model
  // is reset.
  if (stored) {
    OptimizerCtrlToLabel();
    Setup_Units();
    Update_HeadroomLabel();
    FGraphs->Repaint();
  } else {
    Reset_Optimizing();
  }
  // An edit typed before the loading would otherwise fire now and overwrite a value of the loaded
  // project.
  Timer_Edit->stop();
}

// The order here, graphs first and then the two flag bytes, is the order StreamReader expects;
// change both together.
void TFrame_Simul::StreamWriter(TWStreamer& S) {
  S.WriteBegin(kSimulPageBlockVersion);
  FGraphs->StreamWriter(S);
  const uint8_t noFlags[2] = {0, 0};  // two empty flag sets, kept for later use
  S.WriteBytes(noFlags, 2);
  S.WriteEnd();
}

void TFrame_Simul::StreamReader(TWStreamer& S) {
  S.ReadBegin(kSimulPageBlockVersion);
  FGraphs->StreamReader(S);
  // The two flag sets after the graphs are not used, but they are read: bytes a block leaves unread mark the
  // file as written by a newer program, and every project of ours would be opened with that warning.
  if (S.BytesLeft() >= 2) {
    uint8_t flags[2] = {0, 0};
    S.ReadBytes(flags, 2);
  }
  S.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Labels

void TFrame_Simul::OptimizerCtrlToLabel() {
  if (FSimul == nullptr) return;
  Label_Settings->setText(QString::asprintf("Master beta: %.2g", FSimul->OptimizerCtrl().MasterBeta));
}

void TFrame_Simul::Setup_Units() {
  const QString unit = ToQ(Get_UnitName());
  Label_Speaker_HeightUnit->setText(unit);
  Label_VenueItems_Units->setText(unit);
  // The x axis carries the unit in its legend, so it has to follow a change of the display unit
  // like the labels.
  FGraphs->CurveGraph().Set_LegendStr(TGraphAxisTypes::gar_xAxis, "(" + Get_UnitName() + ")");
}

void TFrame_Simul::Set_SpeakerPic() {
  if (FSimul == nullptr) return;
  const TKOSpeakerTypes t = FSimul->SpeakerItem_GetValues().SpeakerType;
  Panel_SpeakerName->setText(ToQ(std::string(Get_SpeakerTypeName(t))));
  Image_Speaker->setPixmap(Get_ColumnPicture(Get_SpeakerBitmapID(t), QSize(80, 300)));
}

void TFrame_Simul::Update_HeadroomLabel() {
  if (FSimul == nullptr) return;
  const double h = FSimul->Headroom();
  // Green for headroom in reserve, dark red for a negative value and grey for exactly 0.
  const QColor c = h > 0 ? QColor(0, 128, 0) : h < 0 ? QColor(128, 0, 0) : QColor(128, 128, 128);
  QPalette p = Label_Headroom->palette();
  p.setColor(QPalette::WindowText, c);
  Label_Headroom->setPalette(p);
  Label_Headroom->setText(ToQ(FloatToUnitStr(1, ut_Level, false, h)));
}

void TFrame_Simul::Mark_Modified() { Send_MainFormModified(0); }

// ---------------------------------------------------------------------------------------------------------------
// Column edits

void TFrame_Simul::NEd_Speaker_OnChangeEx(TObject* Sender, bool B) {
  if (FIsInternal) return;
  Panel_EdError->clear();
  // Remembers which edit changed and restarts the timer, so several key presses in a row lead to
  // one recalculation. A spin step is a finished value and waits half as long as typing.
  FChangeSender = Sender;
  FChangeBySpin = B;
  Timer_Edit->start(B ? kEditDelaySpun : kEditDelayTyped);
}

void TFrame_Simul::Timer_Edit_Timer() {
  // While long work runs (a design on its worker) the edit waits: applied now it would reset the model under it.
  if (platform::BusyScope::Active()) {
    // start without an argument uses the last interval again, 1000 or 500 ms, so the edit keeps
    // asking until the work is over.
    Timer_Edit->start();
    return;
  }
  // Needed for the direct calls from NEd_Speaker_Exit and Flush_PendingEdits: the timer is still
  // running there and would apply the edit a second time.
  Timer_Edit->stop();
  if (!FIsInternal) Apply_SpeakerEdit();
  FChangeSender = nullptr;
}

// Leaving an edit applies its waiting value at once. FChangeSender holds a single edit: if the
// user typed a height, moved on and typed an angle within the second, the height would be lost.
void TFrame_Simul::NEd_Speaker_Exit(TObject* Sender) {
  if (Timer_Edit->isActive() && Sender == FChangeSender) Timer_Edit_Timer();
}

// Writes the one changed value into a copy of the column's record, so the other fields keep what
// the model holds. A number the edit refuses leaves model and design untouched.
void TFrame_Simul::Apply_SpeakerEdit() {
  if (FSimul == nullptr || FChangeSender == nullptr) return;
  TMTNEdit* edit = FChangeSender == static_cast<TObject*>(NEd_Speaker_Height)  ? NEd_Speaker_Height
                   : FChangeSender == static_cast<TObject*>(NEd_Speaker_Angle) ? NEd_Speaker_Angle
                                                                               : nullptr;
  if (edit == nullptr) return;
  double v = 0.0;
  if (!edit->GetNumber(v, true)) return;  // the edit shows its error in the panel
  FIsInternal = true;
  TKOSpeakerItemRec s = FSimul->SpeakerItem_GetValues();
  if (edit == NEd_Speaker_Height)
    s.Pos.y = v;
  else
    s.Angle = v;
  FSimul->SpeakerItem_SetValues(s);
  FIsInternal = false;
  // The design was computed for the old height or angle and no longer holds.
  Reset_Optimizing();
  Mark_Modified();
}

// The band selects what the graphs show, so the design stays and Update_Drawings(false) redraws
// from it. That takes time, hence the wait cursor.
void TFrame_Simul::Combo_Frequ_Change() {
  if (FSimul == nullptr || FIsInternal) return;
  FSimul->SetFrequType(Get_FrequCombo(*Combo_Frequ));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Update_Drawings(false);
  QApplication::restoreOverrideCursor();
  Mark_Modified();
}

bool TFrame_Simul::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == Label_Settings && aEvent->type() == QEvent::MouseButtonDblClick) {
    if (QWidget* main = platform::Get_MainWindow()) platform::Post_PrivateMessage(main, platform::kMsgPreferences);
    return true;
  }
  // With an editor open, Insert and Delete belong to its text; they act on rows only while the
  // grid itself has the keys.
  if (aObject == Grid_Venue && aEvent->type() == QEvent::KeyPress && Open_GridEditor(Grid_Venue) == nullptr) {
    auto* k = static_cast<QKeyEvent*>(aEvent);
    if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier && Grid_Venue->rowCount() >= 1) {
      // A new row after the current one.
      const int at = Grid_Venue->currentRow() + 1;
      FIsInternal = true;
      Grid_Venue->insertRow(at);
      FIsInternal = false;
      Grid_Venue_AutoInsertRow(at);
      return true;
    }
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
      Grid_Venue_Execute_Del();
      return true;
    }
  }
  return QWidget::eventFilter(aObject, aEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TFrame_Simul::Flush_PendingEdits() {
  // Commands call this first, so that a value typed a moment ago takes part in them. While long
  // work is running, the column edit is not applied but put off again by Timer_Edit_Timer.
  if (Timer_Edit->isActive()) Timer_Edit_Timer();
  {
    if (QWidget* ed = Open_GridEditor(Grid_Venue)) {
      // commitData writes the editor's value into the cell, and itemChanged carries it on to the
      // model; closing first would lose the typed text.
      emit Grid_Venue->itemDelegate()->commitData(ed);
      emit Grid_Venue->itemDelegate()->closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
  }
}

namespace {

std::function<void()>& OptimizerWorkerHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void Set_OptimizerWorkerHookForTests(std::function<void()> aHook) { OptimizerWorkerHook() = std::move(aHook); }

// Prepares the job on the GUI thread, lets the worker compute it and takes the result over on the
// GUI thread again. The model is thus not touched by the worker, which sees the job and the
// outcome alone.
void TFrame_Simul::Execute_Optimizer() {
  if (FSimul == nullptr) return;
  Flush_PendingEdits();
  TKOSimul::OptimizerJob job;
  // No job could be made from the present inputs; the page is brought up to date and no worker
  // starts.
  if (!FSimul->Optimizer_Prepare(job)) {
    Update_Drawings(false);
    return;
  }
  // The engine call runs on a worker; the window goes on painting (input other than Escape is dropped).  Escape
  // gives control back at once and the late result is dropped; a run started meanwhile supersedes this one.
  const uint64_t run = ++FOptimizerRun;
  const bool wasOptimized = FSimul->IsOptimized();
  // Shared with the worker: after Escape this method returns while the worker may still write, and
  // the worker's copy of the pointer keeps the memory alive.
  auto outcome = std::make_shared<TKOSimul::OptimizerOutcome>();
  bool gaveUp = false;
  (void)platform::EscapeLatch::IsEscapePressed();  // an Escape from before the run does not count
  const QPointer<TFrame_Simul> self(this);         // the page may go while events are processed
  {
    const TKolvar_BackgroundCall call([job = std::move(job), outcome, hook = OptimizerWorkerHook()] {
      if (hook) hook();
      *outcome = TKOSimul::Optimizer_Call(job);
    });
    const platform::BusyScope busy;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Ends when the worker is done, the page is deleted or a newer run or reset has taken over.
    // self is tested before FOptimizerRun, since that member is gone with the page.
    while (!call.Finished() && self != nullptr && run == FOptimizerRun) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (self == nullptr) break;
      if (platform::EscapeLatch::IsEscapePressed()) {
        gaveUp = true;
        break;
      }
      if (!call.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QApplication::restoreOverrideCursor();
  }
  // From here on members are used, so a deleted page leaves first. An overtaken run changes
  // nothing, as the newer one is in charge of model and graphs.
  if (self == nullptr || run != FOptimizerRun) return;
  if (gaveUp) {
    if (wasOptimized) {
      Reset_Optimizing();  // the graphs show the earlier design: they go back to the empty venue curves
    } else {
      FSimul->Reset_Optimizing();  // the graphs are empty already
    }
    return;
  }
  // Stores the design in the model before the redraw, because Update_Drawings asks IsOptimized
  // whether there is a field to draw.
  FSimul->Optimizer_Result(*outcome);
  Update_Drawings(false);
}

void TFrame_Simul::Execute_UpdateGraphs() {
  if (FSimul == nullptr) return;
  Flush_PendingEdits();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Update_Drawings(false);
  QApplication::restoreOverrideCursor();
}

void TFrame_Simul::Execute_RangeDialog() { FGraphs->Execute_RangeDialog(); }

// Restores the default ranges and keeps the design, so a repaint is enough.
void TFrame_Simul::Execute_RangeReset() {
  FGraphs->InitGraphs();
  FGraphs->Repaint();
}

// Redraws the graphs from the design or, without one, goes back to the bare venue curves. DoReset
// gives the design up on purpose.
void TFrame_Simul::Update_Drawings(bool DoReset) {
  if (FSimul == nullptr) return;
  // A redraw asked for while the field and curve loops let events through (a posted redraw message) would
  // rebuild the curves under them: it waits and runs once they are done.
  if (FInDrawings) {
    // -1 means nothing waits, 0 a redraw and 1 a reset. The maximum lets a reset win: a request
    // for a reset followed by one for a redraw leaves max(1, 0) = 1.
    FPendingRedraw = std::max(FPendingRedraw, DoReset ? 1 : 0);
    return;
  }
  if (DoReset || !FSimul->IsOptimized()) {
    Reset_Optimizing();
    return;
  }
  Set_ContourXRange();
  FGraphs->Create_VenueCurves(*FSimul);
  {
    // The field and curve loops let events through: edits wait and input is dropped until the graphs are filled.
    const platform::BusyScope busy;
    const QPointer<TFrame_Simul> self(this);
    FInDrawings = true;
    FPendingRedraw = -1;
    const bool done = FGraphs->Calc_Drawings(*FSimul);
    // The page may have been deleted while events ran; writing FInDrawings then would touch freed
    // memory.
    if (self == nullptr) return;
    FInDrawings = false;
    if (!done) return;
  }
  // A request came in during the calculation, so these drawings are already out of date. The value
  // is taken and cleared before the call, because the nested call uses the same member.
  if (FPendingRedraw >= 0) {
    const bool reset = FPendingRedraw == 1;
    FPendingRedraw = -1;
    Update_Drawings(reset);
    return;
  }
  FGraphs->Repaint();
  // Where an action exists, the dispatcher governs its enabled state; the page switches the button
  // itself only without one.
  if (FActions.UpdateGraphs == nullptr) Button_UpdateGraphs->setEnabled(true);
  Update_HeadroomLabel();
}

// Drops the design and shows the venue curves without levels. This is the common end of changes to
// column and venue, and it may be called with no design present.
void TFrame_Simul::Reset_Optimizing() {
  if (FSimul == nullptr) return;
  if (FInDrawings) {
    // The drawing loops are using the curves that would be cleared here; Update_Drawings carries
    // out the reset when they return.
    FPendingRedraw = 1;
    return;
  }
  // A design still running is for inputs that no longer hold: its result is dropped.
  ++FOptimizerRun;
  FSimul->Reset_Optimizing();
  FGraphs->Clear();
  Set_ContourXRange();
  FGraphs->Create_VenueCurves(*FSimul);
  FGraphs->Repaint();
  if (FActions.UpdateGraphs == nullptr) Button_UpdateGraphs->setEnabled(FSimul->IsOptimized());
  OptimizerCtrlToLabel();
  Setup_Units();
  Update_HeadroomLabel();
}

void TFrame_Simul::Set_ContourXRange() {
  T2Vector MinPos{0, 0};
  double Wmax = 0.0;
  double Hmax = 0.0;
  // Without a usable width the height serves, but at least 10: a height of 4 gives 10 and one of
  // 14 gives 14.
  if (!FSimul->GetMaxExtensions(MinPos, Wmax, Hmax)) Wmax = Hmax > 10 ? Hmax : 10;
  // A tall, narrow plot widens the x range so that both axes keep the same scale.
  const double a = FGraphs->ContourAspect();
  // With a = 2, a width of 10 and a height of 8, the plot would show a height of just 10 / 2 = 5,
  // so the width grows to 2 * 8 = 16.
  if (a > 0 && Hmax > Wmax / a) Wmax = a * Hmax;
  FGraphs->Set_ContourXRange({MinPos.x, Wmax});
}

void TFrame_Simul::GraphToPicture(platform::Metafile& aContourPic, platform::Metafile& aGraphPic) {
  FGraphs->GraphToPicture(aContourPic, aGraphPic);
}

void TFrame_Simul::GraphToPicture(std::unique_ptr<platform::Metafile>& aContourPic,
                                  std::unique_ptr<platform::Metafile>& aGraphPic) {
  auto contour = std::make_unique<platform::Metafile>();
  auto graph = std::make_unique<platform::Metafile>();
  GraphToPicture(*contour, *graph);
  // An empty picture becomes nullptr, so the caller can tell from the pointer that there is
  // nothing to print.
  aContourPic = contour->isEmpty() ? nullptr : std::move(contour);
  aGraphPic = graph->isEmpty() ? nullptr : std::move(graph);
}

// Fills the three lists for the parameter page after taking over typed values. Each venue item
// adds four lines, the last one blank; with the headroom line and its blank line, three items give
// 2 + 3 * 4 = 14 lines.
void TFrame_Simul::Get_PrintStrings(std::vector<std::string>& FrequBandStrs,
                                    std::vector<std::string>& SpeakerStrs,
                                    std::vector<std::string>& VenueItemStrs) {
  Flush_PendingEdits();
  FrequBandStrs.clear();
  SpeakerStrs.clear();
  VenueItemStrs.clear();
  if (FSimul == nullptr) return;
  const std::string unit = Get_UnitName();
  FrequBandStrs.push_back("Band = " + std::string(Get_FrequTypeName(FSimul->FrequType())));
  const TKOSpeakerItemRec s = FSimul->SpeakerItem_GetValues();
  SpeakerStrs.push_back("Speaker type = " + std::string(Get_SpeakerTypeName(s.SpeakerType)));
  SpeakerStrs.push_back(ToStd(QString::asprintf("Height = %.2f %s", s.Pos.y, unit.c_str())));
  SpeakerStrs.push_back(ToStd(QString::asprintf("Inclination = %.1f deg", s.Angle)));
  // Taken from the label and not computed, so the print shows the headroom exactly as the page
  // does.
  VenueItemStrs.push_back(ToStd(Label_Headroom_H->text()) + " = " + ToStd(Label_Headroom->text()));
  VenueItemStrs.push_back(" ");
  for (int32_t i = 0; i < FSimul->VenueItem_Count(); ++i) {
    const TKOVenueItemRec r = FSimul->VenueItem_GetValues(i);
    VenueItemStrs.push_back(FSimul->VenueItem_Get_DrawParams(i).LegendStr);
    VenueItemStrs.push_back(ToStd(QString::asprintf("  x1 = %.2f    x2 = %.2f      y1 = %.2f    y2 = %.2f %s",
                                                    r.Pos10.x, r.Pos20.x, r.Pos10.y, r.Pos20.y, unit.c_str())));
    VenueItemStrs.push_back(ToStd(QString::asprintf("  SPL1 = %.2f    SPL2 = %.2f dB", r.SPL1, r.SPL2)));
    VenueItemStrs.push_back(" ");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Venue grid

std::vector<int> TFrame_Simul::Grid_Venue_ColumnWidths(int aClientWidth) {
  // Scales fixed column widths to the grid; the label column takes the rest, so rounding leaves no
  // gap. A width of 758 gives s = 1, the columns 42, 3 x 69 and 4 x 87, together 597, and 161 for
  // the label.
  const double s = (aClientWidth - 3) / 755.0;
  std::vector<int> w(kColCount);
  w[0] = static_cast<int>(std::lround(42 * s));
  for (int c = 1; c <= 3; ++c) w[c] = static_cast<int>(std::lround(69 * s));
  for (int c = 4; c <= 7; ++c) w[c] = static_cast<int>(std::lround(87 * s));
  int sum = 0;
  for (int c = 0; c < 8; ++c) sum += w[c];
  w[8] = aClientWidth - sum;
  return w;
}

void TFrame_Simul::Grid_Venue_Resize() {
  const std::vector<int> w = Grid_Venue_ColumnWidths(Grid_Venue->viewport()->width());
  for (int c = 0; c < kColCount; ++c) Grid_Venue->setColumnWidth(c, std::max(0, w[static_cast<size_t>(c)]));
}

void TFrame_Simul::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The viewport may get its final size after this event, so the widths are set now and once more
  // when the event loop runs. With this as context the call is dropped if the page is gone.
  QTimer::singleShot(0, this, [this] { Grid_Venue_Resize(); });
  Grid_Venue_Resize();
}

// Reads the type from UserRole and not from the text, because the text may already show a new
// choice that has not been accepted. A row without a type cell counts as SPL.
TKOVenueTypes TFrame_Simul::Row_VenueType(int aRow) const {
  const QTableWidgetItem* it = Grid_Venue->item(aRow, kColType);
  return it != nullptr ? static_cast<TKOVenueTypes>(it->data(Qt::UserRole).toInt()) : vet_SPL;
}

bool TFrame_Simul::Grid_Venue_CanEditCell(int aRow, int aCol) const {
  if (aRow < 0 || aCol <= kColNo) return false;
  // An SPL row can be edited in every column but the number. For other types the two level
  // columns, between Type and X 1, are closed; this comparison depends on the order of the
  // columns.
  return Row_VenueType(aRow) == vet_SPL || aCol == kColType || aCol >= kColX1;
}

void TFrame_Simul::Write_VenueRow(int aRow, const TKOVenueItemRec& R) {
  // The former state is put back at the end instead of false, because callers such as AfterLoad
  // are still inside their own guarded section.
  const bool internal = FIsInternal;
  FIsInternal = true;
  auto set = [&](int c, const QString& t) {
    QTableWidgetItem* it = Grid_Venue->item(aRow, c);
    if (it == nullptr) {
      it = new QTableWidgetItem();
      Grid_Venue->setItem(aRow, c, it);
    }
    it->setText(t);
  };
  // The loop over the flags below uses the items without a check, so missing ones are created
  // first.
  for (int c = 0; c < kColCount; ++c)
    if (Grid_Venue->item(aRow, c) == nullptr) set(c, QString());
  set(kColType, ToQ(Get_VenueTypeName(static_cast<int32_t>(R.VenueType) % 3)));
  // Must come before the flags are computed: Grid_Venue_CanEditCell reads the type back from this
  // role.
  Grid_Venue->item(aRow, kColType)->setData(Qt::UserRole, static_cast<int>(R.VenueType));
  // For other types the level cells keep their old text, or stay empty in a new row; they are
  // hidden below instead of cleared.
  if (R.VenueType == vet_SPL) {
    set(kColSPL1, NumText(R.SPL1));
    set(kColSPL2, NumText(R.SPL2));
  }
  set(kColX1, NumText(R.Pos10.x));
  set(kColX2, NumText(R.Pos20.x));
  set(kColY1, NumText(R.Pos10.y));
  set(kColY2, NumText(R.Pos20.y));
  set(kColLabel, ToQ(R.LabelStr));
  // Levels of other types are not shown, and not edited.
  for (int c = 0; c < kColCount; ++c) {
    QTableWidgetItem* it = Grid_Venue->item(aRow, c);
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (Grid_Venue_CanEditCell(aRow, c)) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    // Transparent text hides the level without deleting it; the empty QVariant brings the normal
    // colour back when the type returns to SPL.
    const bool hidden = (c == kColSPL1 || c == kColSPL2) && R.VenueType != vet_SPL;
    it->setData(Qt::ForegroundRole, hidden ? QVariant(QColor(Qt::transparent)) : QVariant());
  }
  FIsInternal = internal;
}

// Reads a row into R and throws at the first cell that cannot be read. Fields before that cell are
// then already overwritten and the later ones keep the caller's values, so callers fill R
// beforehand. For types other than SPL the levels in R are left alone.
void TFrame_Simul::Read_VenueRow(int aRow, TKOVenueItemRec& R) const {
  auto text = [&](int c) {
    const QTableWidgetItem* it = Grid_Venue->item(aRow, c);
    return it != nullptr ? ToStd(it->text()) : std::string();
  };
  R.VenueType = static_cast<TKOVenueTypes>(Find_VenueType(text(kColType)));
  if (R.VenueType == vet_SPL) {
    R.SPL1 = Grid_TextToFloat(text(kColSPL1));
    R.SPL2 = Grid_TextToFloat(text(kColSPL2));
  }
  R.Pos10.x = Grid_TextToFloat(text(kColX1));
  R.Pos20.x = Grid_TextToFloat(text(kColX2));
  R.Pos10.y = Grid_TextToFloat(text(kColY1));
  R.Pos20.y = Grid_TextToFloat(text(kColY2));
  R.LabelStr = ToStd(QString::fromStdString(text(kColLabel)).trimmed());
}

// Renumbers from 1 after an insertion or deletion. A freshly inserted row has no items yet, so its
// number cell is created here without the editable flag.
void TFrame_Simul::Number_VenueRows() {
  const bool internal = FIsInternal;
  FIsInternal = true;
  for (int r = 0; r < Grid_Venue->rowCount(); ++r) {
    QTableWidgetItem* it = Grid_Venue->item(r, kColNo);
    if (it == nullptr) {
      it = new QTableWidgetItem();
      it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      Grid_Venue->setItem(r, kColNo, it);
    }
    it->setText(QString::number(r + 1));
  }
  FIsInternal = internal;
}

// Fills a row that exists in the grid but not yet in the model. Row 0 takes R as given; for other
// rows R is replaced by a copy of the row above, whose index is still the same in grid and model.
void TFrame_Simul::Prepare_NewVenueRow(int aRow, TKOVenueItemRec R) {
  Number_VenueRows();
  if (aRow > 0) {
    // A copy of the row above, shifted by 5 % of the largest extent when it is not vertical.
    const double d = Round_2SignifDigitsBy5(0.05 * FSimul->GetMaxExtension());
    // The cells of the row above are preferred, as they show what the user sees; if one cannot be
    // read, the model's values are taken whole.
    Init_VenueItemRec(R);
    try {
      Read_VenueRow(aRow - 1, R);
    } catch (const Exception&) {
      R = FSimul->VenueItem_GetValues(aRow - 1);
    }
    // The step comes from 5 % of the extent, so an extent of 40 gives 2 before rounding. A
    // vertical plane has equal x values and is copied in place.
    if (R.Pos10.x != R.Pos20.x) Offset_Segment(R.Pos10, R.Pos20, d);
  }
  Write_VenueRow(aRow, R);
}

// Completes a row the caller has already inserted into the grid: fill it, add it to the model at
// the same index, then select it. Until VenueItem_Insert runs, the grid has one row more than the
// model.
void TFrame_Simul::Grid_Venue_AutoInsertRow(int aRow) {
  if (FSimul == nullptr) return;
  TKOVenueItemRec R;
  Init_VenueItemRec(R);
  if (Grid_Venue->rowCount() == 1) R.Pos20.x = 10.0;  // the first item runs from (0, 0) to (10, 0)
  Prepare_NewVenueRow(aRow, R);
  // The row is read back from the cells, so the model gets the values as displayed.
  TKOVenueItemRec stored;
  Init_VenueItemRec(stored);
  Read_VenueRow(aRow, stored);
  FSimul->VenueItem_Insert(aRow, stored);
  FIsInternal = true;
  Grid_Venue->setCurrentCell(aRow, kColSPL1);
  FIsInternal = false;
  Reset_Optimizing();
  Mark_Modified();
}

// Pending edits go first, because the new row copies the one above it and the insertion shifts the
// current cell.
void TFrame_Simul::Grid_Venue_Execute_Add() {
  if (FSimul == nullptr) return;
  Flush_PendingEdits();
  FIsInternal = true;
  Grid_Venue->insertRow(Grid_Venue->rowCount());
  FIsInternal = false;
  Grid_Venue_AutoInsertRow(Grid_Venue->rowCount() - 1);
}

// An item with equal x values, a vertical plane, is deleted without a question; the others ask
// first. Needs a model, which Grid_Venue_Execute_Del has checked through Grid_Venue_Enable_Del.
bool TFrame_Simul::Grid_Venue_CanDeleteRow(int aRow) {
  if (aRow < 0 || Grid_Venue->rowCount() < 2) return false;  // the last item stays
  TKOVenueItemRec R = FSimul->VenueItem_GetValues(aRow);
  try {
    Read_VenueRow(aRow, R);
  } catch (const Exception&) {
  }
  return R.Pos10.x == R.Pos20.x || Confirm_YesNo("Are your sure to delete this row?");
}

// The second half of a deletion: the row has left the grid, and the model follows with the same
// index.
void TFrame_Simul::Grid_Venue_AutoDeleteRow(int aRow) {
  Number_VenueRows();
  FSimul->VenueItem_Delete(aRow);
  Reset_Optimizing();
  Mark_Modified();
}

bool TFrame_Simul::Grid_Venue_Enable_Del() {
  return FSimul != nullptr && Grid_Venue->currentRow() >= 0 && Grid_Venue->rowCount() >= 2;
}

void TFrame_Simul::Grid_Venue_Execute_Del() {
  if (!Grid_Venue_Enable_Del()) return;
  const int r = Grid_Venue->currentRow();
  if (!Grid_Venue_CanDeleteRow(r)) return;
  // Removing the row moves the current cell while the model still holds the item; the handlers
  // would then work with indexes that do not match.
  FIsInternal = true;
  Grid_Venue->removeRow(r);
  FIsInternal = false;
  Grid_Venue_AutoDeleteRow(r);
}

// Applies a new choice in the Type cell. An unknown name is reported and the former type written
// back, so the text in the cell is corrected too.
void TFrame_Simul::Grid_Venue_TypeChange(int aRow, const std::string& aSelection) {
  const TKOVenueTypes oldType = Row_VenueType(aRow);
  TKOVenueTypes newType = oldType;
  try {
    newType = static_cast<TKOVenueTypes>(Find_VenueType(aSelection));
  } catch (const Exception& e) {
    Show_ErrorMsg(e.what());
  }
  TKOVenueItemRec R = FSimul->VenueItem_GetValues(aRow);
  // A row that was loaded with another type has empty level cells, so reading it as SPL throws; R
  // then keeps the positions taken from the model above.
  try {
    Read_VenueRow(aRow, R);
  } catch (const Exception&) {
  }
  R.VenueType = newType;
  if (newType == vet_SPL && oldType != vet_SPL) {
    // Back to SPL: the levels the model holds for the item.
    const TKOVenueItemRec m = FSimul->VenueItem_GetValues(aRow);
    R.SPL1 = m.SPL1;
    R.SPL2 = m.SPL2;
  }
  Write_VenueRow(aRow, R);
  Grid_Venue->viewport()->update();
  // The rewritten cells are complete now, so the normal path stores them, resets the design and
  // marks the project.
  Store_VenueRow(aRow);
}

// Moves a whole row from the grid into the model. The range check uses the model's count, because
// the grid can be one row ahead during an insertion.
void TFrame_Simul::Store_VenueRow(int aRow) {
  if (FIsInternal || FSimul == nullptr || aRow < 0 || aRow >= FSimul->VenueItem_Count()) return;
  TKOVenueItemRec R;
  Init_VenueItemRec(R);
  try {
    Read_VenueRow(aRow, R);
    FSimul->VenueItem_SetValues(aRow, R);
  } catch (const Exception& e) {
    // The model keeps its values; the row shows them again.
    Write_VenueRow(aRow, FSimul->VenueItem_GetValues(aRow));
    Show_ErrorMsg(e.what());
  }
  Reset_Optimizing();
  Mark_Modified();
}

// A label does not affect the sound field, so the design stays: the curve is renamed and nothing
// is recalculated.
void TFrame_Simul::Store_VenueLabel(int aRow, const std::string& aText) {
  if (FIsInternal || FSimul == nullptr || aRow < 0 || aRow >= FSimul->VenueItem_Count()) return;
  FSimul->VenueItem_SetLabelStr(aRow, ToStd(QString::fromStdString(aText).trimmed()));
  FGraphs->Rename_VenueCurve(*FSimul, aRow);
  Mark_Modified();
}

// Entry point for a cell changed by the user, split by column: the type may rewrite the whole row,
// numbers store the row, and the label takes its own short path.
void TFrame_Simul::Grid_Venue_CellValidate(int aRow, int aCol) {
  QTableWidgetItem* it = Grid_Venue->item(aRow, aCol);
  if (it == nullptr) return;
  if (aCol == kColType) {
    Grid_Venue_TypeChange(aRow, ToStd(it->text()));
  } else if (aCol >= kColSPL1 && aCol <= kColY2) {
    // "2.50" is kept as "2.5", an empty cell as "0".
    const QString clean = ToQ(Remove_TrailingZeros(ToStd(it->text().trimmed()), false));
    if (clean != it->text()) {
      // Writing the cleaned text raises itemChanged again; unguarded, it would come back here and
      // store the row twice.
      FIsInternal = true;
      it->setText(clean);
      FIsInternal = false;
    }
    Store_VenueRow(aRow);
  } else if (aCol == kColLabel) {
    Store_VenueLabel(aRow, ToStd(it->text()));
  }
}

// Marks the row, selects its curve and reports it. The flag is set for the colours alone and
// released before Select_VenueItem, which returns at once while it is set.
void TFrame_Simul::Grid_Venue_SelectCell(int aRow) {
  if (aRow < 0 || aRow >= Grid_Venue->rowCount()) return;
  FIsInternal = true;
  for (int c = 0; c < kColCount; ++c)
    if (QTableWidgetItem* it = Grid_Venue->item(aRow, c)) it->setData(Qt::BackgroundRole, kSelectedRowColor);
  FIsInternal = false;
  FGraphs->Select_VenueCurve(aRow);
  Select_VenueItem(aRow);
}

// Tells the main window which item is selected; while the code itself moves the selection, nothing
// is sent. The repaint follows the message, so it also shows what the window changed in reply.
void TFrame_Simul::Select_VenueItem(int i) {
  if (FIsInternal) return;
  if (QWidget* main = platform::Get_MainWindow()) platform::Send_PrivateMessage(main, platform::kMsgSelectVenueItem, i);
  FGraphs->Repaint();
}

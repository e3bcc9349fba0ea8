/*
 * Shows the properties of a graph's curve data as plain text in four read-only memos, one per tab.
 * The constructor builds the empty pages, and each show event calls Load, which fills them from
 * the graph and restores the tab. The tab is remembered in a function-local static, written when
 * the form closes through done, and shared by all instances.
 */
#include "XG_Contour_Property_Form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "W_Strings.h"
#include "XG_Graph_Contour.h"

namespace xg_contour_property {

constexpr int kPropMemoLeftMargin = 8;

int32_t& LastTab() {
  static int32_t tab = TForm_ContourProperty::kTabOrigin;
  return tab;
}

// A read-only memo whose text starts kPropMemoLeftMargin pixels from its left edge.
class PropertyMemo final : public QPlainTextEdit {
 public:
  explicit PropertyMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  // setViewportMargins is protected in Qt, so this subclass is what lets the form set the margin.
  void Set_LeftMargin(int aMargin) { setViewportMargins(aMargin, 0, 0, 0); }
};

// Line breaks go between the lines only, so the text has none at its end, and an empty list gives
// an empty string.
QString Lines(const TStringVector& aLines) {
  QStringList out;
  for (const std::string& l : aLines) out << QString::fromStdString(l);
  return out.join(QLatin1Char('\n'));
}

}  // namespace xg_contour_property

namespace cpf = xg_contour_property;

int32_t TForm_ContourProperty::RememberedTab() { return cpf::LastTab(); }

TForm_ContourProperty::TForm_ContourProperty(TWGraph_Contour& aGraph) : TForm_HelpBase(&aGraph), FGraph(aGraph) {
  // Keeps the form a window of its own although the graph is passed as its owner.
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Contour Data Properties"));
  SetHelpContext(2020);
  PageControl = new QTabWidget(this);
  Memo_Org = new cpf::PropertyMemo(PageControl);
  Memo_History = new cpf::PropertyMemo(PageControl);
  Memo_Data = new cpf::PropertyMemo(PageControl);
  Memo_Int = new cpf::PropertyMemo(PageControl);
  // Load clamps the remembered index to kTabCount - 1 and uses that page at once, so the number of
  // tabs added here must match kTabCount.
  PageControl->addTab(Memo_Org, QStringLiteral("Origin"));
  PageControl->addTab(Memo_History, QStringLiteral("History"));
  PageControl->addTab(Memo_Data, QStringLiteral("Data"));
  PageControl->addTab(Memo_Int, QStringLiteral("Integrals"));
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_Close->setDefault(true);
  Button_Help->setAutoDefault(false);
  connect(Button_Close, &QPushButton::clicked, this, [this] { done(2); });
  connect(Button_Help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_Close);
  buttons->addWidget(Button_Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  resize(480, 400);
}

void TForm_ContourProperty::Load() {
  for (QPlainTextEdit* m : {Memo_Org, Memo_History, Memo_Data, Memo_Int}) {
    // The cast holds because the constructor creates all four memos as PropertyMemo.
    static_cast<cpf::PropertyMemo*>(m)->Set_LeftMargin(cpf::kPropMemoLeftMargin);
    // Cleared before the list is tested, so that a graph without a suitable list shows empty pages
    // and not the texts of an earlier load.
    m->clear();
  }
  // A null list and a list of another type both give nullptr here and skip the block.
  if (const auto* list = dynamic_cast<const TCurveDataListGraph*>(FGraph.GetCurveDataList())) {
    // Held to the end of the block, so the origin, history and data texts are all read under one
    // lock.
    const GlobalLockGuard lock;
    TStringVector org;
    list->Get_OrgProperties(org);
    Memo_Org->setPlainText(cpf::Lines(org));
    Memo_History->setPlainText(cpf::Lines({"Process history", "", list->HistoryStr()}));
    TStringVector data{"Data properties", " "};
    list->Get_DataProperties(data);
    // Read once, so the Bode caption and the unit line describe the same type.
    const TBodeTypes bode = FGraph.GetzBodeType();
    data.emplace_back("  ");
    data.push_back("  Bode type = " + Get_BodeTypeCaption(bode));
    data.push_back("  Units = " + Get_UnitLabel(FGraph.Get_DeciUnits(TGraphAxisTypes::gar_zAxis, bode).U, false,
                                                ubt_NoBracket, false));
    Memo_Data->setPlainText(cpf::Lines(data));
    Memo_Int->setPlainText(QStringLiteral("Sorry, not yet implemented"));
  }
  const int32_t tab = std::clamp(cpf::LastTab(), 0, kTabCount - 1);
  PageControl->setCurrentIndex(tab);
  PageControl->widget(tab)->setFocus();
}

void TForm_ContourProperty::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  Load();
}

void TForm_ContourProperty::done(int r) {
  // The index is taken before the base class ends the dialog. Tab changes while the form is open
  // are not recorded until then.
  cpf::LastTab() = PageControl->currentIndex();
  TForm_HelpBase::done(r);
}

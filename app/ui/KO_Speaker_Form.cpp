/*
 * Builds the speaker selection dialog around one index, which serves as panel position, array slot
 * and model ordinal. The constructor creates the panels and wires both the button and the picture
 * of each to Select. The caller passes the present type to Set_Param before showing the dialog and
 * reads Get_Param afterwards. Only Select changes the type in between, so leaving through Close
 * returns what Set_Param stored.
 */
#include "KO_Speaker_Form.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <functional>

#include "KO_ColumnPictures.h"

namespace {

// Entry i must name the model of ordinal i, so the order is not by size: "Vantu 64" at 6 stands
// before "Vantu 56" at 7. Sorting the list would put captions over the wrong pictures and choices.
constexpr std::array<const char*, kSpeakerPanelCount> kPanelCaptions{"Vantu 8",  "Vantu 16",   "Vantu 24", "Vantu 32",
                                                                     "Vantu 40", "Vantu 48",   "Vantu 64", "Vantu 56",
                                                                     "Vantu 80", "Vantu 32 LS"};

// The column picture of a panel: centred, stretched with the panel's height, double click chooses it.
class TSpeakerImage : public QLabel {
 public:
  TSpeakerImage(int32_t aBitmapID, QWidget* aParent) : QLabel(aParent), FBitmapID(aBitmapID) {
    setAlignment(Qt::AlignCenter);
    // An explicit minimum takes precedence over the label's size hint, which follows the pixmap;
    // otherwise a large picture would keep the label from shrinking again.
    setMinimumSize(60, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  std::function<void()> OnDblClick;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    // The picture is requested anew for each size instead of scaling the previous pixmap.
    setPixmap(Get_ColumnPicture(FBitmapID, e->size()));
    QLabel::resizeEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (OnDblClick) OnDblClick();
  }

 private:
  int32_t FBitmapID;
};

}  // namespace

const char* Get_SpeakerPanelCaption(int aIndex) {
  // An index outside 0 .. 9 gives an empty string, never null.
  return aIndex >= 0 && aIndex < kSpeakerPanelCount ? kPanelCaptions[static_cast<size_t>(aIndex)] : "";
}

TForm_Speaker::TForm_Speaker(QWidget* aOwner) : TForm_HelpBase(aOwner) {
  setObjectName(QStringLiteral("Form_Speaker"));
  setWindowTitle(QStringLiteral("Select Speaker"));
  setFont(QFont(QStringLiteral("Arial"), 9));
  setFixedSize(1122, 694);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  bar->addStretch(1);
  bar->addWidget(Button_Close);
  bar->addWidget(Button_Help);
  layout->addLayout(bar);
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  for (int i = 0; i < kSpeakerPanelCount; ++i) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_%1").arg(i));
    panel->setFixedWidth(110);
    auto* pl = new QVBoxLayout(panel);
    auto* caption = new QLabel(QString::fromLatin1(kPanelCaptions[static_cast<size_t>(i)]), panel);
    caption->setAlignment(Qt::AlignCenter);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    auto* image = new TSpeakerImage(Get_SpeakerBitmapID(static_cast<TKOSpeakerTypes>(i)), panel);
    // The index is captured by value because the handler runs long after the loop variable is
    // gone.
    image->OnDblClick = [this, i] { Select(i); };
    auto* button = new QPushButton(QStringLiteral("Select"), panel);
    connect(button, &QPushButton::clicked, this, [this, i] { Select(i); });
    pl->addWidget(caption);
    pl->addWidget(image, 1);
    pl->addWidget(button);
    row->addWidget(panel);
    Panels[static_cast<size_t>(i)] = panel;
    Images[static_cast<size_t>(i)] = image;
    Buttons[static_cast<size_t>(i)] = button;
  }
  // Takes up the width that hidden panels free, 220 pixels when both optional ones are hidden, so
  // the rest stay packed to the left.
  row->addStretch(1);
  layout->addLayout(row, 1);
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Help, &QPushButton::clicked, this, &TForm_HelpBase::ShowHelp);
}

void TForm_Speaker::Set_Param(TKOSpeakerTypes aSpeakerType) {
  FSpeakerType = aSpeakerType;
  // The present model's panel is shown even without its flag, since its button receives the focus
  // below.
  Panels[spt_Vantu56]->setVisible(Get_ShowVantu56() || aSpeakerType == spt_Vantu56);
  Panels[spt_Vantu80]->setVisible(Get_ShowVantu80() || aSpeakerType == spt_Vantu80);
  const int current = static_cast<int>(aSpeakerType);
  if (current >= 0 && current < kSpeakerPanelCount) {
    QPushButton* b = Buttons[static_cast<size_t>(current)];
    // Enter then confirms the present model straight away.
    b->setDefault(true);
    b->setFocus();
  }
}

void TForm_Speaker::Select(int aIndex) {
  if (aIndex < 0 || aIndex >= kSpeakerPanelCount) return;
  // Stored before accept(), whose signals may already lead a handler to read Get_Param.
  FSpeakerType = static_cast<TKOSpeakerTypes>(aIndex);
  accept();
}

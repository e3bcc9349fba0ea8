#include "KO_Splash_Form.h"

#include <QApplication>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <array>

#include "CwdGuard.h"
#include "KO_Dll.h"
#include "PlatformHooks.h"
#include "PrivateMessages.h"
#include "W_Files.h"
#include "W_Procs_Thread.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Annot_Form.h"
#include "XG_Ballon_Property_Form.h"
#include "XG_Contour_Dialogs.h"
#include "XG_CurveParam_Editor.h"
#include "XG_CurvesGraph_Forms.h"
#include "XG_Curves_Scaling_Form.h"
#include "XG_Graph_DataExport.h"
#include "XG_Marker_Forms.h"
#include "XG_Picture_Form.h"
#include "XG_ProcWin_Form.h"
#include "XG_StyleAssignLayout_Form.h"
#include "XG_StyleAssign_Forms.h"
#include "XG_StyleManager_Form.h"
#include "XG_TestGraph_Form.h"

namespace {
std::function<void()> StartupBindStep;
}

void Set_StartupBindStep(std::function<void()> aStep) { StartupBindStep = std::move(aStep); }

std::string Get_SplashVersionText() {
  std::string text = "(unknown)";
  std::array<int32_t, 4> v{};
  if (Get_FileVersionNumbers(v, "")) text = VersionNumbersToStr(v, true);
  return text + "  (" + AppTitle + ")";
}

TForm_Splash::TForm_Splash(QWidget* aOwner)
    : QWidget(aOwner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form_Splash"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(600, 450);
  setFont(QFont(QStringLiteral("Arial"), 9));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(40, 300, 40, 24);
  auto caption = [this](const char* aText) {
    auto* l = new QLabel(QString::fromLatin1(aText), this);
    l->setStyleSheet(QStringLiteral("color: #E8EEF4"));
    return l;
  };
  Label_version = caption("");
  Label_OSInfo = caption("");
  Label_Mem = caption("");
  grid->addWidget(caption("Version:"), 0, 0);
  grid->addWidget(Label_version, 0, 1);
  grid->addWidget(caption("OS:"), 1, 0);
  grid->addWidget(Label_OSInfo, 1, 1);
  grid->addWidget(caption("Memory:"), 2, 0);
  grid->addWidget(Label_Mem, 2, 1);
  grid->addWidget(caption("Initializing..."), 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // Centred on the main window, or on the screen while the window has no place yet.
  QRect around = aOwner != nullptr ? aOwner->frameGeometry() : QRect();
  if (around.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
    around = QGuiApplication::primaryScreen()->availableGeometry();
  }
  if (!around.isEmpty()) move(around.center() - QPoint(width() / 2, height() / 2));
}

void TForm_Splash::Form_Show() {
  Label_version->clear();
  Label_OSInfo->clear();
  Label_Mem->clear();
  try {
    Label_version->setText(QString::fromStdString(Get_SplashVersionText()));
    Label_OSInfo->setText(QString::fromStdString(Get_WindowsVersionStr()));
    Label_Mem->setText(QString::fromStdString(Get_MemoryStatusStr()));
  } catch (...) {
    // The splash shows what it has.
  }
}

void TForm_Splash::showEvent(QShowEvent* e) {
  Form_Show();
  QWidget::showEvent(e);
}

void TForm_Splash::paintEvent(QPaintEvent*) {
  // The picture: a dark blue field with the program's name and a row of stylised columns.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0.0, QColor(18, 40, 78));
  g.setColorAt(1.0, QColor(6, 14, 30));
  p.fillRect(rect(), g);
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(72);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(236, 242, 250));
  p.drawText(QRect(40, 60, 520, 100), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(AppTitle));
  QFont sub(QStringLiteral("Arial"));
  sub.setPixelSize(18);
  p.setFont(sub);
  p.setPen(QColor(150, 180, 214));
  p.drawText(QRect(44, 160, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Beam steering for DUNMAR column loudspeakers"));
  for (int i = 0; i < 6; ++i) {
    const int h = 60 + i * 14;
    const QRect column(600 - 60 - (6 - i) * 26, 280 - h, 14, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 140));
    p.drawRoundedRect(column, 2, 2);
  }
  p.setPen(QColor(60, 90, 130));
  p.drawLine(40, 290, 560, 290);
}

TForm_Splash* Show_Splash() {
  auto* splash = new TForm_Splash(platform::Get_MainWindow());
  splash->show();
  return splash;
}

namespace {
void ShowErrorBox(const char* aText) { Show_ErrorMsg(aText != nullptr ? aText : ""); }
}  // namespace

void Program_Startup() {
  // Messages of the Qt-free libraries (the engine binding among them) reach the user as error boxes.
  platform::Install_ErrorMessageHook(&ShowErrorBox);
  // Graphs and editors reach the style manager and the style-assign dialogs through these hooks; both act only
  // when a program-wide style manager exists.
  Install_StyleManagerService();
  Install_StyleAssignDialogs();
  // The dialogs and windows that graphs open through their registries: contour graphs (legends, layout, range,
  // data properties, scaling, curve parameters), curves graphs (range, layout, legends, scaling, curve
  // parameters, properties), balloon graphs, marker graphs (markers, processing window,
  // annotations, the layout-style assignment), the style test graph and the picture window.
  Install_ContourDialogForms();
  Install_ContourScalingDialog();
  Install_ContourParamDialog();
  Install_CurvesGraphForms();
  Install_BallonGraphForms();
  Install_MarkerDialogs();
  Install_AnnotDialogs();
  Install_ProcWinForm();
  Install_StyleAssignLayoutDialog();
  Install_TestGraphForm();
  Install_PictureWindowService();
  // Copied curves are rendered as export text and stream data through the data export.
  Install_GraphDataExporter();
  Set_CursorHourGlass();
  QPointer<TForm_Splash> splash;
  // Frees the splash and restores the cursor on every way out, also when a step raises.
  struct CleanUp {
    QPointer<TForm_Splash>& s;
    ~CleanUp() {
      delete s.data();
      Set_CursorDefault();
    }
  } cleanUp{splash};
  try {
    splash = Show_Splash();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The engine opens its model archives by bare name: the program folder is current while it binds, the
    // previous folder comes back on every exit.
    const platform::CwdGuard cwd(Get_ExeFolder());
    if (StartupBindStep) {
      StartupBindStep();
    } else {
      Create_KolvarDll();
    }
  } catch (const Exception& e) {
    delete splash.data();
    Set_CursorDefault();
    Show_ErrorMsg(e.Message());
  }
}

/*
 * Connects the general library's GUI calls to the platform layer, mostly by forwarding after a
 * guard or a change of types. Messages for the main form pass through IsMainFormReady first and
 * are dropped while it answers false. Place_FormAtRect and Place_FormNextToControl work out a
 * screen point and leave the move to Place_FormAt. The message dialogs meet in Ask, the Fmt
 * variants after Format_Message has built their text. The ByteStream clipboard overloads copy
 * through the byte-vector ones, so both follow the same rules for absent and empty data.
 */
#include "W_Procs_Window.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QWidget>

#include "ByteStream.h"
#include "ClipFormats.h"
#include "CursorSet.h"
#include "EscapeLatch.h"
#include "FormPlacement.h"
#include "MessageBoxes.h"
#include "PrintDevice.h"
#include "PrivateMessages.h"
#include "SystemPalette.h"
#include "W_Procs_Geometry.h"

void Init_GeneralGui() {
  platform::EscapeLatch::Install();
  Set_ScreenPixelsPerInch(platform::Get_ScreenPpi());
  platform::Install_SystemColorsFromPalette();
}

bool IsMainFormReady() { return platform::IsMainWindowReady(); }

// False has two meanings here: the main form was not ready, or it answered 0. The call waits for
// the answer, unlike Post_MainFormMessage.
bool Send_MainFormModified(std::intptr_t Param) {
  if (!IsMainFormReady()) return false;
  return platform::Send_PrivateMessage(platform::Get_MainWindow(), platform::kMsgProjectModified, Param) != 0;
}

void Post_MainFormMessage(int Msg, std::intptr_t WParam, std::intptr_t LParam) {
  if (!IsMainFormReady()) return;
  platform::Post_PrivateMessage(platform::Get_MainWindow(), Msg, WParam, LParam);
}

void Post_ClearModified() {
  if (!IsMainFormReady()) return;
  QWidget* main = platform::Get_MainWindow();
  // Removing every pending $9801 ends in the same state as removing one: the flag is cleared last.
  platform::Remove_PostedMessages(main, platform::kMsgProjectModified);
  // Posted after the removal, because it carries the same message id: in the other order the
  // removal would take this message out as well and the flag would stay set.
  platform::Post_PrivateMessage(main, platform::kMsgProjectModified, platform::kModifiedClear);
}

void BringToTop_NoActivate(QWidget* Form) { platform::BringToTop_NoActivate(Form); }

void Place_FormAt(const QPoint& P, QWidget* Form, bool Free) { platform::Place_WidgetAt(P, Form, Free); }

void Place_FormAtRect(const TRect& R, QWidget* Form) { Place_FormAt(QPoint(R.Left, R.Top), Form, false); }

// A null Control or Form leaves everything where it is. The offsets are in Control's coordinates
// and become a screen point only in the last line, so they hold wherever the control sits.
void Place_FormNextToControl(QWidget* Control, QWidget* Form, int32_t Position) {
  if (Control == nullptr || Form == nullptr) return;
  QPoint p(0, 0);
  switch (Position) {
    case 0:
      p = QPoint(0, 30);
      break;
    case 1:
      // frameGeometry includes the title bar and borders, so the whole window, not just its client
      // area, ends at the control's left edge: a frame 300 wide starts at -300.
      p = QPoint(-Form->frameGeometry().width(), 0);
      break;
    case 2:
      p = QPoint(0, -Form->frameGeometry().height());
      break;
    case 3:
      // The -1 lets the form overlap the control's last pixel column: for a control 200 wide it
      // starts at 199. Position 4 does the same with the last row.
      p = QPoint(Control->width() - 1, 0);
      break;
    case 4:
      p = QPoint(0, Control->height() - 1);
      break;
    default:
      break;
  }
  Place_FormAt(Control->mapToGlobal(p), Form, false);
}

TRect ClientRectToParent(const TRect& R, QWidget* Control) {
  if (Control == nullptr || Control->parentWidget() == nullptr) return TRect{};
  // Both corners are shifted by the control's position, so the size stays the same and the right
  // and bottom edges stay exclusive. With the control at (10, 20), (0, 0, 50, 30) becomes (10, 20,
  // 60, 50).
  const QPoint tl = Control->mapToParent(QPoint(R.Left, R.Top));
  const QPoint br = Control->mapToParent(QPoint(R.Right, R.Bottom));
  return TRect{tl.x(), tl.y(), br.x(), br.y()};
}

TPoint Get_DeviceDPI(const QPaintDevice* Device) {
  if (Device == nullptr) return Get_ScreenDPI();
  return TPoint{Device->logicalDpiX(), Device->logicalDpiY()};
}

TPoint Get_ScreenDPI() {
  const int ppi = platform::Get_ScreenPpi();
  return TPoint{ppi, ppi};
}

TPoint Get_PrinterDPI() {
  const platform::PrintDevice& device = platform::CurrentPrintDevice();
  return TPoint{device.dpiX(), device.dpiY()};
}

bool IsKeyDown(int32_t Key) {
  const Qt::KeyboardModifiers mods = platform::Query_KeyboardModifiers();
  switch (Key) {
    case Qt::Key_Control:
      return mods.testFlag(Qt::ControlModifier);
    case Qt::Key_Shift:
      return mods.testFlag(Qt::ShiftModifier);
    case Qt::Key_Alt:
      return mods.testFlag(Qt::AltModifier);
    default:
      // Keys other than the three modifiers are answered by the latch, which must have been
      // installed by Init_GeneralGui to follow the key events.
      return platform::EscapeLatch::IsKeyDown(Key);
  }
}

bool IsCtrlDown() { return platform::Query_KeyboardModifiers().testFlag(Qt::ControlModifier); }
bool IsShiftDown() { return platform::Query_KeyboardModifiers().testFlag(Qt::ShiftModifier); }
bool IsCtrlShiftDown() { return IsCtrlDown() && IsShiftDown(); }

bool IsEscapePressed() { return platform::EscapeLatch::IsEscapePressed(); }
void Wait_EscapeUp() { platform::EscapeLatch::Wait_EscapeUp(); }

void Set_CursorHourGlass() { platform::Set_CursorHourGlass(); }
void Set_CursorDefault() { platform::Set_CursorDefault(); }

// One pass copies Fmt and takes arguments from left to right: "%d of %s%%" with 3 and "A" gives "3
// of A%". Inserted text goes straight to the result, so a percent sign inside an argument is not
// expanded again. Surplus arguments are ignored.
std::string Format_Message(const std::string& Fmt, std::initializer_list<FormatArg> Args) {
  std::string out;
  auto next = Args.begin();
  for (std::size_t i = 0; i < Fmt.size(); ++i) {
    const char c = Fmt[i];
    if (c == '%' && i + 1 < Fmt.size()) {
      const char spec = Fmt[i + 1];
      if (spec == '%') {
        out += '%';
        ++i;
        continue;
      }
      // The letter does not have to match the argument, since FormatArg has already turned numbers
      // into text. Any other letter after the percent sign, or a percent sign at the very end,
      // falls through and is copied unchanged.
      if (spec == 's' || spec == 'd') {
        if (next != Args.end()) out += (next++)->text;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

namespace {

int32_t Ask(platform::MessageKind kind, const std::string& text, unsigned buttons) {
  return platform::Show_MessageBox({kind, text, buttons});
}

}  // namespace

bool Confirm_OkCancel(const std::string& Text) {
  return Ask(platform::MessageKind::Confirmation, Text, platform::mbOK | platform::mbCancel) == platform::mrOk;
}

bool Confirm_OkCancelFmt(const std::string& Fmt, std::initializer_list<FormatArg> Args) {
  return Confirm_OkCancel(Format_Message(Fmt, Args));
}

bool Confirm_YesNo(const std::string& Text) {
  return Ask(platform::MessageKind::Confirmation, Text, platform::mbYes | platform::mbNo) == platform::mrYes;
}

int32_t Ask_YesNoCancel(const std::string& Text) {
  const int32_t r =
      Ask(platform::MessageKind::Confirmation, Text, platform::mbYes | platform::mbNo | platform::mbCancel);
  // Every result except Yes and No is folded into mrCancel, so callers have three values to handle
  // however the box was closed.
  return r == platform::mrYes || r == platform::mrNo ? r : platform::mrCancel;
}

void Show_InfoMsg(const std::string& Text) { Ask(platform::MessageKind::Information, Text, platform::mbOK); }

void Show_ErrorMsg(const std::string& Text) { Ask(platform::MessageKind::Error, Text, platform::mbOK); }

void Show_ErrorMsgFmt(const std::string& Fmt, std::initializer_list<FormatArg> Args) {
  Show_ErrorMsg(Format_Message(Fmt, Args));
}

int32_t Show_WarningYesNoCancel(const std::string& Text) {
  const int32_t r = Ask(platform::MessageKind::Warning, Text, platform::mbYes | platform::mbNo | platform::mbCancel);
  return r == platform::mrYes || r == platform::mrNo ? r : platform::mrCancel;
}

int RegisterClipboardFormat(const std::string& Name) { return platform::RegisterClipboardFormat(Name); }

void Open_Clipboard() { platform::Open_Clipboard(); }
void Close_Clipboard() { platform::Close_Clipboard(); }

bool Read_ClipboardToStream(int Format, std::vector<uint8_t>& Bytes) {
  QByteArray data;
  switch (platform::Clipboard_ReadBytes(Format, data)) {
    case platform::ClipReadStatus::Absent:
      return false;
    case platform::ClipReadStatus::TooLarge:
      // Thrown before Bytes is assigned, so the caller's buffer keeps its old content, as it does
      // when the format is absent.
      throw EBrokenStream();
    case platform::ClipReadStatus::Ok:
      break;
  }
  Bytes.assign(reinterpret_cast<const uint8_t*>(data.constData()),
               reinterpret_cast<const uint8_t*>(data.constData()) + data.size());
  return true;
}

void Put_ClipboardText(const std::string& Text) {
  // Returning here means that an empty text does not replace what the clipboard already holds.
  if (Text.empty()) return;
  platform::Clipboard_PutText(Text);
}

void Put_ClipboardStream(int Format, const std::vector<uint8_t>& Bytes) {
  if (Bytes.empty()) return;
  platform::Clipboard_PutBytes(
      Format, QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size())));
}

bool Read_ClipboardToStream(int Format, ByteStream& Stream) {
  std::vector<uint8_t> bytes;
  // On false the stream has been neither written nor moved. A format that is present but empty
  // still returns true, with the stream set to position 0.
  if (!Read_ClipboardToStream(Format, bytes)) return false;
  if (!bytes.empty()) Stream.Write(bytes.data(), bytes.size());
  Stream.Seek(0);
  return true;
}

void Put_ClipboardStream(int Format, ByteStream& Stream) {
  const int64_t size = Stream.Size();
  if (size <= 0) return;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  Stream.Seek(0);
  const std::size_t got = Stream.Read(bytes.data(), bytes.size());
  // Read may deliver fewer bytes than Size announced; cutting the buffer to the count received
  // keeps the unfilled zero bytes off the clipboard. If nothing was read, the byte-vector overload
  // does nothing.
  bytes.resize(got);
  Put_ClipboardStream(Format, bytes);
}

std::string Get_ClipboardText() { return platform::Clipboard_ReadText(); }

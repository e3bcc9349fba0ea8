#pragma once

// The window half of W_Procs: start-up of the GUI services, the main form and its private messages, form
// placement, key queries, the wait cursor, the standard message dialogs and the clipboard routines.  All of it
// runs on the GUI thread, except IsEscapePressed and Wait_EscapeUp, which Qt-free code also reaches through the
// hooks of PlatformHooks.h.

#include <QPoint>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "W_Utils.h"

class ByteStream;

class QPaintDevice;
class QWidget;

// Installs the GUI services the general library needs: the Escape latch and progress pump (and with them the
// hooks of Qt-free code), the screen's pixels per inch for the margin maths, and the system-colour table from the
// application palette.  Called once at start-up after the QApplication exists; calling it again changes nothing
// but the recorded values.
void Init_GeneralGui();

// The main form (registered once by the program) exists and has been shown.
bool IsMainFormReady();
// When the main form is ready, sends it message $9801 with Param (any value but -1 marks the project modified,
// except while a project is loading; -1 clears the flag) and returns its answer; else false.
bool Send_MainFormModified(std::intptr_t Param);
// Posts a private message to the main form when it is ready.
void Post_MainFormMessage(int Msg, std::intptr_t WParam, std::intptr_t LParam);
// When the main form is ready: removes the pending $9801 messages from its queue, then posts $9801 with -1, so
// the project ends with a cleared flag after the messages already queued.
void Post_ClearModified();

// Puts a top-level form above the others without activating, moving or sizing it.
void BringToTop_NoActivate(QWidget* Form);
// Moves Form to the screen point P, kept inside the work area of the screen nearest to P and, unless Free,
// inside the main form.
void Place_FormAt(const QPoint& P, QWidget* Form, bool Free);
// Place_FormAt at R's top-left corner, not free.
void Place_FormAtRect(const TRect& R, QWidget* Form);
// Place_FormAt (not free) at a point in Control's client coordinates: (0, 30) for Position 0, (-Form width, 0)
// for 1, (0, -Form height) for 2, (client width - 1, 0) for 3, (0, client height - 1) for 4, (0, 0) otherwise.
void Place_FormNextToControl(QWidget* Control, QWidget* Form, int32_t Position);
// R converted from Control's client coordinates to its parent's; (0, 0, 0, 0) without a parent.
TRect ClientRectToParent(const TRect& R, QWidget* Control);

// Horizontal and vertical logical pixels per inch of a paint device (widget, image, printer), and of the
// screen (the injectable screen resolution in both directions).
TPoint Get_DeviceDPI(const QPaintDevice* Device);
TPoint Get_ScreenDPI();
// Pixels per inch of the current printer (300 in both directions without a usable printer).
TPoint Get_PrinterDPI();

// Key queries.  IsKeyDown takes a Qt::Key and answers from the key events the application has seen;
// the modifier queries ask the platform (injectable for tests).
bool IsKeyDown(int32_t Key);
bool IsCtrlDown();
bool IsShiftDown();
bool IsCtrlShiftDown();
// Escape was pressed since the last query or is down now (pending events are pumped first).
bool IsEscapePressed();
// Returns when Escape is up: at once when it is, else after its release or a time limit of 2 s.
void Wait_EscapeUp();

// The screen cursor: the hour-glass, or back to the default.  No nesting count.
void Set_CursorHourGlass();
void Set_CursorDefault();

// One argument of the Fmt dialogs: "%s" takes text, "%d" an integer; "%%" is a percent sign.
struct FormatArg {
  FormatArg(const std::string& s) : text(s) {}               // NOLINT: implicit on purpose
  FormatArg(const char* s) : text(s != nullptr ? s : "") {}  // NOLINT
  FormatArg(int32_t v) : text(std::to_string(v)) {}          // NOLINT
  FormatArg(int64_t v) : text(std::to_string(v)) {}          // NOLINT
  std::string text;
};
// Fmt with every %s and %d replaced by the next argument in order; missing arguments give empty text.
std::string Format_Message(const std::string& Fmt, std::initializer_list<FormatArg> Args);

// Message dialogs, centred on the screen (answered by the installed platform::DialogResponder in tests).
bool Confirm_OkCancel(const std::string& Text);
bool Confirm_OkCancelFmt(const std::string& Fmt, std::initializer_list<FormatArg> Args);
bool Confirm_YesNo(const std::string& Text);
// The modal result: mrYes, mrNo or mrCancel (mrCancel also when the box is closed otherwise).
int32_t Ask_YesNoCancel(const std::string& Text);
void Show_InfoMsg(const std::string& Text);
void Show_ErrorMsg(const std::string& Text);
void Show_ErrorMsgFmt(const std::string& Fmt, std::initializer_list<FormatArg> Args);
// A warning box with Yes, No and Cancel; the modal result.
int32_t Show_WarningYesNoCancel(const std::string& Text);

// Clipboard.  Format ids come from platform::RegisterClipboardFormat; CF_TEXT is the plain-text format.  Callers
// may bracket several puts with Open_Clipboard/Close_Clipboard so that one copy lands as one clipboard content.
constexpr int CF_TEXT = 1;
// The id of a named clipboard format (the same id for the same name during the run).
int RegisterClipboardFormat(const std::string& Name);
void Open_Clipboard();
void Close_Clipboard();
// The exact bytes of Format on the clipboard into Bytes (replacing its content); false when the format is
// absent.  A payload above 256 MiB raises EBrokenStream.
bool Read_ClipboardToStream(int Format, std::vector<uint8_t>& Bytes);
// Nothing for an empty text; otherwise the text as UTF-8 without terminator under the plain-text format.
void Put_ClipboardText(const std::string& Text);
// Nothing for an empty buffer; otherwise exactly these bytes under Format.
void Put_ClipboardStream(int Format, const std::vector<uint8_t>& Bytes);
// The same on byte streams: the whole payload is written at the stream's position, which is then set to 0;
// the put copies the whole stream from position 0 (nothing for an empty stream).
bool Read_ClipboardToStream(int Format, ByteStream& Stream);
void Put_ClipboardStream(int Format, ByteStream& Stream);
// The clipboard's text as UTF-8 ("" when there is none).
std::string Get_ClipboardText();

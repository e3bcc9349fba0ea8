#pragma once

// The preview toolbar: fourteen flat 28 x 28 buttons (print, print dialog, printer setup, first, previous, next and
// last page, whole page, page width, zoom out, zoom in, refresh, close, and a user button) and the scale box, placed
// left to right in button order; the scale box sits before the button ScaleBoxPos.  The toolbar follows its
// preview through the preview's notifications and enables the buttons by the shown page and scale.

#include <QFrame>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "PSJob.h"
#include "XG_Utils.h"

class QToolButton;
class TCustomPreview;
class TCustomPreviewToolbar;
class TPreviewComboBox;

enum TButtonKind : int32_t {
  btnPrint,
  btnPrintDialog,
  btnPrinterSetupDialog,
  btnFirstPage,
  btnPrevPage,
  btnNextPage,
  btnLastPage,
  btnWholePage,
  btnPageWidth,
  btnZoomOut,
  btnZoomIn,
  btnRefresh,
  btnClose,
  btnUser
};

template <>
struct EnumTraits<TButtonKind> {
  static constexpr std::array<std::string_view, 14> Names{
      "btnPrint",    "btnPrintDialog", "btnPrinterSetupDialog", "btnFirstPage", "btnPrevPage", "btnNextPage",
      "btnLastPage", "btnWholePage",   "btnPageWidth",          "btnZoomOut",   "btnZoomIn",   "btnRefresh",
      "btnClose",    "btnUser"};
  static constexpr int32_t Count = 14;
};

using TButtons = EnumSet32<TButtonKind>;

inline constexpr int32_t kToolbarButtonCount = 14;
inline constexpr int32_t kToolbarButtonSize = 28;
inline constexpr int32_t kToolbarHeight = 30;
// The buttons a new toolbar shows.
inline constexpr TButtons kDefaultToolbarButtons{btnPrint,    btnPrinterSetupDialog, btnFirstPage, btnPrevPage,
                                                 btnNextPage, btnLastPage,           btnZoomOut,   btnZoomIn};

using TButtonClickEvent = std::function<void(TCustomPreviewToolbar* Sender, TButtonKind Button, bool& AllowDefault)>;
using ToolbarNotifyEvent = std::function<void(TCustomPreviewToolbar* Sender)>;

// The glyph strip of the first thirteen buttons: 16 x 16 cells side by side, cell k for button k.
QImage PreviewToolbarGlyphs();

class TCustomPreviewToolbar : public QFrame, public UpdateListener {
 public:
  // Height 30, no bevels, flat, the default buttons, the scale box before btnZoomOut.
  explicit TCustomPreviewToolbar(QWidget* Parent = nullptr);
  ~TCustomPreviewToolbar() override;
  TCustomPreviewToolbar(const TCustomPreviewToolbar&) = delete;
  TCustomPreviewToolbar& operator=(const TCustomPreviewToolbar&) = delete;

  // The preview operated (not owned); setting moves the registration (also the scale box's) and updates.
  TCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TCustomPreview* Value);
  TButtons Buttons() const { return FButtons; }
  void SetButtons(TButtons Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool ScaleBox() const { return FScaleBox; }
  void SetScaleBox(bool Value);
  TButtonKind ScaleBoxPos() const { return FScaleBoxPos; }
  void SetScaleBoxPos(TButtonKind Value);
  bool UserButtonEnabled() const { return FUserButtonEnabled; }
  void SetUserButtonEnabled(bool Value);
  const QImage& UserButtonGlyph() const { return FUserButtonGlyph; }
  void SetUserButtonGlyph(const QImage& Value);
  const std::string& UserButtonHint() const { return FUserButtonHint; }
  void SetUserButtonHint(const std::string& Value);
  void SetOnUpdate(ToolbarNotifyEvent Value) { FOnUpdate = std::move(Value); }
  void SetOnUserButtonClick(ToolbarNotifyEvent Value) { FOnUserButtonClick = std::move(Value); }
  void SetOnButtonClick(TButtonClickEvent Value) { FOnButtonClick = std::move(Value); }

  // EnableButtons, then OnUpdate.
  void Update() override;
  void SourceRemoved(const QObject* Source) override;
  // Shows the buttons in Buttons at x = 28 i + 1 (i counting the shown ones), the buttons from ScaleBoxPos on
  // moved right by the scale box's width + 4 when the box is shown, the box at the unmoved x + 2; then
  // EnableButtons.
  void UpdateButtons();
  // With a preview showing a job on a usable printer: first and previous page while the page index is above 1,
  // next and last page while it is below the page count, zoom out above 10 %, zoom in below 1000 %.
  void EnableButtons();
  // The button's action (OnButtonClick may veto it), then EnableButtons.
  void ButtonClick(TButtonKind Button);

  QToolButton* Button(TButtonKind Kind) const { return FButtonsArray[static_cast<size_t>(Kind)]; }
  TPreviewComboBox* ScaleCombo() const { return FScaleCombo; }

 private:
  TCustomPreview* FPreview = nullptr;
  QImage FBitmaps;
  std::array<QToolButton*, kToolbarButtonCount> FButtonsArray{};
  TButtons FButtons = kDefaultToolbarButtons;
  bool FFlat = true;
  TPreviewComboBox* FScaleCombo = nullptr;
  bool FScaleBox = true;
  TButtonKind FScaleBoxPos = btnZoomOut;
  bool FUserButtonEnabled = true;
  QImage FUserButtonGlyph;
  std::string FUserButtonHint;
  ToolbarNotifyEvent FOnUpdate;
  ToolbarNotifyEvent FOnUserButtonClick;
  TButtonClickEvent FOnButtonClick;
};

// The toolbar as forms use it.
class TPreviewToolbar : public TCustomPreviewToolbar {
 public:
  using TCustomPreviewToolbar::TCustomPreviewToolbar;
};

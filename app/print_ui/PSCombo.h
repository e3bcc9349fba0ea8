#pragma once

// The scale box of the preview: an editable combo box that shows the preview's scale text and sets its view mode
// and scale.  Its list holds "Whole page", "Page width" and the zoom steps; typing takes digits and "." only,
// Enter applies the typed digits as a custom scale, Escape and leaving the box restore the text.

#include <QComboBox>

#include <functional>

#include "PSJob.h"

class TCustomPreview;
class TPreviewComboBox;

using ComboNotifyEvent = std::function<void(TPreviewComboBox* Sender)>;

class TPreviewComboBox : public QComboBox, public UpdateListener {
 public:
  // 125 x 21.
  explicit TPreviewComboBox(QWidget* Parent = nullptr);
  ~TPreviewComboBox() override;
  TPreviewComboBox(const TPreviewComboBox&) = delete;
  TPreviewComboBox& operator=(const TPreviewComboBox&) = delete;

  // The preview followed (not owned); setting moves the registration and updates.
  TCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TCustomPreview* Value);

  // The text becomes the preview's scale text ("not linked" without a preview); then OnUpdate.
  void Update() override;
  void SourceRemoved(const QObject* Source) override;
  // Fills the list: "Whole page", "Page width" and the zoom steps as "n%".
  void DropDown();
  // Applies list item Index: whole page, page width, or the item's digits as a custom scale.
  void Click(int Index);
  // Applies Text's digits (other characters removed) as a custom scale; a text without a number in range shows
  // "Invalid scale value" and leaves the scale as it was (the view mode is custom by then).
  void ApplyScaleText(const QString& Text);
  void SetOnUpdate(ComboNotifyEvent Value) { FOnUpdate = std::move(Value); }

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void FocusPreview();

  TCustomPreview* FPreview = nullptr;
  ComboNotifyEvent FOnUpdate;
};

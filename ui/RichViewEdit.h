#pragma once

// TWRichViewEdit: the program's rich-text editor, an RtEditor bound to an editor style (TGraphStyle_Editor, owned)
// that gives its paragraph and font layout.  Every editor registers itself, from construction to destruction, in
// the one registry of the run (TWRichViewEdit_Server, RichViewEdit_Server()) and as a style holder of kind Editor,
// so that a change of the editor styles reaches all open editors at once.
//
// A new editor takes the program-wide style manager's style for new editors when a manager exists and gives one,
// otherwise a fresh style with its base values.  The style-assign dialog belongs to a later unit: the editor
// reaches it through the hook of EditorDialogs below (nothing happens while it is not installed).  Private
// message $9002 with LParam 2 opens the style manager on editor styles with the editor's style selected (the
// assign dialog posts it when the user asks to go on in the manager); the message result is 1 in every case.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtEditor.h"
#include "W_ScopedInstall.h"
#include "W_Utils.h"
#include "XG_GraphStyles.h"
#include "XG_StyleManager.h"

class TWRichViewEdit;

// The dialogs an editor opens.
struct EditorDialogs {
  // "Assigning editor styles" for the editor: non-zero when a style was assigned (the dialog posts $9002 with
  // LParam 2 to the editor when it was closed with the request to continue in the style manager).
  std::function<int32_t(TWRichViewEdit& aEditor)> Execute_AssignEditorStyle;
};

// Replaces the installed dialogs (members left empty stay unavailable).
void Install_EditorDialogs(EditorDialogs aDialogs);
const EditorDialogs& Get_EditorDialogs();
// Installs dialogs for the guard's lifetime and restores the previous set afterwards (tests).
using ScopedEditorDialogs = TScopedInstall<EditorDialogs, &Install_EditorDialogs, &Get_EditorDialogs>;

class TWRichViewEdit : public platform::RtEditor, public TObject, public StyleHolder {
  Q_OBJECT

 public:
  explicit TWRichViewEdit(QWidget* parent = nullptr);
  ~TWRichViewEdit() override;

  TGraphStyle_Editor& StyleEditor() { return *FStyleEditor; }
  const TGraphStyle_Editor& StyleEditor() const { return *FStyleEditor; }
  std::string Get_Stylename() const { return FStyleEditor->FStylename; }

  // Applies the editor style to the document's style tables and formats the document again: every paragraph style
  // from index 1 on takes the style's paragraph values where it still equals paragraph style 0, then style 0 takes
  // them all; the same for the text styles with text style 0; paragraph style 0's default text style becomes 0.
  void AssignLayoutToEditor();
  // Shows or hides paragraph marks, spaces and tabs.
  void ShowFormattingMarks(bool aOn);
  bool FormattingMarksShown() const;
  // With a style manager: the style-assign dialog; an assigned style marks the project modified.
  void Execute_Styles();

  TGraphStyle_Editor* HeldEditorStyle() override { return FStyleEditor.get(); }

 protected:
  bool event(QEvent* e) override;

 private:
  std::unique_ptr<TGraphStyle_Editor> FStyleEditor;
};

// The registered editors in creation order; the editors are not owned.
class TWRichViewEdit_Server {
 public:
  void Register(TWRichViewEdit* aEditor);
  // Removes the first occurrence from the start of the list.
  void Unregister(TWRichViewEdit* aEditor);
  int32_t Count() const { return static_cast<int32_t>(FRVs.size()); }
  TWRichViewEdit* Editor(int32_t aIndex) const { return FRVs.at(static_cast<std::size_t>(aIndex)); }
  // AssignLayoutToEditor on every registered editor, in list order.
  void AssignLayoutToEditors() const;

 private:
  std::vector<TWRichViewEdit*> FRVs;
};

// The registry of the run (it exists for the whole run of the program).
TWRichViewEdit_Server& RichViewEdit_Server();

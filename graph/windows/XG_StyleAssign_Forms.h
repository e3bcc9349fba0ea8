#pragma once

// The style-assign dialogs: a rich-text editor, the picture window's picture style or the selected annotations of
// a graph take a named style of the program's style manager, or push their current settings into the style manager
// through the clipboard.  One family: an assign page (the styles of the kind, "Assign", "Undo") and a page that
// copies the current settings to the clipboard and may ask for the style manager afterwards.  Every assignment can
// be undone to the settings the dialog opened with; closing keeps the assignment.  GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "W_HelpForm.h"
#include "XG_Annotation_Utils.h"
#include "XG_GraphStyles.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TGraphAnnot;
class TWGraph_Base;
class TWGraph_Marker;
class TWRichViewEdit;

class TFormStyleAssign_Base : public TForm_HelpBase {
 public:
  QTabWidget* PageControl = nullptr;
  QWidget* Tab_Assign = nullptr;
  QWidget* Tab_Copy = nullptr;
  QLabel* Label_Intro = nullptr;
  QLabel* Label_Header = nullptr;
  QLabel* Label_CurrentName = nullptr;
  QListWidget* Listbox_Styles = nullptr;
  QPushButton* Button_Assign = nullptr;
  QPushButton* Button_Undo = nullptr;
  QLabel* Label_CopyText = nullptr;
  QPushButton* Button_Copy = nullptr;
  QCheckBox* CheckBox_OpenStyleManager = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

  // Assigns the selected style (nothing without a selected entry that carries a style).
  void Button_Assign_Click();
  void Listbox_StylesDbl_Click() { Button_Assign_Click(); }
  virtual void Listbox_Styles_Click() {}
  // Back to the settings the dialog opened with (only after an assignment).
  void Button_Undo_Click();
  // Copies the current settings to the clipboard and closes with OK; nothing for a dialog without settings.
  void Button_Copy_Click();
  void Button_Help_Click() { ShowHelp(); }

  bool HasStyleBeenAssigned() const { return FHasStyleBeenAssigned; }
  bool CloseAndStyleManager() const { return FCloseAndStyleManager; }
  // The style of the selected list entry, nullptr when none.
  TGraphStyle_Base* SelectedStyle() const;

 protected:
  struct Texts {
    const char* caption;
    int32_t helpContext;
    const char* assignTab;
    const char* intro;
    const char* header;
    const char* assignButton;
    const char* copyTab;
    const char* copyText;
  };
  TFormStyleAssign_Base(QWidget* aOwner, TGraphStyleTypes aStyleType, const Texts& aTexts);

  // The kind's styles of the program's style manager.
  void Fill_List();
  // The entry named exactly aName, else the first one.
  void Select_CurrentStyle(const std::string& aName);
  // aName, or "(No style-name assigned)" when it is empty.
  void Show_AssignedName(const std::string& aName);
  void Set_Assigned(bool aValue);

  virtual void Do_Assign(TGraphStyle_Base& aStyle) = 0;
  virtual void Do_Undo() = 0;
  // Copies the current settings; False when there is nothing to copy.
  virtual bool Do_Copy() = 0;
  virtual std::string CurrentName() const = 0;
  // Acts on "open the style manager" after a copy (the editor and picture dialogs leave it to their caller).
  virtual void Request_StyleManager() { FCloseAndStyleManager = true; }

  QWidget* FPreviewSlot = nullptr;  // an empty place beside the list, used by the annotation dialog
  const TGraphStyleTypes FStyleType;
  bool FHasStyleBeenAssigned = false;
  bool FCloseAndStyleManager = false;
};

class TFormStyleAssign_Editor : public TFormStyleAssign_Base {
 public:
  explicit TFormStyleAssign_Editor(QWidget* aOwner = nullptr);
  ~TFormStyleAssign_Editor() override;
  void Set_Param(TWRichViewEdit& aEditor);

 protected:
  void Do_Assign(TGraphStyle_Base& aStyle) override;
  void Do_Undo() override;
  bool Do_Copy() override;
  std::string CurrentName() const override;

 private:
  void Apply(const TGraphStyle_Editor& aStyle);
  TWRichViewEdit* FEditor = nullptr;
  std::unique_ptr<TGraphStyle_Editor> FInitialStyle;
};

// The picture dialog's apply handler: the dialog and the style to apply.
using TPictureStyleApplyEvent = std::function<void(QObject* aSender, const TGraphStyle_Picture& aStyle)>;

class TFormStyleAssign_Picture : public TFormStyleAssign_Base {
 public:
  explicit TFormStyleAssign_Picture(QWidget* aOwner = nullptr);
  ~TFormStyleAssign_Picture() override;
  void Set_Param(const TGraphStyle_Picture& aOrgStyle, TPictureStyleApplyEvent aOnApply);
  const TGraphStyle_Picture& AssignedStyle() const { return *FAssignedStyle; }

 protected:
  void Do_Assign(TGraphStyle_Base& aStyle) override;
  void Do_Undo() override;
  bool Do_Copy() override;
  std::string CurrentName() const override;

 private:
  std::unique_ptr<TGraphStyle_Picture> FInitialStyle;
  std::unique_ptr<TGraphStyle_Picture> FAssignedStyle;
  TPictureStyleApplyEvent FOnApply;
};

class TFormStyleAssign_Annot : public TFormStyleAssign_Base {
 public:
  explicit TFormStyleAssign_Annot(QWidget* aOwner = nullptr);
  ~TFormStyleAssign_Annot() override;
  void Set_Param(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots);
  void Listbox_Styles_Click() override;
  // The preview: white, with "Example annotation" in the selected style at 0.9 x 0.9 of it.
  void Draw_AnnotPreview();
  QLabel* Image_Preview = nullptr;

 protected:
  void Do_Assign(TGraphStyle_Base& aStyle) override;
  void Do_Undo() override;
  bool Do_Copy() override;
  std::string CurrentName() const override;
  void Request_StyleManager() override;

 private:
  TWGraph_Marker* FGraph = nullptr;
  std::vector<TGraphAnnot*> FAnnots;
  std::vector<std::unique_ptr<TAnnotParamClass>> FInitialParams;
};

// The opening functions: nothing without the program's style manager.  Each places the dialog at the right edge of
// its owner, shows it modally and frees it.
// 1 assigned, -1 assigned and the style manager asked for, 0 otherwise; sends $9003 (style, editor) to the main
// form after an assignment and posts $9002 (0, 2) to the editor when the style manager was asked for.
int32_t Execute_AssignEditorStyle(TWRichViewEdit& aEditor);
// Posts $8805 (0, 2) to the owner when the style manager was asked for.
void Execute_AssignPictureStyle(QWidget* aOwner,
                                TWGraph_Base* aGraph,
                                const TGraphStyle_Picture& aStyle,
                                TPictureStyleApplyEvent aOnApply);
// True when a style was assigned.
bool Execute_AssignAnnotStyle(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots);

// Installs the editor's and the marker graph's hooks to the dialogs above (other hooks stay).
void Install_StyleAssignDialogs();

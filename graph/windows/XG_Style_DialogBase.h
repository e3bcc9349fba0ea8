#pragma once

// The part the picture, annotation and editor style dialogs share.  Each edits one named style of its kind; the
// style manager dialog owns one form of each kind, calls Set_Param, shows the form modally and, after OK, calls
// Get_Param and reads Modified.
//
// The form works on private copies: FStyle (the edited style) and FStyleAncestor (its ancestor), both of the form's
// style class, created unnamed with the form.  The caller's style changes only through Get_Param.  Any ancestor
// with a non-empty name counts as the ancestor, also one with the edited style's own name: "Reset to ancestor"
// then asks and, on OK, loads the ancestor's values into the controls (and sets Modified).
//
// The window holds the form's tabs (PageControl, the "Info" tab with the memo last) and at the bottom
// Button_Ancestor with Label_Ancestor, a place for further buttons (ButtonRow) and OK, Cancel, Help.  OK closes
// only when Can_Close; otherwise Show_Error brings the offending tab to the front where the edit reports.
// GUI thread only.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "XG_StylePages.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TGraphStyle_Base;

class TForm_Style_Dialog : public TForm_Style_Base {
 public:
  // The resource text of the reset question.
  static constexpr const char* kResetQuestion = "Reset all values to ancestor values?";

  ~TForm_Style_Dialog() override;

  // Set_Param loads the copies (nullptr loads the kind's defaults, unnamed), the memo, the reset button, the
  // controls (Load_Setup, Load_FromStyle(False), Update_Enabling), the remembered tabs and the caption; Modified
  // is False afterwards.  With FIsInternalOnLoad the whole call runs with FIsInternal set.  A style of another
  // class raises EInvalidCast before anything changes.
  void Set_Param(TGraphStyle_Base* aStyle, TGraphStyle_Base* aStyleAncestor, bool aIsNew) override;
  // Modified := True; the controls are written into FStyle; aStyle (when given) receives a full copy of it.
  void Get_Param(TGraphStyle_Base* aStyle) override;
  // "<kind> style [name]", with " (new)" for a new style.
  void Update_Caption() override;

  void Fill_InfoMemo();
  void Button_Ancestor_Click();
  void DialogButtons_ClickOk();
  void DialogButtons_ClickHelp();

  // The memo's lines, in order.
  QStringList InfoLines() const;
  const TGraphStyle_Base& WorkingStyle() const { return *FStyle; }
  const TGraphStyle_Base& WorkingAncestor() const { return *FStyleAncestor; }

  QTabWidget* PageControl = nullptr;
  QWidget* Tab_Info = nullptr;
  QPlainTextEdit* Memo_Info = nullptr;
  QPushButton* Button_Ancestor = nullptr;
  QLabel* Label_Ancestor = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

 protected:
  // aKindCaption: "Picture", "Annotation" or "Editor"; aStyle and aAncestor: unnamed styles of the form's class.
  TForm_Style_Dialog(const QString& aKindCaption,
                     std::unique_ptr<TGraphStyle_Base> aStyle,
                     std::unique_ptr<TGraphStyle_Base> aAncestor,
                     QWidget* aOwner);

  // Adds a tab before "Info".  Call in the constructor.
  void Add_Tab(QWidget* aTab, const QString& aCaption);
  // Connects the tab control to its remembered index (after the tabs are added).
  void Link_RememberedTab(int32_t& aIndex);
  // Where a form adds buttons beside "Reset to ancestor".
  QHBoxLayout* ButtonRow() const { return FButtonRow; }

  // Form-specific loading before Load_FromStyle (unit setup of the edits).
  virtual void Load_Setup() {}
  // The controls from the ancestor copy (FromAncestor and FHasAncestor) or the style copy.
  virtual void Load_FromStyle(bool aFromAncestor) = 0;
  virtual void Update_Enabling() {}
  // The controls into aStyle (of the form's class).
  virtual void Store_ToStyle(TGraphStyle_Base& aStyle) = 0;
  // The remembered tabs become active.
  virtual void Restore_Tabs() = 0;

  // The style Load_FromStyle reads.
  const TGraphStyle_Base& Source(bool aFromAncestor) const;
  // Modified := True, the controls into FStyle, then aTarget := FStyle (administrative fields too unless
  // aKeepAdmin).
  void Collect(TGraphStyle_Base* aTarget, bool aKeepAdmin);

  std::unique_ptr<TGraphStyle_Base> FStyle;
  std::unique_ptr<TGraphStyle_Base> FStyleAncestor;
  bool FIsInternalOnLoad = true;

  // Sets FIsInternal for its lifetime and restores the previous value.
  class InternalScope {
   public:
    explicit InternalScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~InternalScope() { flag_ = old_; }
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;

   private:
    bool& flag_;
    const bool old_;
  };

 private:
  QString FKindCaption;
  QHBoxLayout* FButtonRow = nullptr;
};

// The tab index of aTabs clamped to its tabs (0 when it has none).
int32_t Clamp_TabIndex(const QTabWidget* aTabs, int32_t aIndex);

#include "RichViewEdit.h"

#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

#include "PrivateMessages.h"
#include "WI_RichView_Utils.h"
#include "W_Procs_Window.h"
#include "XG_GraphWindowServices.h"

namespace wi_richviewedit {

EditorDialogs& Registry() {
  static EditorDialogs dialogs;
  return dialogs;
}

// The style of a new editor: the manager's for new editors, else a fresh one with its base values.
std::unique_ptr<TGraphStyle_Editor> NewEditorStyle() {
  if (TStyleManager* manager = GlobalStyleManager()) {
    std::unique_ptr<TGraphStyle_Base> style = manager->Create_StyleForNewEditor();
    if (auto* editor = dynamic_cast<TGraphStyle_Editor*>(style.get())) {
      style.release();
      return std::unique_ptr<TGraphStyle_Editor>(editor);
    }
  }
  auto style = std::make_unique<TGraphStyle_Editor>(std::string());
  style->Init_Base();
  return style;
}

constexpr QTextOption::Flags kFormattingMarks =
    QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;

}  // namespace wi_richviewedit

void Install_EditorDialogs(EditorDialogs aDialogs) { wi_richviewedit::Registry() = std::move(aDialogs); }

const EditorDialogs& Get_EditorDialogs() { return wi_richviewedit::Registry(); }


// ---------------------------------------------------------------------------------------------------------------
// TWRichViewEdit

TWRichViewEdit::TWRichViewEdit(QWidget* parent)
    : platform::RtEditor(parent), FStyleEditor(wi_richviewedit::NewEditorStyle()) {
  RichViewEdit_Server().Register(this);
  Register_StyleHolder(StyleHolderKind::Editor, this);
}

TWRichViewEdit::~TWRichViewEdit() {
  // The holder goes before its style, so a reassign never reaches a freed style.
  Unregister_StyleHolder(this);
  FStyleEditor.reset();
  RichViewEdit_Server().Unregister(this);
}

void TWRichViewEdit::AssignLayoutToEditor() {
  platform::RtStyleSheet sheet = rtDocument().styles();
  const TEditorParaParamClass& param = FStyleEditor->ParaParam();
  // Styles from index 1 on are treated first, while style 0 still holds the old values they are compared with.
  for (std::size_t i = 1; i < sheet.paraStyles.size(); ++i) {
    param.Get_ParaInfo_Conditional(sheet.paraStyles[0], sheet.paraStyles[i]);
  }
  param.Get_ParaInfo(sheet.paraStyles[0]);
  for (std::size_t i = 1; i < sheet.textStyles.size(); ++i) {
    param.Get_FontInfo_Conditional(sheet.textStyles[0], sheet.textStyles[i]);
  }
  param.Get_FontInfo(sheet.textStyles[0]);
  sheet.paraStyles[0].defaultTextStyle = 0;
  // Replacing the tables rebuilds every block and run format from them.
  rtDocument().setStyles(sheet);
  formatDocument();
}

void TWRichViewEdit::ShowFormattingMarks(bool aOn) {
  QTextDocument& doc = rtDocument().textDocument();
  QTextOption option = doc.defaultTextOption();
  QTextOption::Flags flags = option.flags();
  if (aOn) {
    flags |= wi_richviewedit::kFormattingMarks;
  } else {
    flags &= ~wi_richviewedit::kFormattingMarks;
  }
  option.setFlags(flags);
  doc.setDefaultTextOption(option);
  viewport()->update();
}

bool TWRichViewEdit::FormattingMarksShown() const {
  const QTextOption::Flags flags = rtDocument().textDocument().defaultTextOption().flags();
  return (flags & wi_richviewedit::kFormattingMarks) == wi_richviewedit::kFormattingMarks;
}

void TWRichViewEdit::Execute_Styles() {
  if (GlobalStyleManager() == nullptr) return;
  const auto& assign = Get_EditorDialogs().Execute_AssignEditorStyle;
  if (!assign) return;
  if (assign(*this) != 0) Send_MainFormModified(0);
}

bool TWRichViewEdit::event(QEvent* e) {
  if (platform::PrivateMessageEvent* msg = platform::AsPrivateMessage(e)) {
    if (msg->Msg() == platform::kMsgRichTextStyleManager) {
      if (msg->LParam() == 2) {
        if (const auto& open = Get_GraphWindowServices().Execute_StyleManager) {
          open(true, TGraphStyleTypes::gst_Editor, Get_Stylename());
        }
      }
      msg->SetResult(1);
      return true;
    }
  }
  return platform::RtEditor::event(e);
}

// ---------------------------------------------------------------------------------------------------------------
// TWRichViewEdit_Server

void TWRichViewEdit_Server::Register(TWRichViewEdit* aEditor) {
  if (aEditor != nullptr) FRVs.push_back(aEditor);
}

void TWRichViewEdit_Server::Unregister(TWRichViewEdit* aEditor) {
  const auto it = std::find(FRVs.begin(), FRVs.end(), aEditor);
  if (it != FRVs.end()) FRVs.erase(it);
}

void TWRichViewEdit_Server::AssignLayoutToEditors() const {
  // A copy of the list: an editor's layout never changes the registry, but the copy keeps the loop safe anyway.
  const std::vector<TWRichViewEdit*> editors = FRVs;
  for (TWRichViewEdit* editor : editors) editor->AssignLayoutToEditor();
}

TWRichViewEdit_Server& RichViewEdit_Server() {
  static TWRichViewEdit_Server server;
  return server;
}

#pragma once

// The shared editing and graph commands of the graph windows and the main window: twenty actions on the focused
// control (a graph, a curve legend list, an edit, a memo, a rich-text editor or a TMTEdit), each with its fixed
// caption, key and hint.  TWAction adds the target helpers they share; graphs beyond the marker graph and curve
// legend lists are seen through GraphActionTarget.  Menu entries with Tag 100 restrict a marker-graph command to
// the markers, 101 to the annotations; Paste from an entry with Tag 1 pastes at the popup point.
//
// A graph command on a control that is neither a graph nor a curve legend list raises EMTSystem 272; a marker or
// curve command on a graph of another class raises EInvalidCast.  The dispatcher shows both (Show_ErrorMsg) and
// the run goes on.  GUI thread only.

#include <QObject>

#include "Actions.h"

class QMenu;
class TWGraph_Base;

// Check number of a graph command on a control that is neither a graph nor a curve legend list.
inline constexpr int32_t kCheckActionNoGraph = 272;

// Tags of invoking menu entries.
inline constexpr int kTagMarkers = 100;
inline constexpr int kTagAnnots = 101;
inline constexpr int kTagPasteHere = 1;

class TWAction : public platform::WAction {
 public:
  using platform::WAction::WAction;

  // The target when it is a graph; a curve legend list's graph; otherwise EMTSystem 272.
  static TWGraph_Base* Get_TargetGraph(QObject* aTarget);
  // A graph hosted by a read-only rich-text editor; a read-only edit, memo or rich-text editor.
  static bool IsTargetReadOnly(QObject* aTarget);
  // A marker graph with selected graph items, or whose hosting rich-text editor has a selection.
  static bool MarkerGraphHasSelection(QObject* aTarget);
  // MarkerGraphHasSelection, a curve legend list whose graph has selected curves, or an edit, memo or rich-text
  // editor with selected text.
  static bool TargetHasSelection(QObject* aTarget);
};

class TWActionRange : public TWAction {
 public:
  TWActionRange();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
};

class TWActionNewAnnot : public TWAction {
 public:
  TWActionNewAnnot();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
};

class TWActionNewMarker : public TWAction {
 public:
  TWActionNewMarker();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
};

// Handles every control (the base's rule); only graphs change its Enabled state.
class TWActionEditMarker : public TWAction {
 public:
  TWActionEditMarker();
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionProcWin : public TWAction {
 public:
  TWActionProcWin();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
};

class TWActionSwapAxis : public TWAction {
 public:
  TWActionSwapAxis();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionScale : public TWAction {
 public:
  TWActionScale();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionDelete : public TWAction {
 public:
  TWActionDelete();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionPaste : public TWAction {
 public:
  TWActionPaste();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionCopy : public TWAction {
 public:
  TWActionCopy();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionCut : public TWAction {
 public:
  TWActionCut();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionDuplicate : public TWAction {
 public:
  TWActionDuplicate();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionSelectAll : public TWAction {
 public:
  TWActionSelectAll();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionShowHide : public TWAction {
 public:
  TWActionShowHide();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionDeselect : public TWAction {
 public:
  TWActionDeselect();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionLegends : public TWAction {
 public:
  TWActionLegends();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionColors : public TWAction {
 public:
  TWActionColors();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionLayout : public TWAction {
 public:
  TWActionLayout();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionStyle : public TWAction {
 public:
  TWActionStyle();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

class TWActionProperties : public TWAction {
 public:
  TWActionProperties();
  bool handlesTarget(QObject* aTarget) const override;
  void executeTarget(QObject* aTarget, const platform::Invocation& aInv) override;
  void updateTarget(QObject* aTarget) override;
};

// Adds the twenty actions to a dispatcher in declaration order (the order above) and makes it show the errors of
// its commands with Show_ErrorMsg (an ESilentAbort stays silent).
void Add_GraphActions(platform::ActionDispatcher& aDispatcher);
// Fills a graph's popup menu with proxies of the dispatcher's graph actions: range, layout, legends and styles;
// a "Marker" and an "Annotations" submenu with the item commands restricted by Tag; clipboard and selection
// commands on all graph items (Paste at the popup point); processing window and properties.
void Fill_GraphPopupMenu(platform::ActionDispatcher& aDispatcher, QMenu& aMenu);

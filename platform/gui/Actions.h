#pragma once

// The action layer: commands that act on the focused control of a window.
//
// A WAction declares its caption, hint and key and answers three questions about a target object: does it handle
// it (handlesTarget), what is its Enabled state for it (updateTarget), and what does running it do
// (executeTarget, with the Invocation: the invoking menu item's Tag and the popup point).  The actions of a window
// live in one ActionDispatcher, in declaration order.  Menus show them through per-menu QAction proxies
// (ActionProxy), which carry a Tag and own no shortcut; the dispatcher registers one QShortcut per distinct key
// sequence and, when it fires, runs the first action in declaration order that handles the target and is
// enabled.  Two QActions sharing a key (which Qt treats as ambiguous and fires neither) therefore never exist.
//
// The target is the application's focus widget.  When a popup opened through the dispatcher is showing, the
// target is the control that had the focus when it opened, so the popup's commands act on the control it was
// opened for.  A key the dispatcher owns stays with the focused widget unless an action handles that widget and
// is enabled (the dispatcher answers the widget's ShortcutOverride), so F3 in an edit no action handles still
// reaches the edit.  An exception out of an action is caught and shown through the error handler (by default an
// error box), because across Qt's event loop it would end the program.  GUI thread only.

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QShortcut;
class QTimer;
class QWidget;

namespace platform {

// How an action was invoked: the invoking component's Tag (0 for keys), and the popup point (global
// coordinates) when the invoking item belongs to a popup menu opened through the dispatcher.
struct Invocation {
  int tag = 0;
  bool fromPopup = false;
  QPoint popupPoint;  // (0, 0) unless fromPopup
};

class WAction {
 public:
  WAction(QString caption, QKeySequence shortcut, QString hint = {});
  virtual ~WAction() = default;
  WAction(const WAction&) = delete;
  WAction& operator=(const WAction&) = delete;

  const QString& caption() const { return caption_; }
  const QKeySequence& shortcut() const { return shortcut_; }
  const QString& hint() const { return hint_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // True when the target is a widget.
  virtual bool handlesTarget(QObject* target) const;
  // Enabled follows the target's visibility.
  virtual void updateTarget(QObject* target);
  // Runs the command on the target; nothing in the base.  May raise; the dispatcher shows the error.
  virtual void executeTarget(QObject* target, const Invocation& invocation);

 private:
  QString caption_;
  QKeySequence shortcut_;
  QString hint_;
  bool enabled_ = true;
};

class ActionDispatcher;

// A menu entry standing for a WAction: text "caption<TAB>key", the action's hint as status tip, no shortcut of
// its own, and a Tag that tells the action which part of the target the entry means.
class ActionProxy : public QAction {
  Q_OBJECT

 public:
  ActionProxy(ActionDispatcher& dispatcher, WAction& action, int tag, QObject* parent);
  int Tag() const { return tag_; }
  WAction& action() const { return *action_; }

 private:
  WAction* action_;
  int tag_;
};

class ActionDispatcher : public QObject {
  Q_OBJECT

 public:
  // The dispatcher of one window; the shortcuts are the window's.
  explicit ActionDispatcher(QWidget* window);
  ~ActionDispatcher() override;

  // Appends an action (declaration order) and registers its key when that is new.
  WAction& add(std::unique_ptr<WAction> action);
  template <class A, class... Args>
  A& emplace(Args&&... args) {
    return static_cast<A&>(add(std::make_unique<A>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<WAction>>& actions() const { return actions_; }
  // The action with that caption, or nullptr.
  WAction* find(const QString& caption) const;

  // A proxy of the action in the menu (appended), with a Tag.  The menu's aboutToShow updates the actions.
  ActionProxy* addProxy(QMenu& menu, WAction& action, int tag = 0);
  // Opens a popup menu at a global point, the current target kept as the popup's target: exec blocks until the
  // menu closes, popup returns at once.
  void execPopup(QMenu& menu, const QPoint& globalPos);
  void popup(QMenu& menu, const QPoint& globalPos);

  // The current target: the popup's while one is open, else the focus widget (nullptr when there is none).
  QObject* target() const;
  // Updates every action for the current target (an action that does not handle it is disabled) and the proxies.
  void update();
  void updateFor(QObject* target);
  // Updates and runs the first action with that key that handles the current target and is enabled; false when
  // there is none.
  bool runKey(const QKeySequence& key);
  // Runs the action on the target; an exception is caught and shown.  False when one was raised.
  bool execute(WAction& action, QObject* target, const Invocation& invocation);

  // Reports an exception that ended a command; the default shows its text in an error box.
  void setErrorHandler(std::function<void(std::exception_ptr)> handler);
  // The distinct key sequences registered, in order (one QShortcut each).
  std::vector<QKeySequence> registeredKeys() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void registerKey(const QKeySequence& key);
  bool ownsKey(const QKeySequence& key) const;
  // An action with that key handles the current target and is enabled (after updating it).
  bool wantsKey(const QKeySequence& key);
  void beginPopup(QMenu& menu, const QPoint& globalPos);
  void syncProxies();
  void triggered(ActionProxy& proxy);

  QPointer<QWidget> window_;
  std::vector<std::unique_ptr<WAction>> actions_;
  std::vector<std::pair<QKeySequence, QShortcut*>> shortcuts_;
  std::vector<QPointer<ActionProxy>> proxies_;
  std::function<void(std::exception_ptr)> errorHandler_;
  QTimer* idle_ = nullptr;
  // The open popup: its target and point.
  bool popupOpen_ = false;
  QPointer<QObject> popupTarget_;
  QPoint popupPoint_;
  QPointer<QMenu> popupMenu_;

  friend class ActionProxy;
};

}  // namespace platform

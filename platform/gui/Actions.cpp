/*
 * Routes keys, menu clicks and state refreshes to the commands of one window, for the object that
 * target() names. For a registered key, eventFilter first decides between the focused widget and
 * the QShortcut, whose activation leads to runKey; a clicked proxy leads to triggered. Both
 * refresh the enabled flags through updateFor before they choose, and both end in execute, which
 * catches exceptions. Focus and clipboard changes, the idle timer and opening menus only call
 * update. While a popup is open, the state set by beginPopup replaces the focus widget as target.
 */
#include "Actions.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "MessageBoxes.h"

namespace platform {

namespace {

// The idle update of the actions (the enabled state of toolbar-like entries follows the focus within this time).
constexpr int kIdleUpdateMs = 250;

// The key sequence of a key event, keypad or not.
QKeySequence KeyOfEvent(const QKeyEvent& event) {
  // The keypad's Enter carries the keypad modifier; left in, Ctrl with it would not equal the
  // registered "Ctrl+Enter".
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(event.key())));
}

// The keys a sequence is registered under: "Ctrl+Return" also as the keypad's "Ctrl+Enter".
std::vector<QKeySequence> KeysOf(const QKeySequence& key) {
  // Works one way and for single-chord sequences only: Return gains Enter, but Enter does not gain
  // Return.
  std::vector<QKeySequence> keys{key};
  if (key.count() == 1 && key[0].key() == Qt::Key_Return) {
    keys.emplace_back(QKeyCombination(key[0].keyboardModifiers(), Qt::Key_Enter));
  }
  return keys;
}

// Not symmetric: a is the key an action declares and b the one looked up. "Ctrl+Return" matches
// "Ctrl+Enter", but not with the arguments swapped.
bool SameKey(const QKeySequence& a, const QKeySequence& b) {
  for (const QKeySequence& k : KeysOf(a)) {
    if (k == b) return true;
  }
  return false;
}

// Rethrows to get the type back; anything not derived from std::exception keeps the general text.
void ShowErrorBox(std::exception_ptr error) {
  std::string text = "Unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  Show_MessageBox({MessageKind::Error, text, mbOK});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// WAction

WAction::WAction(QString caption, QKeySequence shortcut, QString hint)
    : caption_(std::move(caption)), shortcut_(std::move(shortcut)), hint_(std::move(hint)) {}

// The cast gives null for a null target too, so that counts as not handled.
bool WAction::handlesTarget(QObject* target) const { return qobject_cast<QWidget*>(target) != nullptr; }

void WAction::updateTarget(QObject* target) {
  const auto* widget = qobject_cast<QWidget*>(target);
  setEnabled(widget != nullptr && widget->isVisible());
}

void WAction::executeTarget(QObject* /*target*/, const Invocation& /*invocation*/) {}

// ---------------------------------------------------------------------------------------------------------------
// ActionProxy

ActionProxy::ActionProxy(ActionDispatcher& dispatcher, WAction& action, int tag, QObject* parent)
    : QAction(parent), action_(&action), tag_(tag) {
  QString text = action.caption();
  // The key is only text after a tab, which Qt menus show in the shortcut column; setShortcut
  // would register it a second time beside the dispatcher's QShortcut.
  if (!action.shortcut().isEmpty()) text += QLatin1Char('\t') + action.shortcut().toString(QKeySequence::NativeText);
  setText(text);
  setStatusTip(action.hint());
  setToolTip(action.hint().isEmpty() ? action.caption() : action.hint());
  setProperty("Tag", tag);
  setEnabled(action.enabled());
  connect(this, &QAction::triggered, &dispatcher, [&dispatcher, this] { dispatcher.triggered(*this); });
}

// ---------------------------------------------------------------------------------------------------------------
// ActionDispatcher

ActionDispatcher::ActionDispatcher(QWidget* window) : QObject(window), window_(window), errorHandler_(&ShowErrorBox) {
  // Installed on the application because the event goes to whichever widget has the focus;
  // eventFilter narrows it to this window.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { update(); });
  idle_ = new QTimer(this);
  idle_->setInterval(kIdleUpdateMs);
  // Catches state changes that neither the focus nor the clipboard signal announces.
  connect(idle_, &QTimer::timeout, this, [this] { update(); });
  idle_->start();
}

ActionDispatcher::~ActionDispatcher() {
  // qApp is null when the application object has gone first.
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

WAction& ActionDispatcher::add(std::unique_ptr<WAction> action) {
  // Taken before the move. The action lives on the heap, so the reference survives growth of the
  // vector.
  WAction& a = *action;
  actions_.push_back(std::move(action));
  if (!a.shortcut().isEmpty()) registerKey(a.shortcut());
  return a;
}

WAction* ActionDispatcher::find(const QString& caption) const {
  for (const auto& a : actions_) {
    if (a->caption() == caption) return a.get();
  }
  return nullptr;
}

void ActionDispatcher::registerKey(const QKeySequence& key) {
  for (const QKeySequence& k : KeysOf(key)) {
    // Actions sharing a key share one QShortcut; runKey picks between them when it fires.
    const bool known = std::any_of(shortcuts_.begin(), shortcuts_.end(), [&](const auto& s) { return s.first == k; });
    if (known || window_ == nullptr) continue;
    auto* shortcut = new QShortcut(k, window_.data());
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    // Activation runs under the sequence the actions declare, so "Ctrl+Enter" finds the "Ctrl+Return" actions.
    connect(shortcut, &QShortcut::activated, this, [this, key] { runKey(key); });
    shortcuts_.emplace_back(k, shortcut);
  }
}

std::vector<QKeySequence> ActionDispatcher::registeredKeys() const {
  std::vector<QKeySequence> keys;
  for (const auto& s : shortcuts_) keys.push_back(s.first);
  return keys;
}

bool ActionDispatcher::ownsKey(const QKeySequence& key) const {
  return std::any_of(shortcuts_.begin(), shortcuts_.end(), [&](const auto& s) { return s.first == key; });
}

ActionProxy* ActionDispatcher::addProxy(QMenu& menu, WAction& action, int tag) {
  // The menu is the parent and deletes the proxy; proxies_ only watches it through a QPointer.
  auto* proxy = new ActionProxy(*this, action, tag, &menu);
  menu.addAction(proxy);
  proxies_.emplace_back(proxy);
  // One connection per menu: the flag keeps later proxies from connecting again.
  if (!menu.property("vantuDispatcherConnected").toBool()) {
    menu.setProperty("vantuDispatcherConnected", true);
    connect(&menu, &QMenu::aboutToShow, this, [this] { update(); });
  }
  return proxy;
}

void ActionDispatcher::beginPopup(QMenu& menu, const QPoint& globalPos) {
  // Read before popupOpen_ is set, since target() would otherwise return the stored pointer
  // instead of the focus widget. A popup opened while another is open takes over that one's
  // target.
  popupTarget_ = target();
  popupPoint_ = globalPos;
  popupOpen_ = true;
  popupMenu_ = &menu;
  updateFor(popupTarget_);
}

void ActionDispatcher::execPopup(QMenu& menu, const QPoint& globalPos) {
  beginPopup(menu, globalPos);
  menu.exec(globalPos);
  // Cleared only after exec returns, so an item triggered during it still sees the popup's target
  // and point.
  popupOpen_ = false;
  popupTarget_ = nullptr;
  popupMenu_ = nullptr;
}

void ActionDispatcher::popup(QMenu& menu, const QPoint& globalPos) {
  beginPopup(menu, globalPos);
  // An item's triggered signal comes after the menu's aboutToHide, so the popup ends one event-loop turn later.
  connect(
      &menu, &QMenu::aboutToHide, this,
      [this, m = QPointer<QMenu>(&menu)] {
        QTimer::singleShot(0, this, [this, m] {
          // Another menu may have opened in between, and its state must survive. If this menu was
          // destroyed meanwhile, both pointers are null and equal, so the state is still cleared.
          if (popupMenu_ != m) return;
          popupOpen_ = false;
          popupTarget_ = nullptr;
          popupMenu_ = nullptr;
        });
      },
      Qt::SingleShotConnection);
  menu.popup(globalPos);
}

QObject* ActionDispatcher::target() const {
  // If the control was deleted while the popup is open this is null, and the commands are disabled
  // instead of moving to the focus widget.
  if (popupOpen_) return popupTarget_.data();
  return QApplication::focusWidget();
}

void ActionDispatcher::update() { updateFor(target()); }

void ActionDispatcher::updateFor(QObject* target) {
  for (const auto& a : actions_) {
    try {
      if (target != nullptr && a->handlesTarget(target)) {
        a->updateTarget(target);
      } else {
        a->setEnabled(false);
      }
    } catch (...) {
      // An update that cannot answer leaves the command off rather than ending the program.
      a->setEnabled(false);
    }
  }
  syncProxies();
}

void ActionDispatcher::syncProxies() {
  // Proxies deleted with their menus read as null and must be removed before the loop below
  // dereferences the rest.
  proxies_.erase(std::remove_if(proxies_.begin(), proxies_.end(), [](const auto& p) { return p.isNull(); }),
                 proxies_.end());
  for (const auto& p : proxies_) p->setEnabled(p->action().enabled());
}

// Refreshes just the actions with this key, up to the first enabled one. One that raises counts as
// not wanting the key, and the search goes on.
bool ActionDispatcher::wantsKey(const QKeySequence& key) {
  QObject* t = target();
  if (t == nullptr) return false;
  for (const auto& a : actions_) {
    if (!SameKey(a->shortcut(), key)) continue;
    try {
      if (!a->handlesTarget(t)) continue;
      a->updateTarget(t);
      if (a->enabled()) return true;
    } catch (...) {
    }
  }
  return false;
}

bool ActionDispatcher::runKey(const QKeySequence& key) {
  QObject* t = target();
  // The flags may be as old as the last idle tick, so they are recomputed before an action is
  // chosen by them.
  updateFor(t);
  if (t == nullptr) return false;
  for (const auto& a : actions_) {
    if (!SameKey(a->shortcut(), key)) continue;
    bool handles = false;
    try {
      handles = a->handlesTarget(t);
    } catch (...) {
    }
    if (!handles || !a->enabled()) continue;
    execute(*a, t, Invocation{});
    // True means an action was chosen, even when execute caught an exception from it.
    return true;
  }
  return false;
}

bool ActionDispatcher::execute(WAction& action, QObject* target, const Invocation& invocation) {
  try {
    action.executeTarget(target, invocation);
    return true;
  } catch (...) {
    if (errorHandler_) errorHandler_(std::current_exception());
    return false;
  }
}

void ActionDispatcher::triggered(ActionProxy& proxy) {
  Invocation inv;
  inv.tag = proxy.Tag();
  QObject* t = target();
  if (popupOpen_) {
    inv.fromPopup = true;
    inv.popupPoint = popupPoint_;
  }
  // A menu entry acts only when its action is enabled for the target at this moment.
  updateFor(t);
  // updateFor also disables actions that do not handle the target, and handlesTarget is asked
  // again here outside its try block.
  if (t == nullptr || !proxy.action().handlesTarget(t) || !proxy.action().enabled()) return;
  execute(proxy.action(), t, inv);
}

void ActionDispatcher::setErrorHandler(std::function<void(std::exception_ptr)> handler) {
  // An empty handler restores the error box, so failures do not go unreported.
  errorHandler_ = handler ? std::move(handler) : std::function<void(std::exception_ptr)>(&ShowErrorBox);
}

bool ActionDispatcher::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends this event before it tries shortcuts: accepting it delivers the key to the widget as
  // a normal press, ignoring it lets the shortcut fire.
  if (event->type() != QEvent::ShortcutOverride || window_ == nullptr) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys typed in other top-level windows, such as dialogs, are left alone.
  if (widget == nullptr || widget->window() != window_->window()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const QKeySequence seq = KeyOfEvent(*key);
  if (!ownsKey(seq)) return false;
  // Our key: the shortcut fires when an action wants it (the override ignored), otherwise the widget gets it.
  if (wantsKey(seq)) {
    key->ignore();
  } else {
    key->accept();
  }
  // Stops the event here, so the widget cannot replace the answer with its own; an edit would
  // otherwise claim its usual editing keys.
  return true;
}

}  // namespace platform

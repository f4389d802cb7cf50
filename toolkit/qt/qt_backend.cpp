// The Qt backend implements:
// - the peer factory: one Qt widget per control kind, one plain top-level QWidget per form;
// - the message loop over Qt's event dispatcher, woken when the core's condition may have
//   changed;
// - one precise QTimer per running timer, its timeouts delivered as the core's ticks;
// - message boxes (QMessageBox, or a test's hook);
// - the hidden application window (a token: no native window), its title and icon;
// - the screen a dialog is centred on, the screen's resolution, the embedded resources.
#include "toolkit/qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/combo_box.h"
#include "toolkit/core/edit.h"
#include "toolkit/core/form.h"
#include "toolkit/core/resources.h"
#include "toolkit/core/static.h"
#include "toolkit/core/timer.h"
#include "toolkit/qt/form_window.h"
#include "toolkit/qt/image_decoding.h"
#include "toolkit/qt/input_filter.h"
#include "toolkit/qt/message_box.h"
#include "toolkit/qt/peers.h"

namespace tk {

QtBackend::QtBackend() : inputFilter_(std::make_unique<qt::InputFilter>()), timerOwner_(std::make_unique<QObject>()) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::logic_error("the Qt backend needs a QApplication");
  // The program ends when the core says so (the main window closed), not when Qt finds no
  // window visible, which happens while the dialog replaces nothing on screen.
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(inputFilter_.get());
}

QtBackend::~QtBackend() {
  if (qApp) qApp->removeEventFilter(inputFilter_.get());
}

QWidget* QtBackend::WidgetOf(const TControl& control) {
  const auto* peer = dynamic_cast<const qt::WidgetPeer*>(control.Peer());
  return peer ? peer->Widget() : nullptr;
}

std::unique_ptr<ControlPeer> QtBackend::CreateControlPeer(TControl& control, TForm& form) {
  QWidget* parent = WidgetOf(form);
  if (!parent) throw std::logic_error("a control's form has no window");
  if (dynamic_cast<TEdit*>(&control)) return qt::MakeEditPeer(control, parent);
  if (dynamic_cast<TButton*>(&control)) return qt::MakeButtonPeer(control, parent);
  if (dynamic_cast<TSpeedButton*>(&control)) return qt::MakeSpeedButtonPeer(control, parent);
  if (dynamic_cast<TCheckBox*>(&control)) return qt::MakeCheckBoxPeer(control, parent);
  if (dynamic_cast<TComboBox*>(&control)) return qt::MakeComboBoxPeer(control, parent);
  if (dynamic_cast<TLabel*>(&control)) return qt::MakeLabelPeer(control, parent);
  if (dynamic_cast<TBevel*>(&control)) return qt::MakeBevelPeer(control, parent);
  if (dynamic_cast<TImage*>(&control)) return qt::MakeImagePeer(control, parent);
  throw std::logic_error("the Qt backend has no peer for control " + control.Name());
}

std::unique_ptr<FormPeer> QtBackend::CreateFormPeer(TForm& form) { return qt::MakeFormPeer(form); }

sys::HWND QtBackend::CreateApplicationWindow(const std::string& title) {
  SetApplicationTitle(title);
  if (const std::optional<std::string> icon = FindResource("MAINICON")) {
    // Every size the build drew: the window system offers each to whatever shows the window
    // (title bar, panel, task switcher), which then need not scale one picture unevenly.
    QIcon windowIcon;
    for (const QImage& picture : qt::RawRgbaImages(*icon)) windowIcon.addPixmap(QPixmap::fromImage(picture));
    if (!windowIcon.isNull()) QApplication::setWindowIcon(windowIcon);
  }
  return &applicationWindowToken_;
}

void QtBackend::SetApplicationTitle(const std::string& title) {
  // Kept here, not as Qt's application display name: Qt would append that to every window
  // title, and the captions must read exactly as the forms set them.
  title_ = title;
}

void QtBackend::ProcessMessagesUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtBackend::Wake() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

bool QtBackend::StartTimer(TTimer& timer) {
  StopTimer(timer);
  auto* qtimer = new QTimer(timerOwner_.get());
  qtimer->setTimerType(Qt::PreciseTimer);
  qtimer->setInterval(static_cast<int>(timer.Interval()));
  // A timeout that comes late is delivered once; Qt keeps the period's phase meanwhile.
  QObject::connect(qtimer, &QTimer::timeout, qtimer, [&timer] {
    if (Application) timer.Tick();
  });
  qtimer->start();
  if (!qtimer->isActive()) {
    delete qtimer;
    return false;
  }
  timers_[&timer] = qtimer;
  return true;
}

void QtBackend::StopTimer(TTimer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  QTimer* qtimer = it->second;
  timers_.erase(it);
  qtimer->stop();
  qtimer->disconnect();
  // The timer may be stopped from its own timeout: it goes once that has returned.
  qtimer->deleteLater();
}

int QtBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (messageBoxHook) return messageBoxHook(text, caption, flags);
  return qt::ShowMessageBox(text, caption, flags);
}

std::optional<std::string> QtBackend::FindResource(std::string_view name) { return FindRegisteredResource(name); }

TShowCommand QtBackend::StartupShowCommand() { return TShowCommand::Normal; }

TRect QtBackend::ScreenBounds() {
  // Centring follows the active window onto its monitor, and takes the whole monitor, panels
  // included; with no window of ours active it is the primary one.
  const QScreen* screen = nullptr;
  if (const TForm* active = Application ? Application->ActiveForm() : nullptr)
    if (const QWidget* window = WidgetOf(*active)) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1024, 768};
  const QRect area = screen->geometry();
  return {area.left(), area.top(), area.width(), area.height()};
}

int QtBackend::ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

}  // namespace tk

#include "toolkit/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <string>

#include "system/types.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

namespace {

// The icon bits of the flags: 0x10 stop, 0x20 question, 0x30 exclamation, 0x40 information.
QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & 0xF0u) {
    case 0x10u:
      return QMessageBox::Critical;
    case 0x20u:
      return QMessageBox::Question;
    case 0x30u:
      return QMessageBox::Warning;
    case 0x40u:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The box belongs to the application, not to a window: it is centred on a screen, the one of
// the window that was active when it was asked for.
class ScreenCentredBox : public QMessageBox {
 public:
  explicit ScreenCentredBox(QScreen* screen) : screen_(screen) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!screen_) return;
    const QRect area = screen_->availableGeometry();
    move(area.left() + (area.width() - frameGeometry().width()) / 2,
         area.top() + (area.height() - frameGeometry().height()) / 2);
  }

 private:
  QPointer<QScreen> screen_;
};

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QWidget* active = QApplication::activeWindow();
  QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
  ScreenCentredBox box(screen);
  box.setWindowTitle(ToQ(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQ(text));
  box.setIcon(IconFor(flags));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return sys::kIdOk;
}

}  // namespace tk::qt

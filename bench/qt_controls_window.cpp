// A second reference for the Linux program: the same two windows written directly in Qt 6,
// with the same kinds of controls, texts and fonts (the main window shown, the dialog with
// its bold label created hidden), and none of Moxel's own code: no layout parsing, no forms
// layer, no system table. Between the bare window and this one lies what Qt itself costs
// for text and controls; between this one and the program lies what Moxel adds.
// With an argument (any), the seconds field counts down once a second, as a running
// countdown's does, for the processor figure.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "moxel_facts.h"

namespace {

QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

template <typename T>
T* Place(QWidget* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->setGeometry(left, top, width, height);
  return control;
}

QLabel* Label(QWidget* parent, const char* text, int left, int top, int width, int height) {
  auto* label = Place<QLabel>(parent, left, top, width, height);
  label->setText(text);
  return label;
}

void Line(QWidget* parent, QFrame::Shape shape, int left, int top, int width, int height) {
  auto* frame = Place<QFrame>(parent, left, top, width, height);
  frame->setFrameShape(shape);
  frame->setFrameShadow(QFrame::Sunken);
}

QLineEdit* secondsField = nullptr;

void BuildMainWindow(QWidget& window) {
  window.setWindowTitle("Plain controls");
  window.setFixedSize(moxel::facts::kMainClientWidth, moxel::facts::kMainClientHeight);
  window.setFont(Font("MS Sans Serif", 11));
  Label(&window, "ShutDown", 52, 9, 50, 13);
  for (int i = 0; i < 7; ++i) Line(&window, QFrame::VLine, 144 + 5 * i, 4, 6, 5 + 3 * i);
  Line(&window, QFrame::HLine, 10, 29, 153, 7);
  const char* units[] = {"h", "m", "s"};
  for (int i = 0; i < 3; ++i) {
    auto* field = Place<QLineEdit>(&window, 22 + 50 * i, 37, 26, 21);
    field->setText("0");
    field->setMaxLength(2);
    secondsField = field;
    Label(&window, units[i], 52 + 50 * i, 42, 8, 13);
  }
  auto* methods = Place<QComboBox>(&window, 10, 70, 160, 21);
  methods->addItems({"Log-off", "Power-off", "Reboot", "Suspend", "Hibernate", "Monitor-off"});
  methods->setCurrentIndex(1);
  auto* warning = Label(&window, "Be sure to save all unsaved files.", 80, 100, 90, 24);
  warning->setWordWrap(true);
  warning->setAlignment(Qt::AlignRight);
  warning->setFont(Font("Verdana", 9));
  warning->setStyleSheet("color: red");
  auto* force = Place<QCheckBox>(&window, 10, 104, 53, 17);
  force->setText("Force");
  force->setChecked(true);
  Line(&window, QFrame::HLine, 10, 128, 160, 31);
  auto* start = Place<QPushButton>(&window, 27, 138, 74, 23);
  start->setText("start");
  start->setEnabled(false);
  auto* stop = Place<QPushButton>(&window, 120, 138, 32, 23);
  stop->setText("stop");
  stop->setEnabled(false);
  auto* about = Place<QToolButton>(&window, 146, 164, 33, 13);
  about->setText("about");
  about->setAutoRaise(true);
  about->setFocusPolicy(Qt::NoFocus);
  about->setFont(Font("Verdana", 9));
  auto* credit = Label(&window, "Moxel - the shutdown timer", 3, 166, 125, 12);
  credit->setFont(Font("Arial", 9));
  credit->setStyleSheet("color: gray");
}

void BuildDialog(QDialog& dialog) {
  dialog.setWindowTitle("SHUTDOWN");
  dialog.setFixedSize(288, 127);
  dialog.setFont(Font("MS Sans Serif", 11));
  Label(&dialog, "System has been shutted down after:", 90, 22, 175, 13);
  Label(&dialog, "10", 141, 45, 15, 13)->setFont(Font("MS Sans Serif", 11, true));
  Label(&dialog, "seconds", 164, 45, 40, 13);
  QImage picture(32, 32, QImage::Format_RGB888);
  picture.fill(Qt::white);
  Label(&dialog, "", 27, 28, 32, 32)->setPixmap(QPixmap::fromImage(picture));
  Place<QPushButton>(&dialog, 50, 85, 89, 25)->setText("Shutdown now!");
  Place<QPushButton>(&dialog, 150, 85, 89, 25)->setText("Cancel");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  BuildMainWindow(window);
  QDialog dialog(&window);
  BuildDialog(dialog);
  window.show();
  QTimer tick;
  if (argc > 1) {
    secondsField->setText("59");
    QObject::connect(&tick, &QTimer::timeout, [] {
      const int seconds = secondsField->text().toInt();
      secondsField->setText(QString::number(seconds > 0 ? seconds - 1 : 59));
    });
    tick.start(1000);
  }
  return application.exec();
}

// The reference for the Linux program's start-up and memory: Qt 6 Widgets brought up to one
// empty top-level window with the main window's client size (180 x 178) and nothing else.
#include <QApplication>
#include <QWidget>

#include "moxel_facts.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window");
  window.setFixedSize(moxel::facts::kMainClientWidth, moxel::facts::kMainClientHeight);
  window.show();
  return application.exec();
}

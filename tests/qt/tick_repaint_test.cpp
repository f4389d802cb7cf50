// What a running countdown repaints each second: the seconds field, and nothing else of the
// main window. A repaint of the whole window (or of every field) each tick would cost a
// visible share of a processor for a program that mostly sits counting.
#include <QPaintEvent>
#include <utility>
#include <vector>

#include "moxel_on_qt.h"

namespace {

// Collects the rectangles the main window's widgets repaint, in the window's coordinates.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* window) : window_(window) {}
  std::vector<std::pair<QString, QRect>> painted;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == window_) {
      const QRect local = static_cast<QPaintEvent*>(event)->rect();
      painted.emplace_back(widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName(),
                           QRect(widget->mapTo(window_, local.topLeft()), local.size()));
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

class TickRepaint : public MoxelOnQt {};

TEST_F(TickRepaint, ATickRepaintsTheSecondsFieldAlone) {
  Start({"0:1:30"});
  // The first showing's paints are done once the first tick has come.
  QTRY_COMPARE_WITH_TIMEOUT(E(Form1->Edit3)->text(), QString("29"), kGiveUpMs);
  PaintRecorder recorder(W(Form1));
  qApp->installEventFilter(&recorder);
  QTRY_COMPARE_WITH_TIMEOUT(E(Form1->Edit3)->text(), QString("27"), kGiveUpMs);
  qApp->removeEventFilter(&recorder);

  const QRect field = W(Form1->Edit3)->geometry();
  ASSERT_FALSE(recorder.painted.empty()) << "the ticks repainted nothing: is the field drawn at all?";
  for (const auto& [name, rect] : recorder.painted)
    EXPECT_TRUE(field.contains(rect)) << name.toStdString() << " repainted " << rect.x() << "," << rect.y() << " "
                                      << rect.width() << "x" << rect.height() << ", outside the seconds field";
}

// The windows as Qt shows them: every widget where the core put its control, the window's
// fixed client area and border icons, labels sizing themselves, windowed controls on top.
#include <QLabel>
#include <algorithm>

#include "moxel_facts.h"
#include "moxel_on_qt.h"

namespace {

class WidgetLayout : public MoxelOnQt {};

// QRect's right() is left + width - 1, so tests that compare a right edge with the core's Left +
// Width add 1 to it.
QRect RectOf(const tk::TRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

// Goes through the controls of both forms and compares each widget's geometry with the bounds the
// core holds. A label that sizes itself is held only to its top and to the edge its text is
// aligned to, because its width depends on the font.
TEST_F(WidgetLayout, EveryWidgetStandsWhereTheCorePutsItsControl) {
  StartWithDialogWidgets();
  ASSERT_EQ(backend.ScreenPixelsPerInch(), 96) << "the layout is checked unscaled";
  int checked = 0;
  // The casts give the braced list one element type, since the two forms are of different classes.
  for (const tk::TForm* form : {static_cast<tk::TForm*>(Form1), static_cast<tk::TForm*>(Form2)}) {
    for (const auto& component : form->Components()) {
      auto* control = dynamic_cast<tk::TControl*>(component.get());
      if (!control) continue;  // the timers
      QWidget* widget = W(control);
      ASSERT_NE(widget, nullptr) << control->Name();
      // A child's geometry is relative to its parent, so the comparisons below mean something only
      // if the parent is the form's own window.
      EXPECT_EQ(widget->parentWidget(), W(form)) << control->Name();
      auto* label = dynamic_cast<tk::TLabel*>(control);
      if (label && label->AutoSize()) {
        EXPECT_EQ(widget->y(), control->Top()) << control->Name();
        // Sized to its text: the right-justified one keeps its right edge.
        if (label->Alignment() == tk::TAlignment::RightJustify)
          EXPECT_EQ(widget->geometry().right() + 1, control->Left() + control->Width()) << control->Name();
        else
          EXPECT_EQ(widget->x(), control->Left()) << control->Name();
      } else {
        EXPECT_EQ(widget->geometry(), RectOf(control->Bounds())) << control->Name();
      }
      ++checked;
    }
  }
  // The loop compares the widgets with the core, so it would still pass if both had the same wrong
  // place. These literal rectangles pin three controls independently.
  EXPECT_EQ(W(Form1->Edit1)->geometry(), QRect(22, 37, 26, 21));
  EXPECT_EQ(W(Form1->LabelForce)->geometry(), QRect(80, 100, 90, 24));
  EXPECT_EQ(W(Form1->SpeedButton1)->geometry(), QRect(146, 164, 33, 13));
  // Keeps the loop from passing because it skipped nearly everything: at least 21 controls must
  // have been compared.
  EXPECT_GT(checked, 20);
}

TEST_F(WidgetLayout, TheMainWindowHasAFixedClientAreaAndNoMaximiseBox) {
  StartWithDialogWidgets();
  QWidget* window = W(Form1);
  EXPECT_TRUE(window->isWindow());
  const QSize client(moxel::facts::kMainClientWidth, moxel::facts::kMainClientHeight);
  // Equal minimum and maximum sizes are what stop the window from being resized. size() leaves out
  // the window frame, so it is the client area that is compared.
  EXPECT_EQ(window->size(), client);
  EXPECT_EQ(window->minimumSize(), client);
  EXPECT_EQ(window->maximumSize(), client);
  EXPECT_EQ(window->pos(), QPoint(192, 149));
  EXPECT_EQ(window->windowTitle(), "Moxel");
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window->windowType(), Qt::Window);

  QWidget* dialog = W(Form2);
  EXPECT_EQ(dialog->size(), QSize(288, 127));
  EXPECT_EQ(dialog->windowType(), Qt::Dialog);
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(dialog->isHidden());
}

TEST_F(WidgetLayout, FontsAndColoursFollowTheLayout) {
  StartWithDialogWidgets();
  // pixelSize() is -1 for a font whose size was set in points, so this also checks that the size
  // was given in pixels.
  const QFont warning = W(Form1->LabelForce)->font();
  EXPECT_EQ(warning.pixelSize(), 9);
  // This is the family asked for, not the one the machine found for it; value(0) gives an empty
  // string if the list is empty.
  EXPECT_EQ(warning.families().value(0), "Verdana");
  EXPECT_EQ(W(Form1->LabelForce)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(W(Form1->Label5)->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  EXPECT_EQ(W(Form1->Edit1)->font().pixelSize(), 11);
  EXPECT_TRUE(W(Form2->Label2)->font().bold());
  EXPECT_FALSE(W(Form2->Label3)->font().bold());
  // The mask drops the vertical alignment bits, which would otherwise make the comparison fail.
  EXPECT_EQ(static_cast<QLabel*>(W(Form1->LabelForce))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(static_cast<QLabel*>(W(Form1->LabelForce))->wordWrap());
  EXPECT_EQ(W(Form1->SpeedButton1)->focusPolicy(), Qt::NoFocus);
}

TEST_F(WidgetLayout, EveryTextFitsInsideItsWindowAndItsControl) {
  StartWithDialogWidgets();
  for (const tk::TForm* form : {static_cast<tk::TForm*>(Form1), static_cast<tk::TForm*>(Form2)}) {
    const QRect client = W(form)->rect();
    for (const auto& component : form->Components()) {
      auto* control = dynamic_cast<tk::TControl*>(component.get());
      if (!control || control->Caption().empty()) continue;
      QWidget* widget = W(control);
      EXPECT_TRUE(client.contains(widget->geometry()))
          << control->Name() << " overflows its window: the stand-in font is too wide (is fonts-liberation installed?)";
      // Captions of buttons, the check box and fixed-size labels within their own bounds.
      auto* label = dynamic_cast<tk::TLabel*>(control);
      // A wrapped caption may be wider on one line than its label, so measuring it as a single
      // line would prove nothing.
      if (label && (label->AutoSize() || label->WordWrap())) continue;
      if (dynamic_cast<tk::TEdit*>(control)) continue;
      const int textWidth = widget->fontMetrics().horizontalAdvance(QString::fromStdString(control->Caption()));
      EXPECT_LE(textWidth, widget->width()) << control->Name();
    }
  }
  // The warning wraps onto lines that fit its fixed height.
  auto* warning = static_cast<QLabel*>(W(Form1->LabelForce));
  // The label is 90 pixels wide, so the text wrapped at that width may need at most its 24 pixels
  // of height.
  EXPECT_LE(warning->heightForWidth(warning->width()), warning->height());
}

TEST_F(WidgetLayout, TheSecondsLabelKeepsItsRightEdgeWhateverItShows) {
  StartWithDialogWidgets();
  QWidget* label = W(Form2->Label2);
  int widthAtTen = 0;
  // Ending on "10" again checks that the edge also holds when the label grows, not just when it
  // shrinks.
  for (const char* shown : {"10", "9", "0", "10"}) {
    Form2->Label2->SetCaption(shown);
    EXPECT_EQ(static_cast<QLabel*>(label)->text(), shown);
    // A label 20 pixels wide, for example, would have to start at 136: its right() is then 155,
    // and 155 + 1 is 156.
    EXPECT_EQ(label->geometry().right() + 1, 156) << shown;
    EXPECT_EQ(label->y(), 45);
    if (std::string(shown) == "10") widthAtTen = label->width();
  }
  EXPECT_GT(widthAtTen, 0);
  // Shows that the label really changes its width; one of fixed width would pass the right-edge
  // checks too.
  Form2->Label2->SetCaption("9");
  EXPECT_LT(label->width(), widthAtTen);
}

TEST_F(WidgetLayout, WindowedControlsLieAboveTheControlsDrawnOnTheForm) {
  Start();
  // The separator above the buttons is 31 pixels high and crosses them; the buttons must be
  // drawn over it and take the clicks, as must every windowed control over every drawn one.
  const QObjectList stack = W(Form1)->children();  // bottom first
  // Both start values lie outside the range of indexes, so the first control of each kind replaces
  // them.
  int lastDrawn = -1;
  int firstWindowed = static_cast<int>(stack.size());
  for (const auto& component : Form1->Components()) {
    auto* control = dynamic_cast<tk::TControl*>(component.get());
    if (!control) continue;
    const int index = static_cast<int>(stack.indexOf(W(control)));
    ASSERT_GE(index, 0) << control->Name();
    if (control->IsFocusable())
      firstWindowed = std::min(firstWindowed, index);
    else
      lastDrawn = std::max(lastDrawn, index);
  }
  // If the topmost drawn control is below the lowest windowed one, every such pair is in order.
  // Drawn controls at 0 and 3 with a windowed one at 2 would fail, as 3 is not below 2.
  EXPECT_LT(lastDrawn, firstWindowed);
  const QPoint centre = W(Form1->Button1)->geometry().center();
  // childAt() gives the topmost visible child at a point, the one a click there would reach.
  EXPECT_EQ(W(Form1)->childAt(centre), W(Form1->Button1));
}

}  // namespace

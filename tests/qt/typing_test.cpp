// Typing into the real fields: the core's validation runs on each keystroke, its focus moves
// and selections show in the QLineEdits, and the typing limit holds for the user only.
#include <ostream>

#include "moxel_on_qt.h"

namespace {

class Typing : public MoxelOnQt {};

TEST_F(Typing, OutOfRangeMinutesKeepFocusUntilTheNextFieldSendsItBackSelected) {
  Start();
  Press(Qt::Key_Tab);
  ASSERT_EQ(QtFocused(), "Edit2");
  Type("75");
  EXPECT_EQ(E(Form1->Edit2)->text(), "75");
  EXPECT_EQ(Form1->Edit2->Text(), "75");
  EXPECT_FALSE(Form1->Button1->Enabled());
  EXPECT_FALSE(W(Form1->Button1)->isEnabled());
  EXPECT_EQ(QtFocused(), "Edit2");

  Press(Qt::Key_Tab);
  ASSERT_EQ(QtFocused(), "Edit3");
  Type("5");
  EXPECT_EQ(E(Form1->Edit3)->text(), "5");
  // Back in the minutes field, its whole text selected, so the next digit replaces it.
  EXPECT_EQ(Focused(), "Edit2");
  EXPECT_EQ(QtFocused(), "Edit2");
  EXPECT_EQ(E(Form1->Edit2)->selectedText(), "75");
  Type("3");
  EXPECT_EQ(E(Form1->Edit2)->text(), "3");
  EXPECT_EQ(Form1->Edit2->Text(), "3");
  EXPECT_TRUE(W(Form1->Button1)->isEnabled());
}

TEST_F(Typing, TheLimitRefusesTheThirdKeystrokeButNotAnAssignedText) {
  Start();
  Type("123");  // over the selected "0" of the hours field
  EXPECT_EQ(E(Form1->Edit1)->text(), "12");
  EXPECT_EQ(Form1->Edit1->Text(), "12");

  Form1->Edit1->SetText("100");
  EXPECT_EQ(E(Form1->Edit1)->text(), "100");
  Type("4");  // the caret stands at the start of the new text
  EXPECT_EQ(E(Form1->Edit1)->text(), "100");
  EXPECT_EQ(Form1->Edit1->Text(), "100");
  // Deleting from an over-long text is always allowed.
  Press(Qt::Key_End);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(E(Form1->Edit1)->text(), "10");
  EXPECT_EQ(Form1->Edit1->Text(), "10");
}

struct PasteCase {
  const char* before;
  int selStart;
  int selLength;
  const char* pasted;
  const char* after;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
  *out << '"' << c.before << "\" selected " << c.selStart << "+" << c.selLength << ", pasting \"" << c.pasted << '"';
}

class Pasting : public MoxelOnQt, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Pasting, TakesWhatFitsTheRoomLeft) {
  const PasteCase& c = GetParam();
  Start();
  Form1->Edit3->SetFocus();
  Form1->Edit3->SetText(c.before);
  Form1->Edit3->SetSelection(c.selStart, c.selLength);
  E(Form1->Edit3)->insert(c.pasted);  // as the user's paste: a change Qt calls an edit
  EXPECT_EQ(E(Form1->Edit3)->text().toStdString(), c.after);
  EXPECT_EQ(Form1->Edit3->Text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pasting,
                         ::testing::Values(PasteCase{"", 0, 0, "345", "34"}, PasteCase{"1", 1, 0, "23", "12"},
                                           PasteCase{"1", 0, 0, "23", "21"}, PasteCase{"12", 0, 2, "9", "9"},
                                           PasteCase{"12", 1, 1, "78", "17"}, PasteCase{"100", 0, 1, "5", "100"}));

TEST_F(Typing, ReadOnlyFieldsDuringACountdownTakeNoKeystroke) {
  Start();
  Type("1");  // an hour: this countdown never comes near its end here
  Press(Qt::Key_Return);
  ASSERT_TRUE(Form1->Timer1->Enabled());
  EXPECT_TRUE(E(Form1->Edit1)->isReadOnly());
  Type("7");
  EXPECT_EQ(E(Form1->Edit1)->text(), "1");
  EXPECT_EQ(Form1->Edit1->Text(), "1");
  Press(Qt::Key_Return);  // stop
  EXPECT_FALSE(E(Form1->Edit1)->isReadOnly());
}

}  // namespace

/*
 * Checks how form layouts are read and what a bad one does to the start-up. The parser tests hand
 * text straight to tk::ParseLayout and look at the tree it returns or the tk::ELayoutError it
 * throws. The start-up tests put a bad layout on the bed, create the application and call
 * moxel::CreateWindows, which must return false after exactly one error box. The bed's text takes
 * the place of the embedded one whether it is set before or after RegisterEmbeddedResources, but
 * both must be done before CreateWindows.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxel_test_bed.h"
#include "toolkit/core/layout.h"
#include "toolkit/core/resources.h"

namespace {

class MalformedLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedLayout, IsALayoutErrorNeverACrash) { EXPECT_THROW(tk::ParseLayout(GetParam()), tk::ELayoutError); }

// The texts cover headers cut short, a missing or surplus "end", a string left open at the end of
// its line, and a missing value or equals sign. Among the values, {ABC} has an odd number of hex
// digits, {ZZ} none at all, #300 does not fit in a byte and 99999999999 is beyond a 32-bit
// integer.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedLayout,
                         ::testing::Values("", "garbage", "object", "object Form1", "object Form1: TForm1",
                                           "object Form1: TForm1\n  Caption = 'open\nend",
                                           "object Form1: TForm1\n  Left = \nend",
                                           "object Form1: TForm1\n  Left 5\nend", "object Form1: TForm1\nend\nend",
                                           "object Form1: TForm1\n  Picture.Data = {ABC}\nend",
                                           "object Form1: TForm1\n  Picture.Data = {ZZ}\nend",
                                           "object Form1: TForm1\n  Items.Strings = ('a' 5)\nend",
                                           "object Form1: TForm1\n  Set = [a, ]\nend",
                                           "object Form1: TForm1\n  C = #300\nend",
                                           "object Form1: TForm1\n  Left = 99999999999\nend"));

TEST(LayoutParser, ReadsEveryKindOfValue) {
  // In B a doubled quote inside a string stands for one quote, and #10 joins a line feed between
  // two quoted pieces, which gives It's, a line feed and x. Set elements are parted by commas,
  // list strings by blanks, and hex digits may be of either case.
  const tk::LayoutObject root = tk::ParseLayout(
      "object F: TF\n  A = -11\n  B = 'It''s'#10'x'\n  C = [x, y]\n  D = ('a' 'b')\n  E = {0aFF}\n  G = True\n"
      "  object E1: TEdit\n  end\nend\n");
  // Properties keep the order in which they were written, so the checks below go by index. ASSERT
  // ends the test here if one is missing, before an index can run past the end.
  ASSERT_EQ(root.Properties.size(), 6u);
  EXPECT_EQ(root.Properties[0].second.AsInt("A"), -11);
  EXPECT_EQ(root.Properties[1].second.AsString("B"), "It's\nx");
  EXPECT_EQ(root.Properties[2].second.AsSet("C"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(root.Properties[3].second.AsStrings("D"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(root.Properties[4].second.AsBytes("E"), (std::vector<std::uint8_t>{0x0A, 0xFF}));
  EXPECT_TRUE(root.Properties[5].second.AsBool("G"));
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].ClassName, "TEdit");
}

// The hundred objects are properly closed, so it is the depth that is refused. The parser's limit
// must lie below 100 levels.
TEST(LayoutParser, DeepNestingIsRefused) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "object A: TB\n";
  for (int i = 0; i < 100; ++i) text += "end\n";
  EXPECT_THROW(tk::ParseLayout(text), tk::ELayoutError);
}

// A broken stored layout is a start-up error: reported once, the start-up ends, no crash.
class BrokenLayoutAtStartUp : public MoxelTestBed, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenLayoutAtStartUp, IsReportedAndStartUpEnds) {
  bed.SetResource("TFORM1", GetParam());
  moxel::RegisterEmbeddedResources();
  app = std::make_unique<tk::TApplication>(bed);
  EXPECT_FALSE(moxel::CreateWindows());
  // ASSERT rather than EXPECT, because the lines below read the first box and would index an empty
  // list if none had appeared.
  ASSERT_EQ(bed.MessageBoxes().size(), 1u);
  EXPECT_EQ(bed.MessageBoxes()[0].caption, "Moxel");
  EXPECT_EQ(bed.MessageBoxes()[0].flags, sys::kMbOk | sys::kMbIconError);
  EXPECT_NE(bed.MessageBoxes()[0].text.find("Layout error"), std::string::npos) << bed.MessageBoxes()[0].text;
  // The main window comes first, and its failure keeps the second from being created.
  EXPECT_EQ(Form2, nullptr);
}

// Just the first text fails to parse. The others are well formed and fail when they are applied to
// TForm1, so they test the loading and not the grammar.
INSTANTIATE_TEST_SUITE_P(Layouts, BrokenLayoutAtStartUp,
                         ::testing::Values("object Form1: TForm1\n  Caption = 'x\nend",  // unterminated string
                                           "object Form1: TForm2\nend",                  // another class
                                           "object Form1: TForm1\nend",                  // controls missing
                                           "object Form1: TForm1\n  Bogus = 1\nend",     // unknown property
                                           "object Form1: TForm1\n  OnCreate = NoSuchHandler\nend",  // unknown handler
                                           "object Form1: TForm1\n  object Edit1: TLabel\n  end\nend",  // wrong class
                                           "object Form1: TForm1\n  object X: TWidget\n  end\nend"));   // unknown class

// A handler bound to an event of another kind would run where its code assumes what does not
// hold: the tick as the creation handler runs before the dialog exists, and as the seconds
// field's change handler it runs again on each of its own writes until the stack is gone.
// Each binding is refused while the layout loads, before any handler runs.
struct Rebinding {
  const char* object;  // the object's header line in the real layout
  const char* from;    // its binding there
  // The replacement need not be a binding: one case turns a button's Enabled from False to True.
  const char* to;
};

struct MismatchCase {
  const char* resource;
  // Applied in order, each to the text the one before has left.
  std::vector<Rebinding> rebindings;
  // Looked for as a part of the box's text, so a case may give just the beginning of the message.
  const char* reported;  // the event and the handler named in the report
};

class MismatchedHandlerAtStartUp : public MoxelTestBed, public ::testing::WithParamInterface<MismatchCase> {
 protected:
  // The real stored layout with the case's bindings replaced.
  static std::string Rebound(const MismatchCase& c) {
    // This is a copy, so the registered layout stays whole for the next case. value() throws if
    // the resource is not registered, which is why RegisterEmbeddedResources has to run before
    // this.
    std::string text = tk::FindRegisteredResource(c.resource).value();
    for (const Rebinding& r : c.rebindings) {
      const std::size_t object = text.find(r.object);
      // The first "end" indented by two blanks closes a control placed directly on the form. For
      // the form itself it is the end of its first such control, so the search covers the form's
      // own properties and that control.
      const std::size_t end = text.find("\n  end", object);
      const std::size_t at = text.find(r.from, object);
      // A match behind the end belongs to another object: "OnChange = Edit1Change", for one,
      // stands in both Edit1 and Edit3. Throwing makes the test fail when the stored layout no
      // longer has the expected line, where otherwise an unchanged layout would be tested.
      if (object == std::string::npos || at == std::string::npos || (end != std::string::npos && at > end))
        throw std::logic_error(std::string("no ") + r.from + " in " + r.object);
      // The new text may differ in length, so positions found earlier no longer hold and the next
      // round searches afresh.
      text.replace(at, std::string(r.from).size(), r.to);
    }
    return text;
  }
};

TEST_P(MismatchedHandlerAtStartUp, IsALayoutErrorNamingEventAndHandler) {
  moxel::RegisterEmbeddedResources();
  bed.SetResource(GetParam().resource, Rebound(GetParam()));
  app = std::make_unique<tk::TApplication>(bed);
  EXPECT_FALSE(moxel::CreateWindows());
  ASSERT_EQ(bed.MessageBoxes().size(), 1u);
  const std::string& text = bed.MessageBoxes()[0].text;
  EXPECT_EQ(bed.MessageBoxes()[0].caption, "Moxel");
  EXPECT_EQ(bed.MessageBoxes()[0].flags, sys::kMbOk | sys::kMbIconError);
  EXPECT_NE(text.find("Layout error"), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().reported), std::string::npos) << text;
  // The resource is a plain character pointer, so one side is made a std::string to compare the
  // characters and not the addresses. The TFORM2 cases fail at the second window itself and say
  // nothing about the pointer.
  if (GetParam().resource == std::string("TFORM1")) {
    EXPECT_EQ(Form2, nullptr) << "the start-up ends at the main window";
  }
}

constexpr const char* kForm1 = "object Form1: TForm1";

// What counts is the kind a handler was published with, not its name or the object it was written
// for. The first case also enables Button2, which is no error in itself, so the report still names
// OnCreate. The second has two wrong bindings but expects one box, naming the form's own: loading
// stops at the first mismatch, and the form's events come before those of its controls. Together
// the cases refuse a wrong handler for creation, change, click, timer and show events.
INSTANTIATE_TEST_SUITE_P(
    Bindings, MismatchedHandlerAtStartUp,
    ::testing::Values(MismatchCase{"TFORM1",
                                   {{kForm1, "OnCreate = FormCreate", "OnCreate = Timer1Timer"},
                                    {"object Button2: TButton", "Enabled = False", "Enabled = True"}},
                                   "Form1.OnCreate: Timer1Timer is a timer handler, not a creation handler"},
                      MismatchCase{"TFORM1",
                                   {{kForm1, "OnCreate = FormCreate", "OnCreate = Timer1Timer"},
                                    {"object Edit3: TEdit", "OnChange = Edit1Change", "OnChange = Timer1Timer"}},
                                   "Form1.OnCreate: Timer1Timer"},
                      MismatchCase{"TFORM1",
                                   {{"object Edit3: TEdit", "OnChange = Edit1Change", "OnChange = Timer1Timer"}},
                                   "Edit3.OnChange: Timer1Timer is a timer handler, not a change handler"},
                      MismatchCase{"TFORM1",
                                   {{"object Edit1: TEdit", "OnChange = Edit1Change", "OnChange = Button1Click"}},
                                   "Edit1.OnChange: Button1Click is a click handler, not a change handler"},
                      MismatchCase{"TFORM1",
                                   {{"object Timer1: TTimer", "OnTimer = Timer1Timer", "OnTimer = Edit1Change"}},
                                   "Timer1.OnTimer: Edit1Change is a change handler, not a timer handler"},
                      MismatchCase{"TFORM1",
                                   {{"object Button2: TButton", "OnClick = Button2Click", "OnClick = FormCreate"}},
                                   "Button2.OnClick: FormCreate is a creation handler, not a click handler"},
                      MismatchCase{"TFORM2",
                                   {{"object Form2: TForm2", "OnShow = FormShow", "OnShow = Timer1Timer"}},
                                   "Form2.OnShow: Timer1Timer is a timer handler, not a show handler"},
                      MismatchCase{"TFORM2",
                                   {{"object Timer1: TTimer", "OnTimer = Timer1Timer", "OnTimer = FormShow"}},
                                   "Timer1.OnTimer: FormShow is a show handler, not a timer handler"}));

}  // namespace

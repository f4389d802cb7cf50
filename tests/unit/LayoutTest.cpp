/*
 * Checks the layout text parser first by itself, then through the program's start-up. The parser
 * cases feed tk::ParseLayout text directly: broken or too deeply nested text must end in
 * tk::ELayoutError, and one valid object is read back value by value. The start-up cases put a bad
 * layout in the test bed's TFORM1 resource and run CreateWindows, which must turn the failure into
 * a single message box and a false result.
 */
#include <gtest/gtest.h>

#include "MoxelTestBed.h"
#include "toolkit/core/Layout.h"

namespace {

class MalformedLayout : public ::testing::TestWithParam<const char*> {};

// An exception of another type fails the case too, so a number or index error must not escape the
// parser under its own type.
TEST_P(MalformedLayout, IsALayoutErrorNeverACrash) { EXPECT_THROW(tk::ParseLayout(GetParam()), tk::ELayoutError); }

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

TEST(Layout, ReadsEveryKindOfValue) {
  // In B the doubled quote stands for one quote and #10 for a line feed, and the adjoining pieces
  // join into one string of six characters.
  const tk::LayoutObject root = tk::ParseLayout(
      "object F: TF\n  A = -11\n  B = 'It''s'#10'x'\n  C = [x, y]\n  D = ('a' 'b')\n  E = {0aFF}\n  G = True\n"
      "  object E1: TEdit\n  end\nend\n");
  // The nested object is not counted here; it goes to Children. The assertion stops the test
  // before the indexing below, which relies on properties keeping their written order.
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

TEST(Layout, DeepNestingIsRefused) {
  // Each of the 100 objects gets its own end, so an unclosed object cannot be what raises the
  // error.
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
  // Must hold before the box is indexed below, and a second report of the same failure would break
  // it.
  ASSERT_EQ(bed.MessageBoxes().size(), 1u);
  EXPECT_EQ(bed.MessageBoxes()[0].caption, "Moxel");
  EXPECT_EQ(bed.MessageBoxes()[0].flags, sys::MB_OK | sys::MB_ICONERROR);
  EXPECT_NE(bed.MessageBoxes()[0].text.find("Layout error"), std::string::npos) << bed.MessageBoxes()[0].text;
  EXPECT_EQ(Form2, nullptr);
}

// Only the first text is broken as text; the others are well formed and fail when matched against
// the program's classes, properties and handlers.
INSTANTIATE_TEST_SUITE_P(Layouts, BrokenLayoutAtStartUp,
                         ::testing::Values("object Form1: TForm1\n  Caption = 'x\nend",  // unterminated string
                                           "object Form1: TForm2\nend",                  // another class
                                           "object Form1: TForm1\nend",                  // controls missing
                                           "object Form1: TForm1\n  Bogus = 1\nend",     // unknown property
                                           "object Form1: TForm1\n  OnCreate = NoSuchHandler\nend",  // unknown handler
                                           "object Form1: TForm1\n  object Edit1: TLabel\n  end\nend",  // wrong class
                                           "object Form1: TForm1\n  object X: TWidget\n  end\nend"));   // unknown class

}  // namespace

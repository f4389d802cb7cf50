// The command line: the three extractors, and Moxel started with arguments.
#include <ostream>
#include <vector>

#include "moxel_test_bed.h"

namespace {

// One time text and what each of the three extractors must give for it. Parts come back as text,
// so "00" and " 30" keep their zeros and blanks.
struct ExtractCase {
  const char* time;
  const char* hours;
  const char* minutes;
  const char* seconds;
};

class Extractors : public ::testing::TestWithParam<ExtractCase> {};

// The last part between colons is the seconds, the one before it the minutes, the next the hours,
// and parts further left are ignored: "12:34:56:78:90" gives 56, 78 and 90. An hours or minutes
// part that is absent reads as "0", but one that is present and empty reads as "", so "1:" gives
// "0", "1" and "". Seconds have no such default: the empty text gives "" for them.
TEST_P(Extractors, ReadTheTimeFromTheRight) {
  const ExtractCase& c = GetParam();
  EXPECT_EQ(ExtractHours(c.time), c.hours);
  EXPECT_EQ(ExtractMinutes(c.time), c.minutes);
  EXPECT_EQ(ExtractSeconds(c.time), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Times, Extractors,
                         ::testing::Values(ExtractCase{"90", "0", "0", "90"}, ExtractCase{"5:00", "0", "5", "00"},
                                           ExtractCase{"1:30:00", "1", "30", "00"},
                                           ExtractCase{"1:2:3:4", "2", "3", "4"},
                                           ExtractCase{"12:34:56:78:90", "56", "78", "90"},
                                           ExtractCase{":1:2:3", "1", "2", "3"}, ExtractCase{"a:b:c", "a", "b", "c"},
                                           ExtractCase{"1:", "0", "1", ""}, ExtractCase{":5", "0", "", "5"},
                                           ExtractCase{"1::", "1", "", ""}, ExtractCase{"::5", "", "", "5"},
                                           ExtractCase{"::", "", "", ""}, ExtractCase{"", "0", "0", ""},
                                           ExtractCase{"1: 30:00", "1", " 30", "00"}, ExtractCase{":", "0", "", ""}));

struct ArgumentsCase {
  std::vector<std::string> arguments;
  const char* fields;
  // The index in ComboBoxMethod. The rows expect 1 when no method option is applied.
  int method;
  bool force;
  bool running;
  const char* report;   // the one error report, or "" for none
  const char* focused;  // the focused control once the window is up
};

// The brackets keep an empty argument visible in a failure message, as "[]".
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
  for (const auto& a : c.arguments) *os << '[' << a << ']';
}

class Arguments : public MoxelTestBed, public ::testing::WithParamInterface<ArgumentsCase> {};

// The first non-empty argument is taken as the time, even if it looks like an option: {"--reboot",
// "0:5:0"} puts "--reboot" in the seconds and leaves the method at 1. Among several method options
// the last one wins, and an unknown option changes nothing.
TEST_P(Arguments, FillTheFieldsApplyTheOptionsAndStart) {
  const ArgumentsCase& c = GetParam();
  Start(c.arguments);
  EXPECT_EQ(Fields(), c.fields);
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), c.method);
  EXPECT_EQ(Form1->CheckBoxForce->Checked(), c.force);
  EXPECT_EQ(Form1->LabelForce->Visible(), c.force);
  EXPECT_EQ(Form1->Timer1->Enabled(), c.running);
  EXPECT_EQ(Form1->Button2->Enabled(), c.running);
  EXPECT_EQ(Form1->Edit1->ReadOnly(), c.running);
  // The start button is off in each case, for different reasons: the countdown already runs, or
  // the fields hold no time that could be started.
  EXPECT_FALSE(Form1->Button1->Enabled());
  if (*c.report)
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("Moxel: ") + c.report}));
  else
    EXPECT_TRUE(Boxes().empty());
  // The window comes up after the report, with the focus where the validation put it.
  EXPECT_TRUE(Form1->Visible());
  EXPECT_NE(Form2, nullptr);
  EXPECT_EQ(Focused(), c.focused);
}

// The rows that expect this report also expect the options after the time to have no effect:
// {"90", "--reboot"} keeps method 1, and {"1:x:0", "--noforce"} keeps the force box checked. A
// time that merely amounts to nothing, such as "0:0:0", gives no report and its options still
// count.
constexpr const char* kFocusError = "Cannot focus a disabled or invisible window.";

// In the "1::" row the seconds field shows 0 although the extractor gives "" for it, whereas "::"
// leaves all three fields empty and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    ::testing::Values(ArgumentsCase{{}, "0,0,0", 1, true, false, "", "Edit1"},
                      ArgumentsCase{{"1:30:00"}, "1,30,00", 1, true, true, "", "Edit1"},
                      ArgumentsCase{{"5:00"}, "0,5,00", 1, true, true, "", "Edit1"},
                      ArgumentsCase{{"1:2:3:4"}, "2,3,4", 1, true, true, "", "Edit1"},
                      ArgumentsCase{{"99:59:59"}, "99,59,59", 1, true, true, "", "Edit1"},
                      ArgumentsCase{{"0:10:0", "--hibernate", "--noforce"}, "0,10,0", 4, false, true, "", "Edit1"},
                      ArgumentsCase{{"1:00:00", "--REBOOT", "--logoff"}, "1,00,00", 0, true, true, "", "Edit1"},
                      ArgumentsCase{{"0:0:5", "--noforce", "--bogus"}, "0,0,5", 1, false, true, "", "Edit1"},
                      ArgumentsCase{{"0:0:0", "--reboot"}, "0,0,0", 2, true, false, "", "Edit1"},
                      ArgumentsCase{{"--reboot"}, "0,0,--reboot", 1, true, false, "", "Edit1"},
                      ArgumentsCase{{"--reboot", "0:5:0"}, "0,0,--reboot", 1, true, false, "", "Edit1"},
                      ArgumentsCase{{"::", "--suspend"}, ",,", 3, true, false, "", "Edit1"},
                      ArgumentsCase{{"x:1:0"}, "x,1,0", 1, true, false, "", "Edit1"},
                      ArgumentsCase{{"90", "--reboot"}, "0,0,90", 1, true, false, kFocusError, "Edit3"},
                      ArgumentsCase{{"100:0:0"}, "100,0,0", 1, true, false, kFocusError, "Edit1"},
                      ArgumentsCase{{"5:75"}, "0,5,75", 1, true, false, kFocusError, "Edit3"},
                      ArgumentsCase{{"1:x:0", "--noforce"}, "1,x,0", 1, true, false, kFocusError, "Edit2"},
                      ArgumentsCase{{"1::"}, "1,,0", 1, true, false, kFocusError, "Edit2"},
                      ArgumentsCase{{"0:60"}, "0,0,60", 1, true, false, kFocusError, "Edit3"},
                      ArgumentsCase{{"1: 30:00"}, "1, 30,00", 1, true, true, "", "Edit1"},
                      // No argument is empty: an empty item takes no place in the count.
                      ArgumentsCase{{"", "0:1:0"}, "0,1,0", 1, true, true, "", "Edit1"},
                      ArgumentsCase{{"0:0:5", "", "--monitoroff"}, "0,0,5", 5, true, true, "", "Edit1"},
                      // An option in another case is matched after lower-casing.
                      ArgumentsCase{{"0:0:5", "--NoForce", "--SUSPEND"}, "0,0,5", 3, false, true, "", "Edit1"}));

class CommandLine : public MoxelTestBed {};

TEST_F(CommandLine, HugeArgumentsAreCutTo4096Characters) {
  // The empty item is dropped, not kept as a blank place, so three arguments become two and
  // "--reboot" moves up to index 1.
  const auto normalized = moxel::NormalizeArguments({std::string(10000, 'a'), "", "--reboot"});
  ASSERT_EQ(normalized.size(), 2u);
  EXPECT_EQ(normalized[0].size(), moxel::kMaxArgumentLength);
  EXPECT_EQ(normalized[1], "--reboot");
}

TEST_F(CommandLine, AHugeTimeArgumentIsCutNeverRefused) {
  Start({"0:0:" + std::string(5000, '1'), "--reboot"});
  EXPECT_EQ(Form1->Edit1->Text(), "0");
  EXPECT_EQ(Form1->Edit2->Text(), "0");
  // The limit covers the whole argument: "0:0:" takes 4 of the 4096 characters, which leaves 4092
  // of the 5000 ones.
  EXPECT_EQ(Form1->Edit3->Text(), std::string(4096 - 4, '1'));
  // Not a 32-bit number: counted as zero, silently; the options still apply.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), 2);
}

TEST_F(CommandLine, CommandLineCountdownTicksOnceTheLoopRuns) {
  Start({"0:0:3", "--monitoroff", "--noforce"});
  EXPECT_EQ(Fields(), "0,0,3");
  // The first tick falls exactly one second after the start and is included in this run, so 3
  // becomes 2.
  bed.RunFor(1.0);
  EXPECT_EQ(Fields(), "0,0,2");
}

}  // namespace

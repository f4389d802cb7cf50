// A raw command line through the whole start-up on the headless test bed: split, normalised,
// handed to the application, and read by the main window's creation handler. The window that
// comes up is held against a model of the rules written here:
//   - the fields take the parts of argument 1 one by one, each change validated at once (an
//     assignment of the text a field already holds validates nothing), then once more;
//   - a validation whose non-zero test passes (hours, minutes, seconds converted strictly up
//     to the first non-zero; a text that is not a number first makes the time zero) and that
//     finds a field out of range asks to focus that field, which the hidden window refuses:
//     reported once by the default error report, and the rest of the handler is skipped;
//   - otherwise the options apply (compared after lower-casing, the last method wins,
//     "--noforce" clears Force and hides its warning) and a non-zero time, being valid,
//     starts the countdown; "start" is never left enabled.
// Every system call of the start-up goes to the recording table, never to the machine, and
// none of them asks for a power action: a time like 0:0:1 starts the countdown, but the
// message loop, which alone lets it expire, is never run here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/isolate_from_system.h"
#include "fuzz/no_power_call.h"
#include "fuzz/reference_command_line.h"
#include "fuzz/reference_number.h"
#include "resources/embedded_resources.h"
#include "system/fake/recording_table.h"
#include "toolkit/core/command_line_split.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/toolkit.h"

namespace {

using Arguments = std::vector<std::string>;
using Fields = std::array<std::string, 3>;

constexpr std::array<int, 3> kLimits = {99, 59, 59};
constexpr std::array<std::string_view, 6> kMethods = {"--logoff",  "--poweroff",  "--reboot",
                                                      "--suspend", "--hibernate", "--monitoroff"};

std::string Show(const Arguments& arguments) {
  std::string text = "[";
  for (const std::string& a : arguments) text += "<" + a + ">";
  return text + "]";
}

bool NonZero(const Fields& fields) {
  for (const std::string& f : fields) {
    const std::optional<std::int32_t> v = moxel::fuzz::ReferenceNumber(f);
    if (!v) return false;
    if (*v != 0) return true;
  }
  return false;
}

// The field a validation asks to focus: the first out of range, when the time is non-zero.
std::optional<int> FieldToFocus(const Fields& fields) {
  if (!NonZero(fields)) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t v = moxel::fuzz::ReferenceNumber(fields[i]).value_or(-1);
    if (v < 0 || v > kLimits[i]) return i;
  }
  return std::nullopt;
}

// No option holds a letter outside ASCII, so a byte that is not an ASCII capital must match
// as it stands, whatever the code page makes of it.
bool IsOption(const std::string& argument, std::string_view option) {
  if (argument.size() != option.size()) return false;
  for (std::size_t i = 0; i < option.size(); ++i) {
    char c = argument[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != option[i]) return false;
  }
  return true;
}

struct Expected {
  Fields fields{"0", "0", "0"};
  std::optional<int> failedFocus;  // the field whose focus request failed, when one did
  bool running = false;
  int method = 1;  // "Power-off"
  bool force = true;
};

Expected Model(const Arguments& arguments) {
  Expected e;
  if (arguments.empty()) return e;
  const std::array<std::string, 3> parts = moxel::fuzz::ReferenceParts(arguments[0]);
  for (std::size_t i = 0; i < 3 && !e.failedFocus; ++i) {
    if (e.fields[i] == parts[i]) continue;
    e.fields[i] = parts[i];
    e.failedFocus = FieldToFocus(e.fields);
  }
  if (!e.failedFocus) e.failedFocus = FieldToFocus(e.fields);
  if (e.failedFocus) return e;
  for (std::size_t a = 1; a < arguments.size(); ++a) {
    for (std::size_t m = 0; m < kMethods.size(); ++m)
      if (IsOption(arguments[a], kMethods[m])) e.method = static_cast<int>(m);
    if (IsOption(arguments[a], "--noforce")) e.force = false;
  }
  e.running = NonZero(e.fields);
  return e;
}

void CheckWindow(const Arguments& arguments, const tk::HeadlessBackend& bed) {
  const Expected want = Model(arguments);
  const std::string context = Show(arguments) + " fields <" + Form1->Edit1->Text() + "|" + Form1->Edit2->Text() + "|" +
                              Form1->Edit3->Text() + ">";

  FUZZ_CHECK(Form1->Edit1->Text() == want.fields[0] && Form1->Edit2->Text() == want.fields[1] &&
                 Form1->Edit3->Text() == want.fields[2],
             context + ", expected <" + want.fields[0] + "|" + want.fields[1] + "|" + want.fields[2] + ">");
  const auto& boxes = bed.MessageBoxes();
  if (want.failedFocus) {
    FUZZ_CHECK(boxes.size() == 1 && boxes[0].caption == "Moxel" &&
                   boxes[0].text == "Cannot focus a disabled or invisible window.",
               context + ": the refused focus request is reported once");
    const std::array<tk::TWinControl*, 3> edits = {Form1->Edit1, Form1->Edit2, Form1->Edit3};
    FUZZ_CHECK(Form1->ActiveControl() == edits[static_cast<std::size_t>(*want.failedFocus)],
               context + ": the field out of range is to have the focus at the first showing");
  } else {
    FUZZ_CHECK(boxes.empty(), context + ": no message for a time that is zero, not a number, or valid");
  }
  FUZZ_CHECK(!Form1->Button1->Enabled(), context + ": start left enabled");
  FUZZ_CHECK(Form1->Button2->Enabled() == want.running && Form1->Timer1->Enabled() == want.running &&
                 Form1->Edit1->ReadOnly() == want.running && Form1->Edit3->ReadOnly() == want.running,
             context + (want.running ? ": the countdown should run" : ": the window should be idle"));
  FUZZ_CHECK(Form1->ComboBoxMethod->ItemIndex() == want.method,
             context + ": method " + std::to_string(Form1->ComboBoxMethod->ItemIndex()));
  FUZZ_CHECK(Form1->CheckBoxForce->Checked() == want.force && Form1->LabelForce->Visible() == want.force,
             context + ": Force and its warning");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  moxel::fuzz::IsolateFromSystem();
  moxel::RegisterEmbeddedResources();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const Arguments arguments = moxel::NormalizeArguments(tk::SplitCommandLine(line));

  sys::testing::RecordingTable os;
  tk::HeadlessBackend bed;
  {
    tk::TApplication app(bed);
    app.SetArguments(arguments);
    FUZZ_CHECK(moxel::CreateWindows(), Show(arguments) + ": the start-up failed");
    moxel::fuzz::CheckNoPowerCall(os, Show(arguments));
    CheckWindow(arguments, bed);
  }
  Form1 = nullptr;
  Form2 = nullptr;
  return 0;
}

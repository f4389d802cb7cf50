// A whole window from a fuzzed layout: the start-up on the headless test bed with one of the
// two stored layouts replaced. Whatever the layout says, the start-up must end in one of two
// ways: the windows exist, or the failure was shown by the default error report (caption
// "Moxel") and the start-up stopped. A crash, a hang or any other escape is a fault.
//
// Input: one control byte, then the layout text.
//   bit 0     the text replaces TFORM1 (0) or TFORM2 (1); the other keeps the real layout
//   bits 1-2  the screen's pixels per inch: 96, 120, 144 or 48, for the scaling at creation
//   bit 3     after a successful start-up, show the main window and run the message loop for
//             a few virtual seconds, so handlers bound by the layout get to run
// Every system call goes to the recording table, never to the machine, and the start-up makes
// no power call whatever the layout binds. The loop of bit 3 is not held to that: a layout
// sets the timers' intervals, so a countdown and its confirmation may run out in it.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/isolate_from_system.h"
#include "fuzz/no_power_call.h"
#include "resources/embedded_resources.h"
#include "system/fake/recording_table.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int kPixelsPerInch[] = {96, 120, 144, 48};
constexpr double kLoopSeconds = 2.5;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  moxel::fuzz::IsolateFromSystem();
  moxel::RegisterEmbeddedResources();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string layout(reinterpret_cast<const char*>(data + 1), size - 1);

  sys::testing::RecordingTable os;
  tk::HeadlessBackend bed;
  bed.SetResource((control & 1) ? "TFORM2" : "TFORM1", layout);
  bed.pixelsPerInch = kPixelsPerInch[(control >> 1) & 3];
  {
    tk::TApplication app(bed);
    const bool created = moxel::CreateWindows();
    moxel::fuzz::CheckNoPowerCall(os, "the start-up");
    const auto& boxes = bed.MessageBoxes();
    if (!created) {
      FUZZ_CHECK(!boxes.empty() && boxes.back().caption == "Moxel" && !boxes.back().text.empty(),
                 "a failed start-up is reported");
    } else {
      FUZZ_CHECK(Form1 != nullptr && Form2 != nullptr, "both windows after a start-up that succeeded");
      if (control & 8) {
        // As the program's own loop: a bounded stretch of virtual time, then the end.
        bed.At(kLoopSeconds, [&app] { app.Terminate(); });
        try {
          app.Run();
        } catch (const std::exception& error) {
          app.ShowException(error);
        }
      }
    }
  }
  Form1 = nullptr;
  Form2 = nullptr;
  return 0;
}

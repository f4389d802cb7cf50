// The longest countdown, 99:59:59, run to its expiry on the headless bed's virtual clock with
// the recording system table behind it: 360,000 ticks, each with its borrow, its three field
// changes and the validation they trigger, then the dialog's ten seconds. Only the run from
// "start" on is timed; building the application and tearing it down are not.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "resources/embedded_resources.h"
#include "system/fake/recording_table.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/toolkit.h"

namespace {

constexpr double kExpiryTick = 360000.0;

void LongestCountdownToExpiry(benchmark::State& state) {
  moxel::RegisterEmbeddedResources();
  for (auto _ : state) {
    state.PauseTiming();
    sys::testing::RecordingTable os;
    tk::HeadlessBackend bed;
    auto app = std::make_unique<tk::TApplication>(bed);
    app->SetArguments({});
    if (!moxel::CreateWindows()) {
      state.SkipWithError("the windows were not created");
      break;
    }
    app->ShowMainForm();
    double shownAt = -1;
    const tk::TNotifyEvent show = Form2->OnShow;
    Form2->OnShow = [&](tk::TObject* sender) {
      shownAt = bed.Now();
      show(sender);
    };
    Form1->Edit1->SetText("99");
    Form1->Edit2->SetText("59");
    Form1->Edit3->SetText("59");
    state.ResumeTiming();

    bed.Click(*Form1->Button1);
    const bool expired = bed.RunUntil([&] { return shownAt >= 0; }, kExpiryTick + 10);

    state.PauseTiming();
    // A countdown that ended early or late would make the figure meaningless.
    if (!expired || shownAt != kExpiryTick) state.SkipWithError("the dialog did not open at tick 360,000");
    // By now the dialog has confirmed itself (ten more virtual seconds) into the recording table.
    app.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    state.ResumeTiming();
  }
  state.counters["ticks"] = benchmark::Counter(kExpiryTick, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(LongestCountdownToExpiry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Keeping the computer awake while a countdown runs: a countdown longer than the system's own
// idle-sleep delay would otherwise end with the machine asleep and both timers stopped with
// it, and the chosen action would come only whenever somebody woke the machine.
#include "forms/Unit1.h"
#include "system/table.h"

void KeepAwakeWhileRunning(tk::TTimer* timer) {
  // The timer reports its own switching, so starting by "start" or by the command line,
  // stopping by "stop" or by the expiry (before the dialog, so before any request of ours),
  // and the end of the program all take the one path; a refused timer reports nothing. The
  // state belongs to the calling thread, the user-interface thread the timer switches on.
  timer->OnRunningChange = [](bool running) {
    sys::Sys().SetThreadExecutionState(running ? sys::kEsContinuous | sys::kEsSystemRequired : sys::kEsContinuous);
  };
}

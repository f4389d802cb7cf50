#include "app/linux/warm_up.h"

#include <dlfcn.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace moxel {

struct ToolkitWarmUp::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool loaded = false;
  bool readFonts = false;
};

namespace {

void LoadLibraries(bool x11) {
  // By its soname, as the X11 platform plugin names it: the plugin's own file is found by Qt
  // in its plugin folders, and it is only a shim around this library. Never closed, as Qt
  // never unloads its platform.
  if (x11) ::dlopen("libQt6XcbQpa.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

void ReadFontConfiguration() {
  // Found among the libraries already loaded (Qt's GUI library needs fontconfig), so the
  // program itself does not depend on it.
  using Init = int (*)();
  if (const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace

ToolkitWarmUp::ToolkitWarmUp(bool x11) : state_(std::make_shared<State>()) {
  try {
    std::thread([x11, state = state_] {
      LoadLibraries(x11);
      std::unique_lock<std::mutex> lock(state->mutex);
      state->loaded = true;
      state->changed.notify_all();
      // A start-up that ends without a window never lets it go on.
      state->changed.wait(lock, [&] { return state->readFonts; });
      lock.unlock();
      ReadFontConfiguration();
    }).detach();
  } catch (const std::system_error&) {
    // Qt reads it all itself, as it always could.
    state_->loaded = true;
  }
}

void ToolkitWarmUp::AwaitLibraries() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->loaded; });
}

void ToolkitWarmUp::ReadFonts() {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->readFonts = true;
  state_->changed.notify_all();
}

}  // namespace moxel

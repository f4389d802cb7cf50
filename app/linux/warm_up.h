// What Qt reads on the UI thread before the first window, read ahead on a helper thread while
// start-up asks the display and the session bus and Qt starts:
// - the X11 platform's library with the dozen X extension libraries it needs, which Qt loads
//   as soon as the application object is made (with immediate binding: the relocations of
//   all of them are done at load);
// - fontconfig's configuration and font caches, read once per process when the first font is
//   needed: for a window with text, a tenth of everything start-up does.
// Whatever is ready by the time Qt asks is simply found loaded; nothing is done twice over
// (the dynamic linker loads a library once, and fontconfig keeps the first configuration
// made when two threads ask at once), and without a thread Qt does it all itself.
#pragma once

#include <memory>

namespace moxel {

class ToolkitWarmUp {
 public:
  // Starts the helper thread, which is never waited for at the end. `x11`: X11 is the
  // platform Qt will most likely take, so its library is worth loading.
  explicit ToolkitWarmUp(bool x11);

  // Waits until the libraries are loaded. Their initialisers may read the environment, and
  // so may fontconfig, while changing it from another thread is a data race: the start-up
  // changes it only between this and ReadFonts().
  void AwaitLibraries();
  // Lets the helper go on to the font configuration.
  void ReadFonts();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace moxel

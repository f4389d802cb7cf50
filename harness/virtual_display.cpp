#include "harness/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace moxel::harness {

namespace {

// A window that goes away between an event and our look at it is no fault here. Xlib has one
// error handler for the whole process, so ours holds only while we look: the errors our
// requests cause have all arrived by the XSync, and whatever the process had is put back.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* display) : display_(display), previous_(XSetErrorHandler(Ignore)) {}
  ~ErrorsIgnored() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  Display* const display_;
  const XErrorHandler previous_;
};

// Visits every window below `window`, depth first.
void ForEachWindow(Display* display, ::Window window, const std::function<void(::Window)>& visit) {
  visit(window);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) ForEachWindow(display, children[i], visit);
  if (children) XFree(children);
}

std::string TitleOf(Display* display, ::Window window) {
  XTextProperty property{};
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetTextProperty(display, window, &property, netWmName) && property.value) {
    std::string title(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return {};
}

bool IsWanted(Display* display, ::Window window, const std::string& title, int minimumSide) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  return attributes.map_state == IsViewable && attributes.width >= minimumSide && attributes.height >= minimumSide &&
         TitleOf(display, window) == title;
}

// One colour channel of an X pixel, scaled to 8 bits whatever the visual's depth.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long maximum = mask >> std::countr_zero(mask);
  return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
}

// A message of the window manager's protocols (WM_PROTOCOLS) to the program that owns `target`.
void SendProtocol(Display* display, ::Window target, Atom protocol, long timestamp) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = timestamp;
  event.xclient.data.l[2] = static_cast<long>(target);  // where a ping's answer names the window
  XSendEvent(display, target, False, NoEventMask, &event);
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  // -displayfd: the server picks a free display and writes its number on standard output.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
      ChildOptions{.output = Stream::kPipe, .errors = Stream::kDiscard});
  const std::string number = server_->ReadLine(std::chrono::seconds(20));
  if (number.empty()) return;
  display_ = XOpenDisplay((":" + number).c_str());
  if (!display_) return;
  name_ = ":" + number;
  // Not handed to the programs started later.
  ::fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
  // Top-level windows are the root's children (there is no window manager), so the root
  // hears of each one being mapped. The toolkit sends its answers to a ping to the root for
  // whoever listens there for the root's own structure.
  const ErrorsIgnored ignored(display_);
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | StructureNotifyMask);
}

VirtualDisplay::~VirtualDisplay() {
  if (display_) XCloseDisplay(display_);
}

std::vector<VirtualDisplay::Window> VirtualDisplay::MappedWindows() {
  std::vector<Window> windows;
  if (!display_) return windows;
  const ErrorsIgnored ignored(display_);
  ForEachWindow(display_, DefaultRootWindow(display_), [&](::Window w) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, w, &attributes) || attributes.map_state != IsViewable) return;
    const std::string title = TitleOf(display_, w);
    if (!title.empty()) windows.push_back({title, attributes.width, attributes.height});
  });
  return windows;
}

std::vector<std::string> VirtualDisplay::MappedWindowTitles() {
  std::vector<std::string> titles;
  for (const Window& w : MappedWindows()) titles.push_back(w.title);
  return titles;
}

void VirtualDisplay::Forget() {
  if (display_) XSync(display_, True);
}

std::optional<Clock::time_point> VirtualDisplay::WaitForWindow(const std::string& title, Clock::time_point deadline,
                                                               ChildProcess& program, int minimumSide) {
  if (!display_) return std::nullopt;
  const ErrorsIgnored ignored(display_);
  // Windows mapped before they had their title or their final size: watched until they do.
  std::set<::Window> candidates;
  const Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
  while (Clock::now() < deadline) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      const Clock::time_point seen = Clock::now();
      if (event.type == MapNotify) {
        const ::Window window = event.xmap.window;
        if (IsWanted(display_, window, title, minimumSide)) return seen;
        candidates.insert(window);
        XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
      } else if (event.type == PropertyNotify && candidates.count(event.xproperty.window) &&
                 (event.xproperty.atom == netWmName || event.xproperty.atom == XA_WM_NAME)) {
        if (IsWanted(display_, event.xproperty.window, title, minimumSide)) return seen;
      } else if (event.type == ConfigureNotify && candidates.count(event.xconfigure.window)) {
        if (IsWanted(display_, event.xconfigure.window, title, minimumSide)) return seen;
      } else if (event.type == UnmapNotify) {
        candidates.erase(event.xunmap.window);
      }
    }
    if (!program.Running()) return std::nullopt;
    // Wakes on the next event, or every 50 ms to look at the clock and the program.
    pollfd waiting{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&waiting, 1, 50);
  }
  return std::nullopt;
}

bool VirtualDisplay::RequestClose(const std::string& title, int minimumSide) {
  if (!display_) return false;
  const ErrorsIgnored ignored(display_);
  std::vector<::Window> targets;
  ForEachWindow(display_, DefaultRootWindow(display_), [&](::Window w) {
    if (IsWanted(display_, w, title, minimumSide)) targets.push_back(w);
  });
  const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  for (const ::Window target : targets) SendProtocol(display_, target, deleteWindow, CurrentTime);
  XFlush(display_);
  return !targets.empty();
}

std::optional<Clock::duration> VirtualDisplay::Ping(const std::string& title, Clock::duration patience) {
  if (!display_) return std::nullopt;
  const ErrorsIgnored ignored(display_);
  ::Window target = 0;
  ForEachWindow(display_, DefaultRootWindow(display_), [&](::Window w) {
    if (!target && IsWanted(display_, w, title, 0)) target = w;
  });
  if (!target) return std::nullopt;
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
  // Each ping carries its own number in place of a timestamp, so a late answer to an
  // earlier one is not taken for this one's.
  static long serial = 0;
  const long stamp = ++serial;
  const Clock::time_point sent = Clock::now();
  SendProtocol(display_, target, ping, stamp);
  XFlush(display_);
  // The answer is sent to the root window, which this connection watches for its children.
  const Clock::time_point deadline = sent + patience;
  while (Clock::now() < deadline) {
    while (XPending(display_)) {
      XEvent answer;
      XNextEvent(display_, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp) {
        return Clock::now() - sent;
      }
    }
    pollfd waiting{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&waiting, 1, 20);
  }
  return std::nullopt;
}

std::optional<VirtualDisplay::Image> VirtualDisplay::Capture(const std::string& title, int minimumSide) {
  if (!display_) return std::nullopt;
  const ErrorsIgnored ignored(display_);
  ::Window target = 0;
  ForEachWindow(display_, DefaultRootWindow(display_), [&](::Window w) {
    if (!target && IsWanted(display_, w, title, minimumSide)) target = w;
  });
  XWindowAttributes attributes{};
  if (!target || !XGetWindowAttributes(display_, target, &attributes)) return std::nullopt;
  // The server's framebuffer holds what the window shows: Xvfb composites nothing, and with
  // no window manager nothing covers a window the program placed on the screen.
  XImage* pixels = XGetImage(display_, target, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!pixels) return std::nullopt;
  Image image{attributes.width, attributes.height, {}};
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(pixels, x, y);
      image.pixels.push_back(Channel(pixel, pixels->red_mask) << 16 | Channel(pixel, pixels->green_mask) << 8 |
                             Channel(pixel, pixels->blue_mask));
    }
  }
  XDestroyImage(pixels);
  return image;
}

}  // namespace moxel::harness

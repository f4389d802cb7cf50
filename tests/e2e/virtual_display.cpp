/*
 * Starts an Xvfb server of its own and watches it as an ordinary X client. The constructor
 * launches the server, learns its display number and connects. Each query then walks the window
 * tree from the root again, so nothing about the windows is kept between calls. Without a
 * connection the queries return an empty list or false.
 */
#include "tests/e2e/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>

namespace moxel::test {

namespace {

// Visits every window below `window`, depth first.
void ForEachWindow(Display* display, ::Window window, const std::function<void(::Window)>& visit) {
  // The starting window is visited too, and a parent comes before its children.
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
    // The length comes from nitems, not from a terminating zero.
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

bool IsMapped(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  // IsViewable requires the ancestors to be mapped too; a mapped window inside an unmapped parent
  // does not count.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  // -displayfd: the server picks a free display and writes its number on standard output.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
      Environment{}, true);
  // Blocks for up to 20 seconds. An empty answer leaves name_ empty; "99" becomes ":99".
  const std::string number = server_->ReadLine(std::chrono::seconds(20));
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
}

VirtualDisplay::~VirtualDisplay() {
  // Members are destroyed after this body, so the connection closes while server_ still exists.
  if (display_) XCloseDisplay(display_);
}

std::vector<VirtualDisplay::Window> VirtualDisplay::MappedWindows() {
  std::vector<Window> windows;
  if (!display_) return windows;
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

bool VirtualDisplay::RequestClose(const std::string& title) {
  if (!display_) return false;
  ::Window target = 0;
  ForEachWindow(display_, DefaultRootWindow(display_), [&](::Window w) {
    // The walk cannot stop early, so the check on target keeps the first match, the outermost
    // along its branch.
    if (!target && IsMapped(display_, w) && TitleOf(display_, w) == title) target = w;
  });
  if (!target) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(display_, target, False, NoEventMask, &event);
  // Without the flush the event could stay in Xlib's output buffer. True means the request was
  // sent, not that the window has closed.
  XFlush(display_);
  return true;
}

}  // namespace moxel::test

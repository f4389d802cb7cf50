/*
 * Runs an X server as a child process and watches its root window to time when a program's window
 * appears. The constructor starts the server, learns its display number over a pipe, connects and
 * subscribes to the root's events; if the pipe, the number or the connection fails, the connection
 * stays null and the other calls do nothing. A measurement calls Forget, starts the program, then
 * calls WaitForWindow, and may end with RequestClose. These share one Xlib connection and its
 * event queue.
 */
#include "bench/runner/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <set>

namespace moxel::bench {

// Owns the display and closes it, so it must be given a non-null one; the constructor of XDisplay
// checks that first.
struct XDisplay::Connection {
  explicit Connection(Display* opened) : display(opened) {}
  ~Connection() { XCloseDisplay(display); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* const display;
};

namespace {

// Prefers _NET_WM_NAME and falls back to the older WM_NAME; a window with neither gives an empty
// title. Xlib allocates both values, so each is copied and then freed.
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

bool IsWanted(Display* display, ::Window window, const std::string& title) {
  XWindowAttributes attributes{};
  // Fails when the window is already gone, which then counts as no match.
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  return attributes.map_state == IsViewable && attributes.width >= 100 && attributes.height >= 100 &&
         TitleOf(display, window) == title;
}

// A window that goes away between the event and our look at it is not an error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplay::XDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // -displayfd: the server picks a free display and writes its number to that descriptor.
  server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ::close(fds[1]);
  // Our copy of the write end is closed by now, so the pipe isn't held open by us if the server
  // dies. A line "99" becomes the name ":99".
  const std::string number = ReadLine(fds[0], std::chrono::seconds(20));
  ::close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  Display* display = XOpenDisplay(name_.c_str());
  if (!display) {
    name_.clear();
    return;
  }
  connection_ = std::make_unique<Connection>(display);
  // Not handed to the programs started later.
  ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  // Xlib's default handler ends the process on a protocol error. The replacement applies to the
  // whole process, not just this connection.
  XSetErrorHandler(IgnoreErrors);
  // Top-level windows are the root's children (there is no window manager), so the root
  // hears of each one being mapped.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Waits until the server has handled the subscription, so a program started after this can't map
  // a window unnoticed.
  XSync(display, False);
}

// Members go in reverse order of declaration: the connection closes before the server's process
// object is destroyed.
XDisplay::~XDisplay() = default;

void XDisplay::Forget() {
  // The round trip brings in what the server has already sent, and True discards it, so a window
  // from an earlier run can't be taken for the new one.
  if (connection_) XSync(connection_->display, True);
}

std::optional<Clock::time_point> XDisplay::WaitForWindow(const std::string& title, Clock::time_point deadline,
                                                         ChildProcess& program) {
  if (!connection_) return std::nullopt;
  Display* display = connection_->display;
  // Windows mapped before they had their title or their final size: watched until they do.
  std::set<::Window> candidates;
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  while (Clock::now() < deadline) {
    // The queue is emptied before poll, because events Xlib has already read no longer make the
    // socket readable. XPending also sends out buffered requests.
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      // Taken before IsWanted, whose round trips to the server would otherwise add to the measured
      // time.
      const Clock::time_point seen = Clock::now();
      if (event.type == MapNotify) {
        const ::Window window = event.xmap.window;
        if (IsWanted(display, window, title)) return seen;
        candidates.insert(window);
        // Property changes bring a late title and structure changes a late size. A window that
        // qualifies that way is timed at that change, not at its mapping.
        XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
      } else if (event.type == PropertyNotify && candidates.count(event.xproperty.window) &&
                 (event.xproperty.atom == netWmName || event.xproperty.atom == XA_WM_NAME)) {
        if (IsWanted(display, event.xproperty.window, title)) return seen;
      } else if (event.type == ConfigureNotify && candidates.count(event.xconfigure.window)) {
        if (IsWanted(display, event.xconfigure.window, title)) return seen;
      } else if (event.type == UnmapNotify) {
        candidates.erase(event.xunmap.window);
      }
    }
    if (!program.Running()) return std::nullopt;
    // Wakes on the next event, or every 50 ms to look at the clock and the program.
    pollfd waiting{ConnectionNumber(display), POLLIN, 0};
    ::poll(&waiting, 1, 50);
  }
  return std::nullopt;
}

void XDisplay::RequestClose(const std::string& title) {
  if (!connection_) return;
  Display* display = connection_->display;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  for (unsigned int i = 0; i < count; ++i) {
    // There is no break after a match, so several windows with the same title are each asked.
    if (!IsWanted(display, children[i], title)) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = children[i];
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window.
    XSendEvent(display, children[i], False, NoEventMask, &event);
  }
  if (children) XFree(children);
  // Sends the buffered messages without waiting for the windows to close.
  XFlush(display);
}

}  // namespace moxel::bench

// moxel_probe: drives the Windows program from outside, as a user would, and prints what it
// sees. It runs beside Moxel.exe under the same Wine server and talks to its windows only
// through the system: finding windows by class and by the names their controls carry
// (the "Moxel.Name" property), reading texts and states, posting clicks, characters and keys.
//
//   moxel_probe COMMAND [ARGS...] [-- COMMAND [ARGS...]]...
//
// Commands (FORM is a window class: TForm1, TForm2; NAME a control's name; TIMEOUT in ms):
//   wait-window FORM [TIMEOUT]       until a visible window of that class exists
//   wait-hidden FORM [TIMEOUT]       until no visible window of that class exists
//   wait-active FORM [TIMEOUT]       until that window is its thread's active window
//   wait-focus FORM NAME [TIMEOUT]   until the control has the keyboard focus of its thread
//   dump FORM                        the form's line, then one line per named control
//   application                      the application window's line, then which forms it owns
//   wait-text FORM NAME TEXT [TIMEOUT]  until the control shows exactly TEXT
//   click FORM NAME                  posts BM_CLICK to the control
//   type FORM NAME TEXT              posts one WM_CHAR per character to the control
//   key FORM NAME KEY                posts WM_KEYDOWN and WM_KEYUP (enter, escape, tab, space,
//                                    up, down, left, right, back)
//   hold FORM NAME KEY REPEATS       a key held down: WM_KEYDOWN, REPEATS auto-repeated
//                                    WM_KEYDOWNs (previous-state bit set), then WM_KEYUP
//   close FORM                       posts WM_CLOSE to the form
//   syscommand WINDOW minimize|restore  posts WM_SYSCOMMAND to a form or to the application
//                                    window (WINDOW "application"), as the title bar or the
//                                    taskbar would
//   launch SHOW PROGRAM [ARGS...]    starts PROGRAM with the show command SHOW (a number) in
//                                    its start-up information, and does not wait for it
//   wait-box CAPTION [TIMEOUT]       until a message box with that caption is shown; prints it
//   box-ok CAPTION                   presses OK on that message box
//   sleep MS
// Lines printed: "form ...", "control ...", "application ...", "box ...", each a list of
// key=value pairs; texts are quoted with \n, \" and \\ escaped. A failed wait prints
// "timeout: ..." and the probe exits with 1.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDefaultTimeoutMs = 15000;

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  // WM_GETTEXT is marshalled between processes; GetWindowText would not ask a foreign control.
  char text[4096] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

std::string NameOf(HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropA(window, "Moxel.Name")));
  if (atom == 0) return {};
  char name[256] = {};
  GlobalGetAtomNameA(atom, name, sizeof name);
  return name;
}

struct Found {
  std::vector<HWND> windows;
  std::string className;
  bool visibleOnly = true;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  if (ClassOf(window) == found->className && (!found->visibleOnly || IsWindowVisible(window)))
    found->windows.push_back(window);
  return TRUE;
}

HWND FindTopLevel(const std::string& className, bool visibleOnly = true) {
  Found found;
  found.className = className;
  found.visibleOnly = visibleOnly;
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&found));
  return found.windows.empty() ? nullptr : found.windows.front();
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

HWND FindControl(HWND form, const std::string& name) {
  for (HWND child : Children(form))
    if (NameOf(child) == name) return child;
  return nullptr;
}

// The focused and active windows of the thread that owns the window.
GUITHREADINFO ThreadInfo(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info;
}

std::string Flag(const char* key, bool value) { return std::string(" ") + key + "=" + (value ? "1" : "0"); }

std::string RectText(HWND window, bool client) {
  RECT r{};
  if (client) {
    GetClientRect(window, &r);
    return " client=" + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
  }
  GetWindowRect(window, &r);
  HWND parent = GetAncestor(window, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow())
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return " left=" + std::to_string(r.left) + " top=" + std::to_string(r.top) +
         " width=" + std::to_string(r.right - r.left) + " height=" + std::to_string(r.bottom - r.top);
}

std::string KindOf(HWND window) {
  const std::string cls = ClassOf(window);
  if (cls == "Button") {
    const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return "checkbox";
    return type == BS_DEFPUSHBUTTON ? "button default=1" : "button default=0";
  }
  if (cls == "Edit") return "edit";
  if (cls == "ComboBox") return "combobox";
  if (cls == "Static") return "label";
  return cls;
}

void PrintForm(HWND form) {
  const GUITHREADINFO info = ThreadInfo(form);
  std::string focus = info.hwndFocus == form ? "(form)" : NameOf(info.hwndFocus);
  std::printf("form name=%s class=%s caption=%s%s%s%s%s%s active=%d focus=%s\n", NameOf(form).c_str(),
              ClassOf(form).c_str(), Quote(TextOf(form)).c_str(), Flag("visible", IsWindowVisible(form)).c_str(),
              Flag("enabled", IsWindowEnabled(form)).c_str(), Flag("minimized", IsIconic(form)).c_str(),
              RectText(form, false).c_str(), RectText(form, true).c_str(), info.hwndActive == form ? 1 : 0,
              focus.empty() ? "-" : focus.c_str());
}

void PrintControl(HWND control) {
  const std::string kind = KindOf(control);
  std::string line = "control name=" + NameOf(control) + " kind=" + kind + " text=" + Quote(TextOf(control)) +
                     Flag("visible", IsWindowVisible(control)) + Flag("enabled", IsWindowEnabled(control));
  if (kind == "checkbox") line += Flag("checked", SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
  if (kind == "edit") {
    line += Flag("readonly", (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) != 0);
    DWORD start = 0;
    DWORD end = 0;
    const auto selection = static_cast<DWORD>(SendMessageA(control, EM_GETSEL, 0, 0));
    start = LOWORD(selection);
    end = HIWORD(selection);
    line += " selection=" + std::to_string(start) + "-" + std::to_string(end);
    line += " limit=" + std::to_string(SendMessageA(control, EM_GETLIMITTEXT, 0, 0));
  }
  if (kind == "combobox") line += " index=" + std::to_string(SendMessageA(control, CB_GETCURSEL, 0, 0));
  line += RectText(control, false);
  std::printf("%s\n", line.c_str());
}

bool WaitFor(DWORD timeoutMs, const std::function<bool()>& condition) {
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(50);
  }
}

HWND FindBox(const std::string& caption) {
  Found found;
  found.className = "#32770";
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&found));
  for (HWND box : found.windows)
    if (TextOf(box) == caption) return box;
  return nullptr;
}

struct Failure {
  std::string message;
};

HWND RequireForm(const std::string& cls) {
  HWND form = FindTopLevel(cls, false);
  if (form == nullptr) throw Failure{"no window of class " + cls};
  return form;
}

HWND RequireControl(const std::string& cls, const std::string& name) {
  HWND control = FindControl(RequireForm(cls), name);
  if (control == nullptr) throw Failure{"no control " + name + " on " + cls};
  return control;
}

DWORD Timeout(const std::vector<std::string>& args, std::size_t index) {
  return args.size() > index ? static_cast<DWORD>(std::strtoul(args[index].c_str(), nullptr, 10)) : kDefaultTimeoutMs;
}

WPARAM VirtualKey(const std::string& key) {
  if (key == "enter") return VK_RETURN;
  if (key == "escape") return VK_ESCAPE;
  if (key == "tab") return VK_TAB;
  if (key == "space") return VK_SPACE;
  if (key == "up") return VK_UP;
  if (key == "down") return VK_DOWN;
  if (key == "left") return VK_LEFT;
  if (key == "right") return VK_RIGHT;
  if (key == "back") return VK_BACK;
  throw Failure{"unknown key " + key};
}

void Need(const std::vector<std::string>& args, std::size_t count) {
  if (args.size() < count) throw Failure{"too few arguments for " + args[0]};
}

void Run(const std::vector<std::string>& args) {
  const std::string& command = args[0];
  if (command == "wait-window") {
    Need(args, 2);
    if (!WaitFor(Timeout(args, 2), [&] { return FindTopLevel(args[1]) != nullptr; }))
      throw Failure{"timeout: no visible " + args[1]};
    std::printf("window class=%s visible=1\n", args[1].c_str());
  } else if (command == "wait-hidden") {
    Need(args, 2);
    if (!WaitFor(Timeout(args, 2), [&] { return FindTopLevel(args[1]) == nullptr; }))
      throw Failure{"timeout: " + args[1] + " still visible"};
    std::printf("window class=%s visible=0\n", args[1].c_str());
  } else if (command == "wait-active") {
    Need(args, 2);
    if (!WaitFor(Timeout(args, 2), [&] {
          HWND form = FindTopLevel(args[1]);
          return form != nullptr && ThreadInfo(form).hwndActive == form;
        }))
      throw Failure{"timeout: " + args[1] + " is not active"};
    std::printf("window class=%s active=1\n", args[1].c_str());
  } else if (command == "wait-focus") {
    // Activation and the focus are two steps inside the program: a look from outside can
    // fall between them, so a check of the focus waits for it first.
    Need(args, 3);
    std::string last;
    if (!WaitFor(Timeout(args, 3), [&] {
          HWND form = FindTopLevel(args[1]);
          last = form ? NameOf(ThreadInfo(form).hwndFocus) : "<no window>";
          return last == args[2];
        }))
      throw Failure{"timeout: the focus is on " + Quote(last) + ", not " + args[2]};
    std::printf("focus form=%s name=%s\n", args[1].c_str(), args[2].c_str());
  } else if (command == "dump") {
    Need(args, 2);
    HWND form = RequireForm(args[1]);
    PrintForm(form);
    for (HWND child : Children(form))
      if (!NameOf(child).empty()) PrintControl(child);
  } else if (command == "application") {
    HWND application = FindTopLevel("TApplication", false);
    if (application == nullptr) throw Failure{"no application window"};
    RECT r{};
    GetWindowRect(application, &r);
    // The handle as Wine's relay trace writes window handles.
    std::printf("application handle=%08llx caption=%s%s%s left=%ld top=%ld width=%ld height=%ld\n",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(application)),
                Quote(TextOf(application)).c_str(), Flag("visible", IsWindowVisible(application)).c_str(),
                Flag("minimized", IsIconic(application)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    for (const char* form : {"TForm1", "TForm2"}) {
      HWND window = FindTopLevel(form, false);
      if (window != nullptr)
        std::printf("owner form=%s owned_by_application=%d\n", form,
                    GetWindow(window, GW_OWNER) == application ? 1 : 0);
    }
  } else if (command == "wait-text") {
    Need(args, 4);
    std::string last;
    if (!WaitFor(Timeout(args, 4), [&] {
          HWND form = FindTopLevel(args[1], false);
          HWND control = form ? FindControl(form, args[2]) : nullptr;
          last = control ? TextOf(control) : "<missing>";
          return last == args[3];
        }))
      throw Failure{"timeout: " + args[2] + " shows " + Quote(last) + ", not " + Quote(args[3])};
    std::printf("text name=%s text=%s\n", args[2].c_str(), Quote(args[3]).c_str());
  } else if (command == "click") {
    Need(args, 3);
    // Posted, not sent: the click then runs from the program's own loop, and a modal window
    // it opens does not hold the probe.
    PostMessageA(RequireControl(args[1], args[2]), BM_CLICK, 0, 0);
  } else if (command == "type") {
    Need(args, 4);
    HWND control = RequireControl(args[1], args[2]);
    for (unsigned char c : args[3]) PostMessageA(control, WM_CHAR, c, 1);
  } else if (command == "key") {
    Need(args, 4);
    HWND control = RequireControl(args[1], args[2]);
    const WPARAM key = VirtualKey(args[3]);
    PostMessageA(control, WM_KEYDOWN, key, 1);
    PostMessageA(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  } else if (command == "hold") {
    Need(args, 5);
    HWND control = RequireControl(args[1], args[2]);
    const WPARAM key = VirtualKey(args[3]);
    const int repeats = std::atoi(args[4].c_str());
    PostMessageA(control, WM_KEYDOWN, key, 1);
    for (int i = 0; i < repeats; ++i) PostMessageA(control, WM_KEYDOWN, key, static_cast<LPARAM>(0x40000001u));
    PostMessageA(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  } else if (command == "close") {
    Need(args, 2);
    PostMessageA(RequireForm(args[1]), WM_CLOSE, 0, 0);
  } else if (command == "syscommand") {
    Need(args, 3);
    HWND window = args[1] == "application" ? FindTopLevel("TApplication", false) : RequireForm(args[1]);
    if (window == nullptr) throw Failure{"no application window"};
    const WPARAM which = args[2] == "minimize" ? SC_MINIMIZE : args[2] == "restore" ? SC_RESTORE : 0;
    if (which == 0) throw Failure{"unknown system command " + args[2]};
    PostMessageA(window, WM_SYSCOMMAND, which, 0);
  } else if (command == "launch") {
    Need(args, 3);
    std::string line = "\"" + args[2] + "\"";
    for (std::size_t i = 3; i < args.size(); ++i) line += " " + args[i];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(std::strtoul(args[1].c_str(), nullptr, 10));
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    if (!started) throw Failure{"cannot start " + args[2]};
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("launched show=%s\n", args[1].c_str());
  } else if (command == "wait-box") {
    Need(args, 2);
    HWND box = nullptr;
    if (!WaitFor(Timeout(args, 2), [&] { return (box = FindBox(args[1])) != nullptr; }))
      throw Failure{"timeout: no message box " + Quote(args[1])};
    HWND owner = GetWindow(box, GW_OWNER);
    HWND text = GetDlgItem(box, 0xFFFF);  // the message box's text
    std::printf("box caption=%s text=%s owner=%s\n", Quote(args[1]).c_str(),
                Quote(text ? TextOf(text) : std::string()).c_str(), owner ? ClassOf(owner).c_str() : "-");
  } else if (command == "box-ok") {
    Need(args, 2);
    HWND box = FindBox(args[1]);
    if (box == nullptr) throw Failure{"no message box " + Quote(args[1])};
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  } else if (command == "sleep") {
    Need(args, 2);
    Sleep(static_cast<DWORD>(std::strtoul(args[1].c_str(), nullptr, 10)));
  } else {
    throw Failure{"unknown command " + command};
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in \n alone, for the scripts that read them.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::vector<std::string>> commands(1);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().emplace_back(argv[i]);
    }
  }
  try {
    for (const auto& command : commands)
      if (!command.empty()) Run(command);
  } catch (const Failure& failure) {
    std::printf("%s\n", failure.message.c_str());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

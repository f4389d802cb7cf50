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
//   wait-state WINDOW [NAME] KEY=VALUE... [TIMEOUT]
//                                    until the line "dump" prints for the form WINDOW (or for
//                                    its control NAME), or the line "application" prints
//                                    (WINDOW "application"), holds every KEY=VALUE as a whole
//                                    word, as the scripts' checks match them: text="12",
//                                    enabled=0, focus=Edit3
//   click FORM NAME                  posts BM_CLICK to the control
//   type FORM NAME TEXT              posts one WM_CHAR per character to the control
//   key FORM NAME KEY                posts WM_KEYDOWN and WM_KEYUP (enter, escape, tab, space,
//                                    up, down, left, right, back)
//   hold FORM NAME KEY REPEATS       a key held down: WM_KEYDOWN, REPEATS auto-repeated
//                                    WM_KEYDOWNs (previous-state bit set), then WM_KEYUP
//   close FORM                       posts WM_CLOSE to the form
//   activate FORM                    SetForegroundWindow on the form, as the display server
//                                    hands a window the activation; returns once the program
//                                    has handled the activation (a message sent to the form
//                                    after it has been answered), so what it did is done
//   wait-menu [TIMEOUT]              until a popup menu (the window menu) is open
//   syscommand WINDOW minimize|restore|close  posts WM_SYSCOMMAND to a form or to the
//                                    application window (WINDOW "application"), as the title
//                                    bar, its close box or the taskbar would
//   syskey FORM NAME KEY             posts WM_SYSKEYDOWN and WM_SYSKEYUP with the Alt bit (29)
//                                    of lParam set, as the system queues KEY pressed with Alt
//                                    (KEY also f4)
//   input COMBO...                   real keyboard input (SendInput) to the focused window of
//                                    the foreground: each COMBO is a key with modifiers held
//                                    around it, such as escape, tab, alt+f4; sent in one burst,
//                                    so for a key whose modifiers must be seen, use chord
//   chord FORM NAME COMBO            COMBO (with at least one modifier) as real input while the
//                                    focus is on the control NAME, then the Down arrow with
//                                    the modifiers still held; the modifiers are let go only
//                                    once the arrow has moved the focus, so the program has
//                                    read them down for the key (a burst of events could
//                                    release them in the system's key state before the
//                                    program reads the key)
//   wait-foreground FORM [TIMEOUT]   until that window is the system's foreground window
//   modules FORM                     the modules loaded in the process that owns the form,
//                                    one line each, with each file's version
//   ideal-size FORM NAME             asks a push button for its ideal size (BCM_GETIDEALSIZE,
//                                    answered by the buttons of the common controls 6 only),
//                                    with the answer read from the program's memory; and asks
//                                    a button of the probe's own (no manifest) the same
//   manifest FILE                    the manifest resource (type 24, id 1) of a program file
//   icon-group FILE NAME             an icon group resource of a program file and the images
//                                    it lists, each read from its own icon resource
//   version-info FILE                a program file's version block: its fixed part, the
//                                    translation and the texts under it
//   launch SHOW PROGRAM [ARGS...]    starts PROGRAM with the show command SHOW (a number) in
//                                    its start-up information, and does not wait for it
//   wait-box CAPTION [TIMEOUT]       until a message box with that caption is shown; prints it
//                                    with its owner's class and its place on the screen
//   box-ok CAPTION                   presses OK on that message box
//   wait-titled CAPTION [TIMEOUT]    until a visible top-level window of any program has that
//                                    caption (such as an installer's); prints it, then one
//                                    line per child window with its class, id and text
//   move FORM X Y                    moves the form's window so its top left is at X, Y, as a
//                                    user dragging it would (without activating it)
//   monitors                         one line per monitor of the display: its place and size
//   sleep MS
// Lines printed: "form ...", "control ...", "application ...", "box ...", "module ...",
// "ideal ...", "manifest ...", "icon ...", "version ...", "titled ...", "child ...", each a
// list of key=value pairs; texts are quoted with \n, \" and \\ escaped. A failed wait
// prints "timeout: ..." and the probe exits with 1.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tests/wine/probe/probe_common.h"
// After windows.h, which they need.
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using probe::ClassOf;
using probe::NameOf;

// The give-up bound of a wait for a window's state: Wine on a loaded machine takes many times
// the moment it takes when idle; only a fault takes this long.
constexpr DWORD kDefaultTimeoutMs = 30000;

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

std::string TextOf(HWND window) {
  // WM_GETTEXT is marshalled between processes; GetWindowText would not ask a foreign control.
  char text[4096] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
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

struct Titled {
  std::string caption;
  HWND window = nullptr;
};

BOOL CALLBACK FindTitledWindow(HWND window, LPARAM data) {
  auto* titled = reinterpret_cast<Titled*>(data);
  if (!IsWindowVisible(window) || TextOf(window) != titled->caption) return TRUE;
  titled->window = window;
  return FALSE;
}

HWND FindTitled(const std::string& caption) {
  Titled titled;
  titled.caption = caption;
  EnumWindows(&FindTitledWindow, reinterpret_cast<LPARAM>(&titled));
  return titled.window;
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

// The lines "dump" and "application" print, and wait-state reads.
std::string FormLine(HWND form) {
  const GUITHREADINFO info = ThreadInfo(form);
  const std::string focus = info.hwndFocus == form ? "(form)" : NameOf(info.hwndFocus);
  return "form name=" + NameOf(form) + " class=" + ClassOf(form) + " caption=" + Quote(TextOf(form)) +
         Flag("visible", IsWindowVisible(form)) + Flag("enabled", IsWindowEnabled(form)) +
         Flag("minimized", IsIconic(form)) + Flag("maximized", IsZoomed(form)) + RectText(form, false) +
         RectText(form, true) + Flag("active", info.hwndActive == form) + " focus=" + (focus.empty() ? "-" : focus);
}

std::string ControlLine(HWND control) {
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
  if (kind == "combobox") {
    line += " index=" + std::to_string(SendMessageA(control, CB_GETCURSEL, 0, 0));
    line += Flag("dropped", SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) != 0);
  }
  return line + RectText(control, false);
}

std::string ApplicationLine(HWND application) {
  RECT r{};
  GetWindowRect(application, &r);
  // The handle as Wine's relay trace writes window handles.
  char handle[32];
  std::snprintf(handle, sizeof handle, "%08llx",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(application)));
  return std::string("application handle=") + handle + " caption=" + Quote(TextOf(application)) +
         Flag("visible", IsWindowVisible(application)) + Flag("minimized", IsIconic(application)) +
         " left=" + std::to_string(r.left) + " top=" + std::to_string(r.top) +
         " width=" + std::to_string(r.right - r.left) + " height=" + std::to_string(r.bottom - r.top);
}

// The line wait-state watches: the application window's ("application"), a form's, or a named
// control's on it; empty while there is no such window.
std::string StateLine(const std::string& window, const std::string& name) {
  if (window == "application") {
    HWND application = FindTopLevel("TApplication", false);
    return application ? ApplicationLine(application) : std::string();
  }
  HWND form = FindTopLevel(window, false);
  if (form == nullptr) return {};
  if (name.empty()) return FormLine(form);
  HWND control = FindControl(form, name);
  return control ? ControlLine(control) : std::string();
}

// The KEY=VALUE pairs the line lacks, each as a whole word, as the scripts' checks match them.
std::string Missing(const std::string& line, const std::vector<std::string>& wanted) {
  std::string missing;
  for (const std::string& want : wanted)
    if ((" " + line + " ").find(" " + want + " ") == std::string::npos) missing += (missing.empty() ? "" : " ") + want;
  return missing;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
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

using probe::Failure;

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
  if (key == "f4") return VK_F4;
  throw Failure{"unknown key " + key};
}

// The lParam of a key message: repeat count 1, the key's scan code, and the given flag bits.
LPARAM KeyData(WPARAM key, LPARAM flags) {
  return static_cast<LPARAM>(1 | (MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC) << 16)) | flags;
}

INPUT KeyInput(WPARAM key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return input;
}

struct Combo {
  std::vector<WPARAM> modifiers;
  WPARAM key;
};

Combo ParseCombo(const std::string& combo) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t plus; (plus = combo.find('+', begin)) != std::string::npos; begin = plus + 1)
    parts.push_back(combo.substr(begin, plus - begin));
  parts.push_back(combo.substr(begin));
  std::vector<WPARAM> modifiers;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "shift")
      modifiers.push_back(VK_SHIFT);
    else if (parts[i] == "ctrl")
      modifiers.push_back(VK_CONTROL);
    else if (parts[i] == "alt")
      modifiers.push_back(VK_MENU);
    else
      throw Failure{"unknown modifier " + parts[i]};
  }
  return {modifiers, VirtualKey(parts.back())};
}

// "shift+ctrl+escape": the modifiers go down in order, then the key down and up, then the
// modifiers up in reverse order, as a user's hands would.
std::vector<INPUT> ComboInput(const std::string& text) {
  const Combo combo = ParseCombo(text);
  std::vector<INPUT> inputs;
  for (WPARAM modifier : combo.modifiers) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(combo.key, false));
  inputs.push_back(KeyInput(combo.key, true));
  for (auto it = combo.modifiers.rbegin(); it != combo.modifiers.rend(); ++it) inputs.push_back(KeyInput(*it, true));
  return inputs;
}

void Send(std::vector<INPUT> inputs) {
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size()) throw Failure{"SendInput took " + std::to_string(sent) + " of the key events"};
}

std::string Hex(unsigned long value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lx", digits, value);
  return text;
}

std::string VersionText(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
         std::to_string(LOWORD(low));
}

// A file's version block as the version calls read it; empty when it has none.
std::vector<char> VersionBlockOf(const std::string& path) {
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

const VS_FIXEDFILEINFO* FixedPartOf(std::vector<char>& block) {
  void* fixed = nullptr;
  UINT length = 0;
  if (block.empty() || !VerQueryValueA(block.data(), "\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return nullptr;
  return static_cast<const VS_FIXEDFILEINFO*>(fixed);
}

std::string FileVersionOf(const std::string& path) {
  std::vector<char> block = VersionBlockOf(path);
  const VS_FIXEDFILEINFO* fixed = FixedPartOf(block);
  return fixed ? VersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS) : "-";
}

struct Module {
  std::string name;
  std::string path;
  const BYTE* base;
};

// Read by the system from the other process's loader data.
std::vector<Module> ModulesOf(DWORD process) {
  HANDLE snapshot = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 10 && snapshot == INVALID_HANDLE_VALUE; ++attempt) {
    snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE && GetLastError() != ERROR_BAD_LENGTH) break;
  }
  if (snapshot == INVALID_HANDLE_VALUE) throw Failure{"cannot list the modules of process " + std::to_string(process)};
  std::vector<Module> modules;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
    modules.push_back({entry.szModule, entry.szExePath, entry.modBaseAddr});
  CloseHandle(snapshot);
  return modules;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// A program file loaded for its resources only: nothing of it runs.
struct DataFile {
  HMODULE module;
  explicit DataFile(const std::string& path) : module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    if (module == nullptr) throw Failure{"cannot load " + path + " as a data file"};
  }
  ~DataFile() { FreeLibrary(module); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // The resource's bytes; empty when there is none.
  std::string Resource(LPCSTR type, LPCSTR name) const {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
  }
};

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR data) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(data);
  names->push_back(IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name));
  return TRUE;
}

std::string ResourceNames(const DataFile& file, LPCSTR type) {
  std::vector<std::string> names;
  EnumResourceNamesA(file.module, type, &CollectName, reinterpret_cast<LONG_PTR>(&names));
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  return list.empty() ? "-" : list;
}

template <typename T>
T Read(const std::string& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) > bytes.size()) throw Failure{"a resource is shorter than its header says"};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

void PrintIconGroup(const std::string& path, const std::string& name) {
  DataFile file(path);
  const std::string group = file.Resource(MAKEINTRESOURCEA(14), name.c_str());  // RT_GROUP_ICON
  if (group.empty()) throw Failure{"no icon group " + name + " in " + path};
  const auto count = Read<WORD>(group, 4);
  std::printf("icon-group name=%s type=%u images=%u\n", name.c_str(), Read<WORD>(group, 2), count);
  for (WORD i = 0; i < count; ++i) {
    // The group's entries: 14 bytes each after its 6-byte header.
    const std::size_t at = 6 + 14u * i;
    const WORD id = Read<WORD>(group, at + 12);
    std::printf("icon index=%u width=%u height=%u colors=%u planes=%u bits=%u bytes=%lu id=%u\n", i,
                Read<BYTE>(group, at), Read<BYTE>(group, at + 1), Read<BYTE>(group, at + 2), Read<WORD>(group, at + 4),
                Read<WORD>(group, at + 6), static_cast<unsigned long>(Read<DWORD>(group, at + 8)), id);
    const std::string image = file.Resource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(id));  // RT_ICON
    if (image.empty()) {
      std::printf("icon-image id=%u found=0\n", id);
      continue;
    }
    // What the system makes of the image, as it would for the window's icon.
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
                                          static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    if (icon != nullptr) DestroyIcon(icon);
    if (image.compare(0, 4, "\x89PNG") == 0) {
      std::printf("icon-image id=%u found=1 format=png bytes=%zu loads=%d\n", id, image.size(), icon != nullptr);
      continue;
    }
    const auto header = Read<BITMAPINFOHEADER>(image, 0);
    const unsigned bits = header.biBitCount;
    const unsigned long palette = header.biClrUsed != 0 ? header.biClrUsed : bits <= 8 ? 1ul << bits : 0;
    // The height counts the colour bitmap and the mask below it.
    std::printf("icon-image id=%u found=1 format=bmp width=%ld height=%ld bits=%u palette=%lu bytes=%zu loads=%d\n", id,
                static_cast<long>(header.biWidth), static_cast<long>(header.biHeight / 2), bits, palette, image.size(),
                icon != nullptr);
  }
}

void PrintVersionInfo(const std::string& path) {
  {
    DataFile file(path);
    std::printf("version resources=%s\n", ResourceNames(file, MAKEINTRESOURCEA(16)).c_str());  // RT_VERSION
  }
  std::vector<char> block = VersionBlockOf(path);
  const VS_FIXEDFILEINFO* fixed = FixedPartOf(block);
  if (fixed == nullptr) throw Failure{"no readable version block in " + path};
  std::printf("version fixed signature=%s file=%s product=%s flags=%s os=%s type=%lu subtype=%lu\n",
              Hex(fixed->dwSignature, 8).c_str(), VersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str(),
              VersionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str(),
              Hex(fixed->dwFileFlags & fixed->dwFileFlagsMask, 8).c_str(), Hex(fixed->dwFileOS, 8).c_str(),
              static_cast<unsigned long>(fixed->dwFileType), static_cast<unsigned long>(fixed->dwFileSubtype));
  void* translations = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translations, &length) || length < 4)
    throw Failure{"no translation in the version block of " + path};
  const WORD* pair = static_cast<const WORD*>(translations);
  std::printf("version translation language=%s codepage=%u count=%u\n", Hex(pair[0], 4).c_str(), pair[1], length / 4);
  const std::string table = "\\StringFileInfo\\" + Hex(pair[0], 4) + Hex(pair[1], 4) + "\\";
  for (const char* key :
       {"Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
        "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild"}) {
    void* value = nullptr;
    UINT chars = 0;
    if (VerQueryValueA(block.data(), (table + key).c_str(), &value, &chars) && value != nullptr)
      std::printf("version string key=%s value=%s\n", key, Quote(static_cast<const char*>(value)).c_str());
  }
}

// One "monitor" line: its place and size, and whether it is the primary one.
BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  const RECT& r = info.rcMonitor;
  std::printf("monitor left=%ld top=%ld width=%ld height=%ld primary=%d\n", r.left, r.top, r.right - r.left,
              r.bottom - r.top, (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0);
  return TRUE;
}

// SetForegroundWindow on the form, then a message sent to the form: the system hands the
// program the activation as messages sent to its thread, which handles sent messages in the
// order they came, so once this one is answered the program has handled the activation and
// what it did then is done. (Watching for the form to be the foreground window would miss it:
// a program may pass the activation on at once, and Wine reports no foreground changes to
// event hooks.)
bool Activate(HWND form) {
  if (!SetForegroundWindow(form)) return false;
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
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
    std::printf("%s\n", FormLine(form).c_str());
    for (HWND child : Children(form))
      if (!NameOf(child).empty()) std::printf("%s\n", ControlLine(child).c_str());
  } else if (command == "application") {
    HWND application = FindTopLevel("TApplication", false);
    if (application == nullptr) throw Failure{"no application window"};
    std::printf("%s\n", ApplicationLine(application).c_str());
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
  } else if (command == "wait-state") {
    // wait-state WINDOW [NAME] KEY=VALUE... [TIMEOUT]
    Need(args, 3);
    std::vector<std::string> wanted(args.begin() + 2, args.end());
    const DWORD timeout = IsNumber(wanted.back()) ? Timeout(args, args.size() - 1) : kDefaultTimeoutMs;
    if (IsNumber(wanted.back())) wanted.pop_back();
    std::string name;
    if (!wanted.empty() && wanted.front().find('=') == std::string::npos) {
      name = wanted.front();
      wanted.erase(wanted.begin());
    }
    if (wanted.empty()) throw Failure{"wait-state needs a KEY=VALUE"};
    for (const std::string& want : wanted)
      if (want.find('=') == std::string::npos) throw Failure{"wait-state: not a KEY=VALUE: " + want};
    const std::string what = args[1] + (name.empty() ? "" : " " + name);
    std::string line;
    std::string missing;
    if (!WaitFor(timeout, [&] {
          line = StateLine(args[1], name);
          missing = Missing(line, wanted);
          return !line.empty() && missing.empty();
        }))
      throw Failure{line.empty() ? "timeout: no window " + what
                                 : "timeout: " + what + " lacks " + missing + " in: " + line};
    // Not a "form ..." or "control ..." line: the scripts' checks read those of a dump.
    std::string holds;
    for (const std::string& want : wanted) holds += " " + want;
    std::printf("state of=%s holds%s\n", Quote(what).c_str(), holds.c_str());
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
  } else if (command == "syskey") {
    Need(args, 4);
    HWND control = RequireControl(args[1], args[2]);
    const WPARAM key = VirtualKey(args[3]);
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    PostMessageA(control, WM_SYSKEYDOWN, key, KeyData(key, kAltDown));
    PostMessageA(control, WM_SYSKEYUP, key, KeyData(key, kAltDown | static_cast<LPARAM>(0xC0000000u)));
  } else if (command == "input") {
    Need(args, 2);
    std::vector<INPUT> inputs;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::vector<INPUT> combo = ComboInput(args[i]);
      inputs.insert(inputs.end(), combo.begin(), combo.end());
    }
    Send(inputs);
    std::string keys;
    for (std::size_t i = 1; i < args.size(); ++i) keys += (i > 1 ? "," : "") + args[i];
    std::printf("input keys=%s\n", keys.c_str());
  } else if (command == "chord") {
    Need(args, 4);
    HWND form = RequireForm(args[1]);
    const Combo combo = ParseCombo(args[3]);
    if (combo.modifiers.empty()) throw Failure{"chord needs a modifier: " + args[3]};
    if (NameOf(ThreadInfo(form).hwndFocus) != args[2]) throw Failure{"the focus is not on " + args[2]};
    std::vector<INPUT> held;
    for (WPARAM modifier : combo.modifiers) held.push_back(KeyInput(modifier, false));
    for (WPARAM key : {combo.key, static_cast<WPARAM>(VK_DOWN)}) {
      held.push_back(KeyInput(key, false));
      held.push_back(KeyInput(key, true));
    }
    Send(held);
    std::string focus;
    const bool moved = WaitFor(kDefaultTimeoutMs, [&] {
      focus = NameOf(ThreadInfo(form).hwndFocus);
      return focus != args[2];
    });
    std::vector<INPUT> released;
    for (auto it = combo.modifiers.rbegin(); it != combo.modifiers.rend(); ++it)
      released.push_back(KeyInput(*it, true));
    Send(released);
    if (!moved) throw Failure{"timeout: the Down arrow after " + args[3] + " did not move the focus"};
    std::printf("chord keys=%s focus=%s\n", args[3].c_str(), focus.empty() ? "-" : focus.c_str());
  } else if (command == "wait-foreground") {
    Need(args, 2);
    if (!WaitFor(Timeout(args, 2), [&] {
          HWND form = FindTopLevel(args[1]);
          return form != nullptr && GetForegroundWindow() == form;
        }))
      throw Failure{"timeout: " + args[1] + " is not the foreground window"};
    std::printf("window class=%s foreground=1\n", args[1].c_str());
  } else if (command == "modules") {
    Need(args, 2);
    for (const Module& module : ModulesOf(ProcessOf(RequireForm(args[1]))))
      std::printf("module name=%s path=%s version=%s\n", module.name.c_str(), Quote(module.path).c_str(),
                  FileVersionOf(module.path).c_str());
  } else if (command == "ideal-size") {
    Need(args, 3);
    HWND button = RequireControl(args[1], args[2]);
    // The message carries a pointer, which the system does not carry across processes: the
    // answer is written into memory of the program's own.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(button));
    if (process == nullptr) throw Failure{"cannot open the program's process"};
    void* remote = VirtualAllocEx(process, nullptr, sizeof(SIZE), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE size{};
    DWORD_PTR answered = 0;
    if (remote != nullptr && WriteProcessMemory(process, remote, &size, sizeof size, nullptr)) {
      SendMessageTimeoutA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                          &answered);
      ReadProcessMemory(process, remote, &size, sizeof size, nullptr);
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    HWND own = CreateWindowA("Button", "start", WS_POPUP | BS_PUSHBUTTON, 0, 0, 74, 23, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    SIZE ownSize{};
    const LRESULT ownAnswered = own ? SendMessageA(own, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ownSize)) : 0;
    if (own != nullptr) DestroyWindow(own);
    std::printf("ideal name=%s answered=%d width=%ld height=%ld plain_answered=%d\n", args[2].c_str(), answered != 0,
                size.cx, size.cy, ownAnswered != 0);
  } else if (command == "manifest") {
    Need(args, 2);
    DataFile file(args[1]);
    const std::string text = file.Resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));  // RT_MANIFEST
    std::printf("manifest ids=%s found=%d bytes=%zu text=%s\n", ResourceNames(file, MAKEINTRESOURCEA(24)).c_str(),
                !text.empty(), text.size(), Quote(text).c_str());
  } else if (command == "icon-group") {
    Need(args, 3);
    PrintIconGroup(args[1], args[2]);
  } else if (command == "version-info") {
    Need(args, 2);
    PrintVersionInfo(args[1]);
  } else if (command == "close") {
    Need(args, 2);
    PostMessageA(RequireForm(args[1]), WM_CLOSE, 0, 0);
  } else if (command == "syscommand") {
    Need(args, 3);
    HWND window = args[1] == "application" ? FindTopLevel("TApplication", false) : RequireForm(args[1]);
    if (window == nullptr) throw Failure{"no application window"};
    const WPARAM which = args[2] == "minimize"  ? SC_MINIMIZE
                         : args[2] == "restore" ? SC_RESTORE
                         : args[2] == "close"   ? SC_CLOSE
                                                : 0;
    if (which == 0) throw Failure{"unknown system command " + args[2]};
    PostMessageA(window, WM_SYSCOMMAND, which, 0);
  } else if (command == "activate") {
    Need(args, 2);
    // The activation handed to a form from outside, as the display server hands it (under
    // Wine, a focus event of the X server).
    if (!Activate(RequireForm(args[1]))) throw Failure{"the activation of " + args[1] + " was refused or not handled"};
    std::printf("activated class=%s\n", args[1].c_str());
  } else if (command == "wait-menu") {
    if (!WaitFor(Timeout(args, 1), [] { return FindTopLevel("#32768") != nullptr; }))
      throw Failure{"timeout: no menu is open"};
    std::printf("menu open=1\n");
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
    std::printf("box caption=%s text=%s owner=%s%s\n", Quote(args[1]).c_str(),
                Quote(text ? TextOf(text) : std::string()).c_str(), owner ? ClassOf(owner).c_str() : "-",
                RectText(box, false).c_str());
  } else if (command == "wait-titled") {
    Need(args, 2);
    HWND window = nullptr;
    if (!WaitFor(Timeout(args, 2), [&] { return (window = FindTitled(args[1])) != nullptr; }))
      throw Failure{"timeout: no window " + Quote(args[1])};
    std::printf("titled caption=%s class=%s\n", Quote(args[1]).c_str(), Quote(ClassOf(window)).c_str());
    for (HWND child : Children(window))
      std::printf("child class=%s id=%d text=%s\n", Quote(ClassOf(child)).c_str(), GetDlgCtrlID(child),
                  Quote(TextOf(child)).c_str());
  } else if (command == "box-ok") {
    Need(args, 2);
    HWND box = FindBox(args[1]);
    if (box == nullptr) throw Failure{"no message box " + Quote(args[1])};
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  } else if (command == "move") {
    Need(args, 4);
    const int x = std::atoi(args[2].c_str());
    const int y = std::atoi(args[3].c_str());
    SetWindowPos(RequireForm(args[1]), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (command == "monitors") {
    EnumDisplayMonitors(nullptr, nullptr, &PrintMonitor, 0);
  } else if (command == "sleep") {
    Need(args, 2);
    Sleep(static_cast<DWORD>(std::strtoul(args[1].c_str(), nullptr, 10)));
  } else {
    throw Failure{"unknown command " + command};
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) { return probe::RunCommands(argc, argv, Run); }

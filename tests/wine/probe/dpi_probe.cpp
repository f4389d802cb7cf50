// moxel_dpi_probe: reads Moxel's windows as laid out for the screen's resolution, from
// outside, in the screen's own pixels (the probe declares itself aware of each monitor's
// resolution, so the system hands it no scaled coordinates), and drives a change of
// resolution as Windows sends it when a window moves to another monitor.
//
//   moxel_dpi_probe COMMAND [ARGS...] [-- COMMAND [ARGS...]]...
//
//   awareness FORM              the awareness the system gives the form's window, and its DPI
//   layout FORM                 the form's client size, then one line per named control: its
//                               place in the client area
//   text-fits FORM NAME FACE PIXELS  whether the control's text fits: fits=1 when the text
//                               measured in that font is no wider than the room the control
//                               gives it (a wrapping label: no taller)
//   screenshot FORM FILE        the form's window as a 24-bit bitmap file
//   dpi-changed FORM DPI LEFT TOP  writes the rectangle Windows would suggest (the window's
//                               size scaled to DPI, at LEFT, TOP) into the program's memory
//                               and posts WM_DPICHANGED with it, as the system does
//   wait-client FORM WxH [TIMEOUT]  until the form's client area has that size
// Each command first waits for a visible window of the class FORM.
// Lines: "awareness ...", "form ...", "control ...", "text ...", each key=value pairs. A failure prints
// its reason and the probe exits with 1.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tests/wine/probe/probe_common.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using probe::ClassOf;
using probe::Failure;
using probe::NameOf;

// The give-up bound of a wait for a window's state: Wine on a loaded machine takes many times
// the moment it takes when idle; only a fault takes this long.
constexpr DWORD kDefaultTimeoutMs = 30000;

template <typename Call>
Call Lookup(const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

std::string TextOf(HWND window) {
  char text[4096] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

// The visible window of that class, waited for while the program starts.
HWND RequireForm(const std::string& cls) {
  const ULONGLONG until = GetTickCount64() + kDefaultTimeoutMs;
  for (;;) {
    HWND form = FindWindowA(cls.c_str(), nullptr);
    if (form != nullptr && IsWindowVisible(form)) return form;
    if (GetTickCount64() >= until) throw Failure{"timeout: no visible window of class " + cls};
    Sleep(50);
  }
}

void Awareness(HWND form) {
  using ContextOf = HANDLE(WINAPI*)(HWND);
  using AwarenessOf = int(WINAPI*)(HANDLE);
  using DpiOf = UINT(WINAPI*)(HWND);
  const auto contextOf = Lookup<ContextOf>("GetWindowDpiAwarenessContext");
  const auto awarenessOf = Lookup<AwarenessOf>("GetAwarenessFromDpiAwarenessContext");
  const auto dpiOf = Lookup<DpiOf>("GetDpiForWindow");
  if (contextOf == nullptr || awarenessOf == nullptr || dpiOf == nullptr) throw Failure{"no DPI awareness calls"};
  const int awareness = awarenessOf(contextOf(form));
  const char* names[] = {"unaware", "system", "per-monitor"};
  std::printf("awareness form=%s awareness=%s dpi=%u\n", NameOf(form).c_str(),
              awareness >= 0 && awareness <= 2 ? names[awareness] : "invalid", dpiOf(form));
}

// The room a control gives its text, and how the text is laid out in it.
struct TextRoom {
  int width;
  UINT format;
};

TextRoom RoomFor(HWND control, int width) {
  const std::string cls = ClassOf(control);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  if (cls == "Button") {
    const LONG type = style & BS_TYPEMASK;
    // A check box's caption starts after the box and the gap the system draws.
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
      return {width - GetSystemMetrics(SM_CXMENUCHECK) - GetSystemMetrics(SM_CXEDGE), DT_SINGLELINE};
    // A push button's caption inside its frame and focus rectangle.
    return {width - 2 * (GetSystemMetrics(SM_CXEDGE) + 1), DT_SINGLELINE};
  }
  if (cls == "Static")
    return {width, static_cast<UINT>((style & SS_LEFTNOWORDWRAP) == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK)};
  return {width, DT_SINGLELINE};
}

// Whether the control's text, in the given font, fits the room it has: in the width for a
// single line, in the height for wrapped text.
int TextFits(HWND control, const std::string& text, const RECT& client, HFONT font) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const TextRoom room = RoomFor(control, width);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT need{0, 0, room.width, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &need, DT_CALCRECT | DT_NOPREFIX | room.format);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return need.right - need.left <= room.width && need.bottom - need.top <= height ? 1 : 0;
}

void Layout(HWND form) {
  RECT client{};
  GetClientRect(form, &client);
  RECT frame{};
  GetWindowRect(form, &frame);
  std::printf("form name=%s client=%ldx%ld left=%ld top=%ld\n", NameOf(form).c_str(), client.right, client.bottom,
              frame.left, frame.top);
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    std::printf("control name=%s left=%ld top=%ld width=%ld height=%ld", NameOf(child).c_str(), r.left, r.top,
                r.right - r.left, r.bottom - r.top);
    std::printf("\n");
  }
}

// The font a control's text is drawn in, made here as the program makes it (a font handle
// of another process cannot be selected into this one's device contexts).
void TextFitsIn(HWND form, const std::string& name, const std::string& face, int pixelHeight) {
  HWND control = nullptr;
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (NameOf(child) == name) control = child;
  if (control == nullptr) throw Failure{"no control " + name};
  HFONT font = CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  RECT inside{};
  GetClientRect(control, &inside);
  const std::string text = TextOf(control);
  std::printf("text name=%s fits=%d width=%ld height=%ld\n", name.c_str(), TextFits(control, text, inside, font),
              inside.right, inside.bottom);
  DeleteObject(font);
}

void Screenshot(HWND form, const std::string& path) {
  RECT r{};
  GetWindowRect(form, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a bitmap file stores its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) throw Failure{"cannot make a bitmap"};
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  const DWORD pixels = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + pixels;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), pixels);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!out) throw Failure{"cannot write " + path};
  std::printf("screenshot file=%s width=%d height=%d\n", path.c_str(), width, height);
}

void DpiChanged(HWND form, int dpi, int left, int top) {
  using DpiOf = UINT(WINAPI*)(HWND);
  const auto dpiOf = Lookup<DpiOf>("GetDpiForWindow");
  const int now = dpiOf != nullptr ? static_cast<int>(dpiOf(form)) : 96;
  RECT frame{};
  GetWindowRect(form, &frame);
  // Windows suggests the window's rectangle scaled by the change of resolution.
  const RECT suggested{left, top, left + MulDiv(frame.right - frame.left, dpi, now),
                       top + MulDiv(frame.bottom - frame.top, dpi, now)};
  DWORD processId = 0;
  GetWindowThreadProcessId(form, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) throw Failure{"cannot open the program's process"};
  // Left in the program: it is a few bytes, gone with the process.
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool written =
      remote != nullptr && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) != 0;
  CloseHandle(process);
  if (!written) throw Failure{"cannot write the suggested rectangle into the program"};
  PostMessageA(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
  std::printf("posted dpi=%d left=%ld top=%ld width=%ld height=%ld\n", dpi, suggested.left, suggested.top,
              suggested.right - suggested.left, suggested.bottom - suggested.top);
}

void WaitClient(HWND form, const std::string& size, DWORD timeoutMs) {
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  for (;;) {
    RECT client{};
    GetClientRect(form, &client);
    const std::string now = std::to_string(client.right) + "x" + std::to_string(client.bottom);
    if (now == size) return;
    if (GetTickCount64() >= until) throw Failure{"timeout: client area " + now + ", not " + size};
    Sleep(50);
  }
}

void Need(const std::vector<std::string>& args, std::size_t count) {
  if (args.size() < count) throw Failure{"too few arguments for " + args[0]};
}

void Run(const std::vector<std::string>& args) {
  const std::string& command = args[0];
  Need(args, 2);
  HWND form = RequireForm(args[1]);
  if (command == "awareness") {
    Awareness(form);
  } else if (command == "layout") {
    Layout(form);
  } else if (command == "text-fits") {
    Need(args, 5);
    TextFitsIn(form, args[2], args[3], std::atoi(args[4].c_str()));
  } else if (command == "screenshot") {
    Need(args, 3);
    Screenshot(form, args[2]);
  } else if (command == "dpi-changed") {
    Need(args, 5);
    DpiChanged(form, std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), std::atoi(args[4].c_str()));
  } else if (command == "wait-client") {
    Need(args, 3);
    WaitClient(form, args[2], args.size() > 3 ? std::strtoul(args[3].c_str(), nullptr, 10) : kDefaultTimeoutMs);
  } else {
    throw Failure{"unknown command " + command};
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The screen's own pixels: without this the system would hand a probe that is not aware of
  // the resolution every coordinate scaled to 96 dots per inch.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (const auto set = Lookup<SetContext>("SetProcessDpiAwarenessContext"))
    set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));  // per monitor, version 2
  return probe::RunCommands(argc, argv, Run);
}

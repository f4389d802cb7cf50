// The honest reference for Moxel.exe: the same two windows written directly against Win32,
// with the same kinds of controls, texts, fonts and places (the main window shown, the dialog
// with its bold label and its picture created hidden), the common controls of version 6
// through the same manifest, and none of Moxel's own code: no layout parsing, no forms layer,
// no system table. Between the bare window and this one lies what the system costs for text
// and controls; between this one and Moxel.exe lies what Moxel adds.
// With "count" as its argument, the seconds field counts down once a second, as a running
// countdown's does, for the processor figure.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "moxel_facts.h"

namespace {

HINSTANCE module = nullptr;
HWND hoursField = nullptr;
HWND secondsField = nullptr;
int seconds = 59;

HFONT Font(const char* face, int height, bool bold = false) {
  return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HWND Control(HWND parent, const char* windowClass, const char* text, DWORD style, int left, int top, int width,
             int height, HFONT font, DWORD exStyle = 0) {
  HWND control = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height,
                                 parent, nullptr, module, nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// The sunken lines of the main window, drawn as its bevels are.
struct Line {
  int left, top, width, height;
  bool vertical;
};
constexpr Line kLines[] = {{144, 4, 6, 5, true},  {149, 4, 6, 8, true},    {154, 4, 6, 11, true},
                           {159, 4, 6, 14, true}, {164, 4, 6, 17, true},   {169, 4, 6, 20, true},
                           {174, 4, 6, 23, true}, {10, 29, 153, 7, false}, {10, 128, 160, 31, false}};

void PaintLines(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  for (const Line& line : kLines) {
    RECT r{line.left, line.top, line.left + (line.vertical ? 2 : line.width),
           line.top + (line.vertical ? line.height : 2)};
    DrawEdge(dc, &r, EDGE_ETCHED, line.vertical ? BF_LEFT : BF_TOP);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintLines(window);
      return 0;
    case WM_TIMER:
      seconds = seconds > 0 ? seconds - 1 : 59;
      char text[4];
      wsprintfA(text, "%d", seconds);
      SetWindowTextA(secondsField, text);
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The dialog is only made, never shown: its procedure does what a dialog's would.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool Register(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  return RegisterClassA(&windowClass) != 0;
}

HWND MakeWindow(const char* windowClass, const char* caption, int clientWidth, int clientHeight, DWORD style,
                HWND owner) {
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&frame, style, FALSE);
  return CreateWindowExA(0, windowClass, caption, style, 192, 149, frame.right - frame.left, frame.bottom - frame.top,
                         owner, nullptr, module, nullptr);
}

void BuildMainWindow(HWND window) {
  HFONT normal = Font("MS Sans Serif", 11);
  HFONT small = Font("Verdana", 9);
  HFONT credit = Font("Arial", 9);
  Control(window, "STATIC", "ShutDown", 0, 52, 9, 50, 13, normal);
  const char* units[] = {"h", "m", "s"};
  for (int i = 0; i < 3; ++i) {
    HWND field =
        Control(window, "EDIT", "0", WS_TABSTOP | ES_AUTOHSCROLL, 22 + 50 * i, 37, 26, 21, normal, WS_EX_CLIENTEDGE);
    SendMessageA(field, EM_LIMITTEXT, 2, 0);
    if (i == 0) hoursField = field;
    secondsField = field;
    Control(window, "STATIC", units[i], 0, 52 + 50 * i, 42, 8, 13, normal);
  }
  HWND methods = Control(window, "COMBOBOX", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 70, 160, 200, normal);
  for (const char* item : {"Log-off", "Power-off", "Reboot", "Suspend", "Hibernate", "Monitor-off"})
    SendMessageA(methods, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(methods, CB_SETCURSEL, 1, 0);
  Control(window, "STATIC", "Be sure to save all unsaved files.", SS_RIGHT, 80, 100, 90, 24, small);
  HWND force = Control(window, "BUTTON", "Force", WS_TABSTOP | BS_AUTOCHECKBOX, 10, 104, 53, 17, normal);
  SendMessageA(force, BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(Control(window, "BUTTON", "start", WS_TABSTOP | BS_DEFPUSHBUTTON, 27, 138, 74, 23, normal), FALSE);
  EnableWindow(Control(window, "BUTTON", "stop", WS_TABSTOP | BS_PUSHBUTTON, 120, 138, 32, 23, normal), FALSE);
  Control(window, "STATIC", "about", SS_NOTIFY, 146, 164, 33, 13, small);
  Control(window, "STATIC", "Moxel - the shutdown timer", 0, 3, 166, 125, 12, credit);
}

void BuildDialog(HWND dialog) {
  HFONT normal = Font("MS Sans Serif", 11);
  Control(dialog, "STATIC", "System has been shutted down after:", 0, 90, 22, 175, 13, normal);
  Control(dialog, "STATIC", "10", 0, 141, 45, 15, 13, Font("MS Sans Serif", 11, true));
  Control(dialog, "STATIC", "seconds", 0, 164, 45, 40, 13, normal);
  HWND picture = Control(dialog, "STATIC", "", SS_BITMAP, 27, 28, 32, 32, normal);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  Control(dialog, "BUTTON", "Shutdown now!", WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 85, 89, 25, normal);
  Control(dialog, "BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 150, 85, 89, 25, normal);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  module = instance;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  if (!Register("PlainControls", MainProc) || !Register("PlainDialog", DialogProc)) return 1;

  HWND window =
      MakeWindow("PlainControls", "Plain controls", moxel::facts::kMainClientWidth, moxel::facts::kMainClientHeight,
                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
  HWND dialog = MakeWindow("PlainDialog", "SHUTDOWN", 288, 127, WS_POPUP | WS_CAPTION | WS_SYSMENU, window);
  if (window == nullptr || dialog == nullptr) return 1;
  BuildMainWindow(window);
  BuildDialog(dialog);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  // The hours field has the focus, as in Moxel's window (the first in the tab order), and its
  // caret blinks: a cost of every window with a focused field, so the reference pays it too.
  SetFocus(hoursField);
  if (std::strcmp(commandLine, "count") == 0) {
    SetWindowTextA(secondsField, "59");
    SetTimer(window, 1, 1000, nullptr);
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

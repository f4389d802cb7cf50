// Inside the Win32 backend: the form's window, the base of the controls' native windows, the
// base of the controls that have no window of their own, and one factory per kind of control.
#pragma once

#include <memory>
#include <string>

#include "toolkit/core/backend.h"
#include "toolkit/core/controls.h"
#include "toolkit/core/form.h"
#include "toolkit/win32/native.h"

namespace tk::win32 {

class Win32Backend;

// The window property that carries a window's name (a global atom), for outside tools.
inline constexpr const char* kNameProperty = "Moxel.Name";

// A form: an owned top-level window of the application window.
class FormWindow final : public FormPeer {
 public:
  FormWindow(TForm& form, Win32Backend& backend);
  ~FormWindow() override;

  static FormWindow* FromHandle(HWND window);
  // The form that a window of the program belongs to (the form itself or a control on it).
  static FormWindow* FromAnyWindow(HWND window);

  HWND Handle() const { return handle_; }
  TForm& Form() const { return form_; }
  Win32Backend& Backend() const { return backend_; }
  HBRUSH BackgroundBrush() const;

  void Update(TProperty property) override;
  void Focus() override;
  void Show(TShowCommand command) override;
  void Hide() override;
  void Activate() override;
  TRect FrameBounds() const override;

  // Puts the native keyboard focus where the core has it.
  void SyncFocus();
  // Draws the default-button frame on the buttons the core's form says wear it.
  void RefreshDefaultButtons();

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  // The resolution of the window's monitor, and the layout made for it (form_window_dpi.cpp).
  int PixelsPerInch() const;
  void AdoptMonitorPixelsPerInch();
  LRESULT OnPixelsPerInchChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnScaledSizeQuery(WPARAM wParam, LPARAM lParam);
  void FitClientArea(const TRect& wanted);
  DWORD Style() const;
  DWORD ExStyle() const;

  TForm& form_;
  Win32Backend& backend_;
  HWND handle_ = nullptr;
  ATOM name_ = 0;
  // While the core lays the form out for a new resolution: the window's place and size are
  // set afterwards, from Windows' suggestion.
  bool placingForDpi_ = false;
};

// A control with a native child window of the form. The window carries the control's name
// (a global atom in the window property "Moxel.Name") so outside tools can find it.
class ChildWindow : public ControlPeer {
 public:
  ~ChildWindow() override;

  static ChildWindow* FromHandle(HWND window);

  void Update(TProperty property) override;
  void Focus() override;

  HWND Handle() const { return handle_; }
  TControl& Control() const { return control_; }
  FormWindow& Form() const { return form_; }

  // WM_COMMAND notifications of the window, passed on by the form.
  virtual void Command(WORD code) { (void)code; }
  // WM_CTLCOLOR*: prepares the DC; the background brush, or nullptr for the system's.
  virtual HBRUSH Colors(HDC dc);
  // True while a key should reach the native control, not the keyboard rules (an open list).
  virtual bool KeepsKeys() const { return false; }

 protected:
  ChildWindow(TControl& control, FormWindow& form);
  // Creates the window; the derived constructor calls it, then MirrorAll().
  void Create(const char* windowClass, DWORD style, DWORD exStyle = 0);
  void MirrorAll();
  // The kind's own handling of a property; true when nothing else is to be done for it.
  virtual bool UpdateOwn(TProperty property) {
    (void)property;
    return false;
  }
  virtual void ApplyBounds();
  // ApplyBounds now, or once at the end of MirrorAll: a label measures its text and a list its
  // rows there, which only the last font, text and items decide.
  void RequestBounds();
  // A mouse click is about to give the control the focus: the core hears of it first.
  void ReportMouseFocus();
  // Sees every message of the window before the native procedure does.
  virtual LRESULT Subclassed(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Native(UINT message, WPARAM wParam, LPARAM lParam);

  TControl& control_;
  FormWindow& form_;
  HWND handle_ = nullptr;
  bool mirroringAll_ = false;
  bool boundsRequested_ = false;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC native_ = nullptr;
  ATOM name_ = 0;
};

// A control without a window (bevel, picture): the form paints it.
class GraphicControl : public ControlPeer {
 public:
  void Update(TProperty property) override;
  void Focus() override {}
  virtual void Paint(HDC dc) = 0;

 protected:
  GraphicControl(TControl& control, FormWindow& form);
  void Invalidate();

  TControl& control_;
  FormWindow& form_;
  RECT painted_{};
};

// Names a window after its control or form, as a global atom in kNameProperty; the atom is
// released by ForgetWindowName.
ATOM NameWindow(HWND window, const std::string& name);
void ForgetWindowName(HWND window, ATOM name);

std::unique_ptr<ControlPeer> MakeEditPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeButtonPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeComboBoxPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeLabelPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeBevelPeer(TControl& control, FormWindow& form);
std::unique_ptr<ControlPeer> MakeImagePeer(TControl& control, FormWindow& form);

}  // namespace tk::win32

// The form: a window created from its stored layout, with its controls, its handlers bound
// by name, the active control and keyboard focus, the keyboard rules, and modal showing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/controls.h"

namespace tk {

class TButton;

class TForm : public TControl {
 public:
  ~TForm() override;

  // The derived class's name, which the stored layout must name and which names its resource.
  virtual std::string ClassName() const = 0;

  // Client area size; Left/Top of Bounds() are the window's position on the screen.
  int ClientWidth() const { return bounds_.Width; }
  int ClientHeight() const { return bounds_.Height; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  bool HasMinimizeBox() const { return minimizeBox_; }
  bool HasMaximizeBox() const { return maximizeBox_; }
  bool HasSystemMenu() const { return systemMenu_; }
  TPosition Position() const { return position_; }

  // Builds the controls from the layout stored under the resource name (the class name in
  // capitals), binds the published controls and handlers, then runs OnCreate; a failure of
  // OnCreate is reported and creation goes on.
  void CreateFromResource(const std::string& resourceName);

  // Makes the native window and its controls' peers, each mirroring the state the core holds,
  // if they are not made yet. A form gets them when it is first shown, not at creation: a
  // window created hidden (a dialog kept for later) costs no native resources, fonts or time
  // at start-up until then.
  void HandleNeeded();

  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  TComponent* FindComponent(std::string_view name) const;

  // A handler the form publishes to its layout, with the kind of event it is written for;
  // FindHandler gives nullptr for a name the form does not publish.
  struct PublishedHandler {
    THandlerKind Kind;
    TNotifyEvent Handler;
  };
  const PublishedHandler* FindHandler(std::string_view name) const;

  bool HasBeenShown() const { return hasBeenShown_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) override;
  bool IsActiveWindow() const;

  // Shows the window (OnShow runs before it is drawn); at the first showing a form placed at
  // the screen centre is centred.
  void Show(TShowCommand command = TShowCommand::Normal);
  void Hide();
  // Closes the window; closing the main form ends the application.
  void Close();
  // Makes the form the active window, the keyboard focus on its active control.
  void Activate();

  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // While the form is shown modally, a result other than 0 ends the showing; set on a
  // hidden form it does nothing.
  void SetModalResult(int result) { modalResult_ = result; }
  bool IsModal() const { return modal_; }

  TWinControl* ActiveControl() const { return activeControl_; }
  TWinControl* FocusedControl() const { return focusedControl_; }
  // The button Enter presses while no push button has the focus: the first visible, enabled
  // button marked Default; nullptr when there is none.
  TButton* DefaultButton() const;
  // Whether the button is drawn with the default-button frame: the focused push button alone
  // wears it; while the focus is on anything else, every button marked Default does, enabled
  // or not, so the user sees which buttons Enter is offered to.
  bool WearsDefaultFrame(const TButton& button) const;
  // The focus request behind TWinControl::SetFocus.
  void RequestFocus(TWinControl* control);
  // Moves the focus within the form (keyboard, mouse); sets the active control.
  void FocusControl(TWinControl* control, TFocusReason reason);
  // The control lost the focus by being disabled: the form keeps the keyboard focus itself.
  void DropFocus(TWinControl* control);

  // Input reported by a backend. UserKey answers whether the toolkit used the key.
  bool UserKey(TKey key, TShiftState shift);
  void UserClose();
  void UserActivated();
  void UserDeactivated();
  void UserMoved(int left, int top);
  // The window is now on a screen of another resolution (moved to another monitor, or
  // created on one): positions, sizes and fonts are laid out again for it, from the
  // designed layout, and the peers are told. The window's own place is the backend's.
  void UserPixelsPerInchChanged(int ppi);

  // The resolution the layout is scaled to now, and the one it was designed at.
  int PixelsPerInch() const { return pixelsPerInch_; }
  int DesignedPixelsPerInch() const { return designed_.PixelsPerInch; }
  // The client area's size at ppi, as the layout would be scaled to it.
  TRect ClientSizeAt(int ppi) const;

  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

 protected:
  TForm();

  // Called from the derived constructor: the names the layout may bind to, each handler with
  // the kind of event it is written for.
  void PublishHandler(const std::string& name, THandlerKind kind, TNotifyEvent handler);
  template <typename T>
  void PublishControl(const std::string& name, T*& field) {
    fields_[name] = [&field](TComponent* c) {
      field = dynamic_cast<T*>(c);
      return field != nullptr;
    };
  }

 private:
  friend class TApplication;

  void LoadLayout(const std::string& text);
  std::unique_ptr<TComponent> CreateComponent(const std::string& className) const;
  // Lays the form out for ppi from the designed layout (kept at the first scaling), so that
  // moving between screens never adds up rounding errors.
  void ScaleTo(int ppi);
  void KeepDesignedLayout();
  void SetFocusedControl(TWinControl* control, TFocusReason reason);
  TWinControl* FirstFocusable() const;
  void SelectNext(bool forward, bool tabStopsOnly);
  std::vector<TWinControl*> TabList(bool tabStopsOnly) const;
  void CenterOnScreen();

  std::vector<std::unique_ptr<TComponent>> components_;
  std::map<std::string, PublishedHandler, std::less<>> handlers_;
  std::map<std::string, std::function<bool(TComponent*)>, std::less<>> fields_;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  FormPeer* formPeer_ = nullptr;  // the same object as peer_
  TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
  bool minimizeBox_ = true;
  bool maximizeBox_ = true;
  bool systemMenu_ = true;
  TPosition position_ = TPosition::Designed;
  int pixelsPerInch_ = 96;
  struct DesignedPlace {
    TControl* Control;
    TRect Bounds;
    int FontHeight;
  };
  struct DesignedLayout {
    int PixelsPerInch = 0;  // 0 until kept
    int ClientWidth = 0;
    int ClientHeight = 0;
    int FontHeight = 0;
    std::vector<DesignedPlace> Places;
  };
  DesignedLayout designed_;
  int modalResult_ = 0;
  bool modal_ = false;
  bool hasBeenShown_ = false;
};

}  // namespace tk

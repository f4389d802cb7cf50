// The base classes of every control: an object with a name and an owner form, a visible
// control with bounds, font and colours, and a focusable control with a tab order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/core/backend.h"
#include "toolkit/core/types.h"

namespace tk {

class TForm;
class LayoutValue;

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TForm* OwnerForm() const { return form_; }

  // Sets a property from the stored layout; false when the component has no such property.
  virtual bool SetLayoutProperty(std::string_view name, const LayoutValue& value);
  // Runs once the whole layout has been read (a timer starts here).
  virtual void Loaded() {}
  bool Loading() const { return loading_; }

 protected:
  // The form's handler named by an event property of the layout; it must have been published
  // as a handler of the event's kind.
  TNotifyEvent BindHandler(std::string_view property, const LayoutValue& value, THandlerKind kind) const;

  friend class TForm;
  std::string name_;
  TForm* form_ = nullptr;
  bool loading_ = false;
};

class TControl : public TComponent {
 public:
  TControl();
  ~TControl() override;

  const TRect& Bounds() const { return bounds_; }
  void SetBounds(const TRect& bounds);
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  const TColor& Color() const { return color_; }
  bool ParentColor() const { return parentColor_; }
  bool AnchoredBottom() const { return anchoredBottom_; }

  // Whether the keyboard can ever reach this control (labels, bevels, pictures and the flat
  // button cannot).
  virtual bool IsFocusable() const { return false; }
  virtual bool IsPushButton() const { return false; }
  // Whether the control takes the arrow keys itself (fields, lists) rather than leaving them
  // to move the focus.
  virtual bool WantsArrows() const { return false; }

  // Called by the toolkit for a click (mouse, space bar, Enter).
  virtual void Click();

  ControlPeer* Peer() const { return peer_.get(); }
  void AttachPeer(std::unique_ptr<ControlPeer> peer);

  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

  // Input reported by a backend: a click of the mouse on the control.
  void UserClick();

 protected:
  friend class TForm;  // the form applies inherited fonts and scaling while it loads
  void Changed(TProperty property);
  // Runs a handler: the exception travels to the caller (code) or is reported where the
  // message was dispatched (user input).
  void RunHandler(const TNotifyEvent& handler);

  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TFont font_;
  bool parentFont_ = true;
  TColor color_ = TColor::System(TColor::SystemColor::BtnFace);
  bool parentColor_ = true;
  bool anchoredBottom_ = false;
  std::unique_ptr<ControlPeer> peer_;

 public:
  TNotifyEvent OnClick;
};

// A control the keyboard can reach: tab order, focus requests.
class TWinControl : public TControl {
 public:
  int TabOrder() const { return tabOrder_; }
  bool TabStop() const { return tabStop_; }
  bool IsFocusable() const override { return true; }
  // Visible and enabled (the form's own state is the focus request's concern).
  bool CanFocus() const { return visible_ && enabled_; }

  // The focus request: becomes the form's active control, gets the keyboard focus when the
  // form is (or can be made) the active window; raises "Cannot focus a disabled or invisible
  // window" when the form cannot take the focus, and stays the active control all the same.
  void SetFocus();
  bool Focused() const;

  void SetEnabled(bool enabled) override;
  bool SetLayoutProperty(std::string_view name, const LayoutValue& value) override;

  // Called by the form when the keyboard focus arrives.
  virtual void DoEnter(TFocusReason) {}

 protected:
  int tabOrder_ = -1;
  bool tabStop_ = true;
};

}  // namespace tk

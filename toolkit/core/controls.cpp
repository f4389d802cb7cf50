/*
 * Holds the state controls share, reads it from a stored layout and tells the attached peer when
 * it changes. The property setters compare first, store the new value and then call Changed, which
 * does nothing while no peer is attached. Layout properties climb from the derived class to
 * TComponent, which answers false for a name nobody took. Clicks from the user pass through
 * Application->Dispatch and end in the virtual Click. The form holds the focus, so controls ask it
 * and tell it rather than keep a flag.
 */
#include "toolkit/core/controls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "toolkit/core/application.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/form.h"
#include "toolkit/core/layout.h"

namespace tk {

namespace {

// A number gives its low 24 bits with red lowest, so 255 is the same colour as clRed. A name
// outside the list is refused.
TColor ParseColor(std::string_view property, const LayoutValue& value) {
  if (std::holds_alternative<std::int64_t>(value.Raw()))
    return TColor::Rgb(static_cast<std::uint32_t>(value.AsInt(property)) & 0x00FFFFFFu);
  const std::string& name = value.AsIdentifier(property);
  if (name == "clBtnFace") return TColor::System(TColor::SystemColor::BtnFace);
  if (name == "clWindowText") return TColor::System(TColor::SystemColor::WindowText);
  if (name == "clWindow") return TColor::System(TColor::SystemColor::Window);
  if (name == "clGrayText") return TColor::System(TColor::SystemColor::GrayText);
  if (name == "clRed") return TColor::Rgb(0x0000FF);
  if (name == "clGray") return TColor::Rgb(0x808080);
  if (name == "clBlack") return TColor::Rgb(0x000000);
  if (name == "clWhite") return TColor::Rgb(0xFFFFFF);
  ThrowBadProperty(property, "unknown colour " + name);
}

// The article is part of the text, because BindHandler builds "Go is a timer handler, not a click
// handler" from it.
std::string KindName(THandlerKind kind) {
  switch (kind) {
    case THandlerKind::Create:
      return "a creation";
    case THandlerKind::Show:
      return "a show";
    case THandlerKind::Change:
      return "a change";
    case THandlerKind::Click:
      return "a click";
    case THandlerKind::Timer:
      return "a timer";
  }
  return "an unknown";
}

}  // namespace

bool TComponent::SetLayoutProperty(std::string_view, const LayoutValue&) { return false; }

// form_ must be set before event properties are read, since the handler is looked up there by
// name. The kind check keeps, say, a timer handler from being bound to OnClick.
TNotifyEvent TComponent::BindHandler(std::string_view property, const LayoutValue& value, THandlerKind kind) const {
  const std::string& handler = value.AsIdentifier(property);
  if (!form_) ThrowBadProperty(property, "no form to bind " + handler);
  const TForm::PublishedHandler* bound = form_->FindHandler(handler);
  if (!bound) ThrowBadProperty(property, "the form has no handler " + handler);
  if (bound->Kind != kind)
    ThrowBadProperty(name_ + "." + std::string(property),
                     handler + " is " + KindName(bound->Kind) + " handler, not " + KindName(kind) + " handler");
  return bound->Handler;
}

TControl::TControl() = default;
TControl::~TControl() = default;

void TControl::AttachPeer(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

void TControl::Changed(TProperty property) {
  if (peer_) peer_->Update(property);
}

void TControl::SetBounds(const TRect& bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Changed(TProperty::Bounds);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(TProperty::Visible);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(TProperty::Enabled);
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(TProperty::Caption);
}

void TControl::SetFont(const TFont& font) {
  // Cleared before the comparison: setting a font equal to the current one still ends inheritance
  // from the parent.
  parentFont_ = false;
  if (font == font_) return;
  font_ = font;
  Changed(TProperty::Font);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::UserClick() {
  Application->Dispatch([this] {
    // Tested inside the dispatched call, so what counts is the state when the click is handled; a
    // disabled form blocks its controls too.
    if (!enabled_ || !visible_ || (form_ && !form_->Enabled())) return;
    // The cast relies on IsFocusable being true only for classes derived from TWinControl. The
    // focus request comes before Click, so it precedes the handler.
    if (IsFocusable() && form_) form_->FocusControl(static_cast<TWinControl*>(this), TFocusReason::Mouse);
    Click();
  });
}

bool TControl::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Left") {
    // Bounds are stored straight into the field, so unlike SetBounds these four properties send
    // the peer nothing.
    bounds_.Left = value.AsInt(name);
  } else if (name == "Top") {
    bounds_.Top = value.AsInt(name);
  } else if (name == "Width") {
    bounds_.Width = value.AsInt(name);
  } else if (name == "Height") {
    bounds_.Height = value.AsInt(name);
  } else if (name == "Caption") {
    SetCaption(value.AsString(name));
  } else if (name == "Visible") {
    SetVisible(value.AsBool(name));
  } else if (name == "Enabled") {
    SetEnabled(value.AsBool(name));
  } else if (name == "OnClick") {
    OnClick = BindHandler(name, value, THandlerKind::Click);
  } else if (name == "Color") {
    color_ = ParseColor(name, value);
    // An own colour switches off the parent's; a ParentColor read later can switch it on again, so
    // the order in the layout counts.
    parentColor_ = false;
  } else if (name == "ParentColor") {
    parentColor_ = value.AsBool(name);
  } else if (name == "ParentFont") {
    parentFont_ = value.AsBool(name);
  } else if (name == "Font.Name") {
    font_.Name = value.AsString(name);
    parentFont_ = false;
  } else if (name == "Font.Height") {
    // Negative heights are character heights in pixels, the only kind layouts use here.
    font_.PixelHeight = value.AsInt(name) < 0 ? -value.AsInt(name) : value.AsInt(name);
    parentFont_ = false;
  } else if (name == "Font.Color") {
    font_.Color = ParseColor(name, value);
    parentFont_ = false;
  } else if (name == "Font.Style") {
    // The set replaces the style: an empty one leaves the font not bold.
    font_.Bold = false;
    for (const std::string& s : value.AsSet(name)) {
      if (s == "fsBold")
        font_.Bold = true;
      else
        ThrowBadProperty(name, "unsupported style " + s);
    }
    parentFont_ = false;
  } else if (name == "Font.Charset") {
    const std::string& c = value.AsIdentifier(name);
    // Any other charset name gives 1 instead of an error.
    font_.Charset = c == "EASTEUROPE_CHARSET" ? 238 : c == "ANSI_CHARSET" ? 0 : 1;
    parentFont_ = false;
  } else if (name == "Anchors") {
    // Only the bottom anchor is remembered; the other three names are accepted and have no effect.
    anchoredBottom_ = false;
    for (const std::string& a : value.AsSet(name)) {
      if (a == "akBottom")
        anchoredBottom_ = true;
      else if (a != "akLeft" && a != "akTop" && a != "akRight")
        ThrowBadProperty(name, "unknown anchor " + a);
    }
  } else if (name == "Transparent" || name == "ShowHint" || name == "Hint") {
    // Drawing hints only.
  } else {
    return TComponent::SetLayoutProperty(name, value);
  }
  return true;
}

bool TWinControl::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "TabOrder") {
    tabOrder_ = value.AsInt(name);
  } else if (name == "TabStop") {
    tabStop_ = value.AsBool(name);
  } else {
    return TControl::SetLayoutProperty(name, value);
  }
  return true;
}

bool TWinControl::Focused() const { return form_ && form_->FocusedControl() == this; }

void TWinControl::SetFocus() {
  if (!form_) throw EInvalidOperation(kCannotFocus);
  form_->RequestFocus(this);
}

void TWinControl::SetEnabled(bool enabled) {
  // Asked before the base call, so the answer does not depend on what the peer does when told of
  // the change.
  const bool hadFocus = !enabled && Focused();
  TControl::SetEnabled(enabled);
  // The focus leaves a control that is disabled while it has it; the window keeps the
  // keyboard focus with none of its controls holding it.
  if (hadFocus && form_) form_->DropFocus(this);
}

}  // namespace tk

// A form made from its stored layout: the components the layout names, their properties, the
// handlers it wires; scaled to the screen's pixels per inch once it is loaded.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/core/form.h"

#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/combo_box.h"
#include "toolkit/core/edit.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/layout.h"
#include "toolkit/core/static.h"
#include "toolkit/core/timer.h"

namespace tk {

// Class names match exactly, case included. An unknown one gives nullptr, which LoadLayout reports
// with the component's name.
std::unique_ptr<TComponent> TForm::CreateComponent(const std::string& className) const {
  if (className == "TEdit") return std::make_unique<TEdit>();
  if (className == "TLabel") return std::make_unique<TLabel>();
  if (className == "TBevel") return std::make_unique<TBevel>();
  if (className == "TButton") return std::make_unique<TButton>();
  if (className == "TSpeedButton") return std::make_unique<TSpeedButton>();
  if (className == "TCheckBox") return std::make_unique<TCheckBox>();
  if (className == "TComboBox") return std::make_unique<TComboBox>();
  if (className == "TImage") return std::make_unique<TImage>();
  if (className == "TTimer") return std::make_unique<TTimer>();
  return nullptr;
}

void TForm::CreateFromResource(const std::string& resourceName) {
  Backend& backend = Application->GetBackend();
  const std::optional<std::string> text = backend.FindResource(resourceName);
  if (!text) throw ELayoutError("Resource " + resourceName + " not found");
  LoadLayout(*text);
  // Needed even though ScaleTo does the same: when the screen matches the design, ScaleTo is not
  // called here, yet a later move to another resolution starts from these values. It must also
  // come before OnCreate, which may change places and sizes.
  KeepDesignedLayout();

  const int screenPpi = backend.ScreenPixelsPerInch();
  // A resolution of 0 or less from the backend leaves the layout at its designed size.
  if (screenPpi > 0 && screenPpi != pixelsPerInch_) ScaleTo(screenPpi);

  loading_ = false;
  // The flag is cleared on all components before the first Loaded runs, so a component reaching
  // for another one from there finds loading over for both.
  for (const auto& c : components_) c->loading_ = false;
  for (const auto& c : components_) c->Loaded();

  // Only a failing OnCreate is caught here. Layout errors from the steps above leave this method
  // and reach the caller.
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception& e) {
    Application->ShowException(e);
  }
}

void TForm::LoadLayout(const std::string& text) {
  const LayoutObject root = ParseLayout(text);
  if (root.ClassName != ClassName())
    throw ELayoutError("Layout error: the layout is of class " + root.ClassName + ", not " + ClassName());
  form_ = this;
  name_ = root.Name;
  loading_ = true;
  // The form's own properties are applied before any child is made, because the children copy its
  // font and colour below.
  for (const auto& [property, value] : root.Properties)
    if (!SetLayoutProperty(property, value))
      throw ELayoutError("Layout error: " + root.Name + "." + property + ": unknown property");

  for (const LayoutObject& child : root.Children) {
    // The parser accepts deeper nesting, but a form holds a flat list of components.
    if (!child.Children.empty())
      throw ELayoutError("Layout error: " + child.Name + ": controls inside controls are not supported");
    if (FindComponent(child.Name)) throw ELayoutError("Layout error: " + child.Name + ": duplicate name");
    std::unique_ptr<TComponent> component = CreateComponent(child.ClassName);
    if (!component) throw ELayoutError("Layout error: " + child.Name + ": unknown class " + child.ClassName);
    component->name_ = child.Name;
    component->form_ = this;
    component->loading_ = true;
    // The parent's font and colour are copied before the child's properties are applied, so what
    // the layout states for the child overrides them.
    if (auto* control = dynamic_cast<TControl*>(component.get())) {
      if (control->parentFont_) control->font_ = font_;
      if (control->parentColor_) control->color_ = color_;
    }
    for (const auto& [property, value] : child.Properties)
      if (!component->SetLayoutProperty(property, value))
        throw ELayoutError("Layout error: " + child.Name + "." + property + ": unknown property");
    // Binding stores a plain pointer in the derived form's field, and fails if the component is of
    // another class than the field. The pointer stays good after the move below, since only the
    // ownership moves, not the object. Components without a published field are accepted.
    auto field = fields_.find(child.Name);
    if (field != fields_.end() && !field->second(component.get()))
      throw ELayoutError("Layout error: " + child.Name + ": wrong class " + child.ClassName);
    components_.push_back(std::move(component));
  }
  // The reverse check: each published control must occur in the layout, so after loading, the
  // derived form's fields are all set.
  for (const auto& [name, bind] : fields_)
    if (!FindComponent(name)) throw ELayoutError("Layout error: control " + name + " is missing");
}

// Properties take effect in the order the layout lists them. A name not handled here goes to
// TControl, and false from there makes LoadLayout report an unknown property.
bool TForm::SetLayoutProperty(std::string_view name, const LayoutValue& value) {
  if (name == "ClientWidth") {
    bounds_.Width = value.AsInt(name);
  } else if (name == "ClientHeight") {
    bounds_.Height = value.AsInt(name);
  } else if (name == "BorderStyle") {
    const std::string& s = value.AsIdentifier(name);
    if (s == "bsSingle")
      borderStyle_ = TBorderStyle::Single;
    else if (s == "bsDialog")
      borderStyle_ = TBorderStyle::Dialog;
    else if (s == "bsSizeable")
      borderStyle_ = TBorderStyle::Sizeable;
    else if (s == "bsNone")
      borderStyle_ = TBorderStyle::None;
    else
      ThrowBadProperty(name, "unknown border style " + s);
    // A dialog loses both boxes, but a BorderIcons after this line can bring them back: bsDialog
    // followed by [biMinimize] ends with a minimize box, the other order without one.
    if (borderStyle_ == TBorderStyle::Dialog) minimizeBox_ = maximizeBox_ = false;
  } else if (name == "BorderIcons") {
    // The set names what the window keeps, so all three are cleared first and [] leaves none.
    systemMenu_ = minimizeBox_ = maximizeBox_ = false;
    for (const std::string& icon : value.AsSet(name)) {
      if (icon == "biSystemMenu")
        systemMenu_ = true;
      else if (icon == "biMinimize")
        minimizeBox_ = true;
      else if (icon == "biMaximize")
        maximizeBox_ = true;
      else
        ThrowBadProperty(name, "unknown border icon " + icon);
    }
  } else if (name == "Position") {
    const std::string& s = value.AsIdentifier(name);
    if (s == "poScreenCenter")
      position_ = TPosition::ScreenCenter;
    else if (s == "poDesigned")
      position_ = TPosition::Designed;
    else
      ThrowBadProperty(name, "unknown position " + s);
  } else if (name == "PixelsPerInch") {
    // This is the resolution of the design, not of the screen. Scaling divides by it, and
    // DesignedLayout takes 0 to mean not kept yet, so 0 and negative values are refused. A layout
    // without this property counts as designed at 96.
    pixelsPerInch_ = value.AsInt(name);
    if (pixelsPerInch_ <= 0) ThrowBadProperty(name, "must be positive");
  } else if (name == "OnCreate") {
    OnCreate = BindHandler(name, value, THandlerKind::Create);
  } else if (name == "OnShow") {
    OnShow = BindHandler(name, value, THandlerKind::Show);
  } else if (name == "Visible") {
    // Forms are shown by the application or by Show; the stored flag is not used.
  } else {
    return TControl::SetLayoutProperty(name, value);
  }
  return true;
}

}  // namespace tk

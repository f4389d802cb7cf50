// A form's layout scaled to the screen's pixels per inch: at creation, and again whenever the
// window comes onto a screen of another resolution.
#include "toolkit/core/form.h"
#include "toolkit/core/scaling.h"

namespace tk {

void TForm::KeepDesignedLayout() {
  if (designed_.PixelsPerInch != 0) return;
  designed_.PixelsPerInch = pixelsPerInch_;
  designed_.ClientWidth = bounds_.Width;
  designed_.ClientHeight = bounds_.Height;
  designed_.FontHeight = font_.PixelHeight;
  for (const auto& c : components_)
    if (auto* control = dynamic_cast<TControl*>(c.get()))
      designed_.Places.push_back({control, control->bounds_, control->font_.PixelHeight});
}

void TForm::ScaleTo(int ppi) {
  KeepDesignedLayout();
  const auto scale = [&](int v) { return ScaledLength(v, ppi, designed_.PixelsPerInch); };
  bounds_.Width = scale(designed_.ClientWidth);
  bounds_.Height = scale(designed_.ClientHeight);
  font_.PixelHeight = scale(designed_.FontHeight);
  for (const DesignedPlace& place : designed_.Places) {
    const TRect& b = place.Bounds;
    place.Control->bounds_ = {scale(b.Left), scale(b.Top), scale(b.Width), scale(b.Height)};
    place.Control->font_.PixelHeight = scale(place.FontHeight);
  }
  pixelsPerInch_ = ppi;
}

TRect TForm::ClientSizeAt(int ppi) const {
  if (designed_.PixelsPerInch == 0 || ppi <= 0) return {0, 0, bounds_.Width, bounds_.Height};
  return {0, 0, ScaledLength(designed_.ClientWidth, ppi, designed_.PixelsPerInch),
          ScaledLength(designed_.ClientHeight, ppi, designed_.PixelsPerInch)};
}

void TForm::UserPixelsPerInchChanged(int ppi) {
  if (ppi <= 0 || ppi == pixelsPerInch_) return;
  ScaleTo(ppi);
  // Each control's font before its bounds: a label sized to its text measures it in the new
  // font. The form's own bounds last, once everything on it has its new place.
  for (const DesignedPlace& place : designed_.Places) {
    place.Control->Changed(TProperty::Font);
    place.Control->Changed(TProperty::Bounds);
  }
  Changed(TProperty::Bounds);
}

}  // namespace tk

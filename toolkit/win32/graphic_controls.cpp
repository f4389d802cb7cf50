// The Win32 backend's controls without a window, painted by their form:
// - bevels as etched lines or frames (DrawEdge with EDGE_ETCHED: the layouts' separators and
//   the staircase of short vertical lines);
// - the picture, drawn at its natural size scaled as the layout is, transparent where the
//   layout asks for it.
#include "toolkit/core/static.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/picture.h"

namespace tk::win32 {

namespace {

class BevelPeer final : public GraphicControl {
 public:
  BevelPeer(TBevel& bevel, FormWindow& form) : GraphicControl(bevel, form), bevel_(bevel) { Invalidate(); }

  void Paint(HDC dc) override {
    const TRect& b = bevel_.Bounds();
    RECT area{b.Left, b.Top, b.Left + b.Width, b.Top + b.Height};
    switch (bevel_.Shape()) {
      case TBevelShape::Box:
        DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
        break;
      case TBevelShape::Frame:
        DrawEdge(dc, &area, EDGE_ETCHED, BF_RECT);
        break;
      case TBevelShape::TopLine:
        DrawEdge(dc, &area, EDGE_ETCHED, BF_TOP);
        break;
      case TBevelShape::BottomLine:
        DrawEdge(dc, &area, EDGE_ETCHED, BF_BOTTOM);
        break;
      case TBevelShape::LeftLine:
        DrawEdge(dc, &area, EDGE_ETCHED, BF_LEFT);
        break;
      case TBevelShape::RightLine:
        DrawEdge(dc, &area, EDGE_ETCHED, BF_RIGHT);
        break;
    }
  }

 private:
  TBevel& bevel_;
};

class ImagePeer final : public GraphicControl {
 public:
  ImagePeer(TImage& image, FormWindow& form)
      : GraphicControl(image, form), image_(image), picture_(std::make_unique<Picture>(image.Picture())) {
    Invalidate();
  }

  void Update(TProperty property) override {
    if (property == TProperty::Picture) picture_ = std::make_unique<Picture>(image_.Picture());
    GraphicControl::Update(property);
  }

  void Paint(HDC dc) override {
    const TRect& b = image_.Bounds();
    const TForm& form = form_.Form();
    picture_->Draw(dc, b.Left, b.Top, b.Width, b.Height, image_.Transparent(), form.PixelsPerInch(),
                   form.DesignedPixelsPerInch());
  }

 private:
  TImage& image_;
  std::unique_ptr<Picture> picture_;
};

}  // namespace

std::unique_ptr<ControlPeer> MakeBevelPeer(TControl& control, FormWindow& form) {
  return std::make_unique<BevelPeer>(static_cast<TBevel&>(control), form);
}

std::unique_ptr<ControlPeer> MakeImagePeer(TControl& control, FormWindow& form) {
  return std::make_unique<ImagePeer>(static_cast<TImage&>(control), form);
}

}  // namespace tk::win32

// The peers of the controls that only show something: the label (sizing itself to its text),
// the etched bevel, and the picture with its transparent colour left out.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <memory>
#include <utility>

#include "toolkit/core/static.h"
#include "toolkit/qt/image_decoding.h"
#include "toolkit/qt/peers.h"

namespace tk::qt {

namespace {

// LeftJustify leaves the switch for the final return, so a value outside the enumeration also ends
// up left-aligned; text sits at the top in every case.
Qt::Alignment AlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::RightJustify:
      return Qt::AlignRight | Qt::AlignTop;
    case TAlignment::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    case TAlignment::LeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

// Word wrap and alignment reach the widget once, in the constructor; UpdateOwn reacts only to the
// caption and the font. The text itself arrives with the first mirroring, after construction.
class LabelPeer : public ControlPeerBase {
 public:
  LabelPeer(TLabel& label, QWidget* parent) : ControlPeerBase(label, new QLabel(parent)), label_(label) {
    QLabel* widget = Label();
    // Plain text keeps QLabel from reading a caption that looks like markup as rich text.
    widget->setTextFormat(Qt::PlainText);
    widget->setWordWrap(label.WordWrap());
    widget->setAlignment(AlignmentOf(label.Alignment()));
  }

 protected:
  void UpdateOwn(TProperty property) override {
    if (property == TProperty::Caption) Label()->setText(ToQ(label_.Caption()));
    // The size hint depends on both text and font, so either change measures again. This must
    // follow setText, or the label would take the size of its old text.
    if (property == TProperty::Caption || property == TProperty::Font) UpdateBounds();
  }

  // A label that sizes itself takes the size of its text and keeps the edge its alignment
  // names: a right-justified one keeps its right edge whatever it shows.
  void UpdateBounds() override {
    const TRect& b = label_.Bounds();
    if (!label_.AutoSize()) {
      widget_->setGeometry(b.Left, b.Top, b.Width, b.Height);
      return;
    }
    QLabel* widget = Label();
    const QSize text = widget->sizeHint();
    // A wrapping label keeps its set width and adapts only its height, so the shifts below come to
    // zero for it.
    const int width = label_.WordWrap() ? b.Width : text.width();
    const int height = label_.WordWrap() ? widget->heightForWidth(b.Width) : text.height();
    int left = b.Left;
    // With Left 100, Width 80 and a text 50 wide, right-justified gives 130 (right edge still 180)
    // and centred gives 115. A wider text moves left past Left: at 100 wide, 80 and 90.
    if (label_.Alignment() == TAlignment::RightJustify) left = b.Left + b.Width - width;
    if (label_.Alignment() == TAlignment::Center) left = b.Left + (b.Width - width) / 2;
    widget_->setGeometry(left, b.Top, width, height);
  }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget_.data()); }

  // The same object as the base's control_, kept under its own type.
  TLabel& label_;
};

// An etched line or frame: a line in the shadow colour with one in the highlight colour
// beside it, so it looks cut into the face.
class BevelWidget : public QWidget {
 public:
  BevelWidget(TBevelShape shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int w = width();
    const int h = height();
    // Both end points are painted, so a full-width line ends at w - 1.
    const auto line = [&](const QColor& color, int x1, int y1, int x2, int y2) {
      painter.setPen(color);
      painter.drawLine(x1, y1, x2, y2);
    };
    switch (shape_) {
      case TBevelShape::TopLine:
        line(shadow, 0, 0, w - 1, 0);
        line(highlight, 0, 1, w - 1, 1);
        break;
      case TBevelShape::BottomLine:
        line(shadow, 0, h - 2, w - 1, h - 2);
        line(highlight, 0, h - 1, w - 1, h - 1);
        break;
      case TBevelShape::LeftLine:
        line(shadow, 0, 0, 0, h - 1);
        line(highlight, 1, 0, 1, h - 1);
        break;
      case TBevelShape::RightLine:
        line(shadow, w - 2, 0, w - 2, h - 1);
        line(highlight, w - 1, 0, w - 1, h - 1);
        break;
      // The highlight is drawn last and so takes the top-right and bottom-left corners, which both
      // colours share.
      case TBevelShape::Box:
        line(shadow, 0, 0, w - 1, 0);
        line(shadow, 0, 0, 0, h - 1);
        line(highlight, 0, h - 1, w - 1, h - 1);
        line(highlight, w - 1, 0, w - 1, h - 1);
        break;
      case TBevelShape::Frame:
        painter.setPen(shadow);
        // With a one-pixel pen drawRect covers one pixel more than the size given. For w = 10 the
        // shadow's sides fall on columns 0 and 8, the highlight's on 1 and 9, so both stay inside
        // the widget.
        painter.drawRect(0, 0, w - 2, h - 2);
        painter.setPen(highlight);
        painter.drawRect(1, 1, w - 2, h - 2);
        break;
    }
  }

 private:
  TBevelShape shape_;
};

// The shape is handed over once, at construction; there is no UpdateOwn here to pass on a later
// change.
class BevelPeer : public ControlPeerBase {
 public:
  BevelPeer(TBevel& bevel, QWidget* parent) : ControlPeerBase(bevel, new BevelWidget(bevel.Shape(), parent)) {}
};

class ImageWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(QPixmap picture) {
    picture_ = std::move(picture);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Drawn unscaled from the top-left corner; whatever exceeds the widget is clipped.
    painter.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
};

class ImagePeer : public ControlPeerBase {
 public:
  ImagePeer(TImage& image, QWidget* parent) : ControlPeerBase(image, new ImageWidget(parent)), image_(image) {
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void UpdateOwn(TProperty property) override {
    if (property != TProperty::Picture) return;
    const auto& bytes = image_.Picture();
    QImage picture = DecodeImage({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, "BMP");
    if (!picture.isNull() && image_.Transparent()) {
      // Every pixel of the bottom-left pixel's colour is left out and shows the face beneath.
      picture = picture.convertToFormat(QImage::Format_ARGB32);
      // The mask drops the alpha byte, so 0xFFFF00FF and 0x00FF00FF count as the same colour.
      // QImage counts rows from the top, hence height - 1 for the bottom one.
      const QRgb key = picture.pixel(0, picture.height() - 1) & RGB_MASK;
      for (int y = 0; y < picture.height(); ++y) {
        // The cast relies on the conversion to ARGB32 above, which makes each pixel one QRgb.
        // Storing 0 clears alpha along with the colour.
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
          if ((row[x] & RGB_MASK) == key) row[x] = 0;
      }
    }
    // A null image becomes a null pixmap, which replaces the previous picture and makes the widget
    // paint nothing.
    static_cast<ImageWidget*>(widget_.data())->SetPicture(QPixmap::fromImage(picture));
  }

 private:
  TImage& image_;
};

}  // namespace

// The control must really be a TLabel: MakeMirrored casts it statically, without a check.
std::unique_ptr<ControlPeer> MakeLabelPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<LabelPeer, TLabel>(control, parent);
}

std::unique_ptr<ControlPeer> MakeBevelPeer(TControl& control, QWidget* parent) {
  return MakeMirrored<BevelPeer, TBevel>(control, parent);
}

std::unique_ptr<ControlPeer> MakeImagePeer(TControl& control, QWidget* parent) {
  return MakeMirrored<ImagePeer, TImage>(control, parent);
}

}  // namespace tk::qt

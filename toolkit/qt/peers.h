// Inside the Qt backend: the base of every control peer, the peer factories, and the small
// helpers the peers share.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/core/backend.h"
#include "toolkit/core/controls.h"

namespace tk {
class TForm;
}

namespace tk::qt {

// What every Qt peer offers the backend: its native widget.
class WidgetPeer {
 public:
  virtual ~WidgetPeer() = default;
  virtual QWidget* Widget() const = 0;
};

// Owns its widget (a child of the form's window) and mirrors the state every control has:
// bounds, visibility, enabled state, font and accessible name.
class ControlPeerBase : public ControlPeer, public WidgetPeer {
 public:
  ControlPeerBase(TControl& control, QWidget* widget);
  ~ControlPeerBase() override;

  void Update(TProperty property) override;
  void Focus() override;
  QWidget* Widget() const override { return widget_; }

  // Mirrors every property once, after the peer is complete (virtual calls are safe then).
  void MirrorAll();

 protected:
  // The kind's own properties; the base has already handled the common ones.
  virtual void UpdateOwn(TProperty) {}
  virtual void UpdateBounds();
  // The caption, or the control's name when it shows none (fields name themselves by it).
  virtual void UpdateAccessibleName();

  TControl& control_;
  QPointer<QWidget> widget_;
};

// A peer of the given kind for the control, complete, with every property mirrored once.
template <class Peer, class Control>
std::unique_ptr<ControlPeer> MakeMirrored(TControl& control, QWidget* parent) {
  auto peer = std::make_unique<Peer>(static_cast<Control&>(control), parent);
  peer->MirrorAll();
  return peer;
}

// One factory per kind; each returns a peer with everything mirrored.
std::unique_ptr<ControlPeer> MakeEditPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeButtonPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeComboBoxPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeLabelPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeBevelPeer(TControl& control, QWidget* parent);
std::unique_ptr<ControlPeer> MakeImagePeer(TControl& control, QWidget* parent);

// Draws the default-button frame where the core's keyboard rules would send Enter: on the
// focused push button, else on the form's default button; on one button at most. Called
// whenever the focus or a button's state changes.
void MirrorDefaultFrames(const TForm& form);

// The control a peer's widget stands for (nullptr for any other widget).
TControl* ControlOf(const QObject* widget);
void SetControlOf(QWidget* widget, TControl* control);

// Runs code called from Qt's signal or event code through the toolkit's dispatch, so no
// exception ever crosses Qt; does nothing once the application object is gone.
void Dispatch(const std::function<void()>& action);

// Texts cross between the core (UTF-8 bytes) and Qt (UTF-16); positions in a text convert
// with them.
inline QString ToQ(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQ(const QString& text) { return text.toStdString(); }
int BytePosition(const QString& text, int position);
int CharPosition(const std::string& text, int bytePosition);

}  // namespace tk::qt

// The application started on the Qt backend with real widgets, the recording system table in
// place of the platform's (no power request can ever be made), and message boxes answered by
// a hook that records them. Input goes through Qt's event system to the focused widget.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "resources/embedded_resources.h"
#include "system/fake/recording_table.h"
#include "toolkit/qt/qt_backend.h"
#include "toolkit/toolkit.h"

// The give-up bound of a wait for what the event loop does next (a window activated, a list
// dropped, a box shown, a tick): a moment when the machine is idle, many times that when it
// is loaded; only a fault takes this long.
inline constexpr int kGiveUpMs = 30'000;

class MoxelOnQt : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.messageBoxHook = [this](const std::string& text, const std::string& caption, unsigned flags) {
      boxes.push_back(caption + ": " + text);
      boxFlags.push_back(flags);
      return sys::kIdOk;
    };
  }

  // Start-up steps 1 to 4, the main window shown and active.
  void Start(const std::vector<std::string>& arguments = {}) {
    moxel::RegisterEmbeddedResources();
    app = std::make_unique<tk::TApplication>(backend);
    app->SetArguments(moxel::NormalizeArguments(arguments));
    ASSERT_TRUE(moxel::CreateWindows());
    app->ShowMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W(Form1), kGiveUpMs));
  }

  // As Start, with the dialog's widgets made as at its first showing but the dialog left
  // hidden: for tests of how it is laid out and drawn.
  void StartWithDialogWidgets(const std::vector<std::string>& arguments = {}) {
    Start(arguments);
    Form2->HandleNeeded();
  }

  void TearDown() override {
    app.reset();
    Form1 = nullptr;
    Form2 = nullptr;
  }

  // The helpers below are public: the cases of parameterised tests use them too.
 public:
  static QWidget* W(const tk::TControl* control) { return tk::QtBackend::WidgetOf(*control); }
  static QLineEdit* E(const tk::TEdit* edit) { return static_cast<QLineEdit*>(W(edit)); }

  // Each character one keystroke, to whichever widget has the focus at that moment.
  static void Type(const std::string& text) {
    for (char ch : text) QTest::keyClick(QApplication::focusWidget(), ch);
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  // The control that has the focus by the core's account: "" for none.
  static std::string Focused(const tk::TForm* form = Form1) {
    const tk::TWinControl* control = form->FocusedControl();
    return control ? control->Name() : "";
  }
  // The control whose widget has Qt's focus: "" for the form's window itself.
  static std::string QtFocused(const tk::TForm* form = Form1) {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == W(form)) return "";
    for (const auto& component : form->Components())
      if (auto* control = dynamic_cast<tk::TControl*>(component.get()); control && W(control) == focus)
        return control->Name();
    return "(not in the form)";
  }

 protected:
  sys::testing::RecordingTable os;
  tk::QtBackend backend;
  std::unique_ptr<tk::TApplication> app;
  std::vector<std::string> boxes;
  std::vector<unsigned> boxFlags;
};

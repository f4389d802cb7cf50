// The application started on the headless test bed with the recording system table: every
// control's state, every message box and every system call can be read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "resources/embedded_resources.h"
#include "system/fake/recording_table.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/toolkit.h"

class MoxelTestBed : public ::testing::Test {
 protected:
  // Start-up steps 1 to 4 with the given arguments, then the main window shown.
  void Start(const std::vector<std::string>& arguments = {}) {
    moxel::RegisterEmbeddedResources();
    app = std::make_unique<tk::TApplication>(bed);
    app->SetArguments(moxel::NormalizeArguments(arguments));
    ASSERT_TRUE(moxel::CreateWindows());
    app->ShowMainForm();
  }

  void TearDown() override {
    app.reset();
    Form1 = nullptr;
    Form2 = nullptr;
  }

  // The fields as "hours,minutes,seconds".
  static std::string Fields() { return Form1->Edit1->Text() + "," + Form1->Edit2->Text() + "," + Form1->Edit3->Text(); }

  // The focused control's name, or "" when none has the focus.
  static std::string Focused() {
    tk::TWinControl* c = Form1->FocusedControl();
    return c ? c->Name() : "";
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : bed.MessageBoxes()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }

  // Never a real power request: every system call goes to the recording table.
  sys::testing::RecordingTable os;
  tk::HeadlessBackend bed;
  std::unique_ptr<tk::TApplication> app;
};

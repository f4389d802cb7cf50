// The main window laid out again when it comes onto a screen of another resolution: every
// place, size and font from the designed layout, whatever the resolutions it passed through.
#include <string>
#include <utility>
#include <vector>

#include "moxel_test_bed.h"

namespace {

// Every control's bounds and font height, and the client size, in one comparable value.
struct Geometry {
  int width = 0;
  int height = 0;
  std::vector<std::pair<tk::TRect, int>> controls;
  bool operator==(const Geometry&) const = default;
};

class FormScalingState : public MoxelTestBed {};

class FormScaling : public MoxelTestBed, public ::testing::WithParamInterface<std::vector<int>> {
 protected:
  Geometry Take() const {
    Geometry g{Form1->ClientWidth(), Form1->ClientHeight(), {}};
    for (const auto& c : Form1->Components())
      if (const auto* control = dynamic_cast<const tk::TControl*>(c.get()))
        g.controls.emplace_back(control->Bounds(), control->Font().PixelHeight);
    return g;
  }
};

// Started at 96 dpi and moved through the screens of the path: at its end the layout is
// exactly the one made for the last screen directly, rounding errors not added up.
TEST_P(FormScaling, EndsAsLaidOutForTheLastScreen) {
  const std::vector<int>& path = GetParam();
  bed.pixelsPerInch = path.back();
  Start();
  const Geometry direct = Take();
  app.reset();
  Form1 = nullptr;
  Form2 = nullptr;

  bed.pixelsPerInch = 96;
  Start();
  for (int ppi : path) Form1->UserPixelsPerInchChanged(ppi);
  EXPECT_EQ(Take(), direct);
  EXPECT_EQ(Form1->PixelsPerInch(), path.back());
  EXPECT_EQ(Form1->DesignedPixelsPerInch(), 96);
}

INSTANTIATE_TEST_SUITE_P(Paths, FormScaling,
                         ::testing::Values(std::vector<int>{120, 144}, std::vector<int>{120, 144, 96},
                                           std::vector<int>{120, 144, 120}, std::vector<int>{144, 120},
                                           std::vector<int>{168, 120, 192, 144}, std::vector<int>{0, -5, 120}));

// A new resolution moves nothing on the screen (the backend places the window) and changes
// none of the window's state; at twice the resolution every length is twice the designed one.
TEST_F(FormScalingState, KeepsThePlaceAndTheState) {
  Start({"0:5:0", "--reboot"});
  const int left = Form1->Left();
  const int top = Form1->Top();
  const int width = Form1->ClientWidth();
  const int height = Form1->ClientHeight();
  const tk::TRect edit = Form1->Edit1->Bounds();
  const int font = Form1->LabelForce->Font().PixelHeight;
  const std::string fields = Fields();
  const int method = Form1->ComboBoxMethod->ItemIndex();

  Form1->UserPixelsPerInchChanged(2 * Form1->DesignedPixelsPerInch());
  EXPECT_EQ(Form1->Left(), left);
  EXPECT_EQ(Form1->Top(), top);
  EXPECT_EQ(Form1->ClientWidth(), 2 * width);
  EXPECT_EQ(Form1->ClientHeight(), 2 * height);
  EXPECT_EQ(Form1->Edit1->Bounds(), (tk::TRect{2 * edit.Left, 2 * edit.Top, 2 * edit.Width, 2 * edit.Height}));
  EXPECT_EQ(Form1->LabelForce->Font().PixelHeight, 2 * font);
  EXPECT_EQ(Fields(), fields);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), method);
}

}  // namespace

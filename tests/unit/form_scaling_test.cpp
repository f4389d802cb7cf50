// The main window laid out again when it comes onto a screen of another resolution: every
// place, size and font from the designed layout, whatever the resolutions it passed through.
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
// none of the window's state.
TEST_F(FormScalingState, KeepsThePlaceAndTheState) {
  Start({"0:5:0", "--reboot"});
  Form1->UserPixelsPerInchChanged(192);
  EXPECT_EQ(Form1->Left(), 192);
  EXPECT_EQ(Form1->Top(), 149);
  EXPECT_EQ(Form1->ClientWidth(), 360);
  EXPECT_EQ(Form1->Edit1->Bounds(), (tk::TRect{44, 74, 52, 42}));
  EXPECT_EQ(Form1->LabelForce->Font().PixelHeight, 18);
  EXPECT_EQ(Fields(), "0,5,0");
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->ComboBoxMethod->ItemIndex(), 2);
}

}  // namespace

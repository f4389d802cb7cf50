// The installer's header and welcome pictures, drawn by mkinstallerart from the program
// icon's raw image and read back by Qt: the sizes the installer's pages show, white where the
// icon is not, and the icon (Qt's reading of its own PNG) at a whole factor, every source
// pixel a square block blended on white, so no row or column comes out uneven.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct PictureCase {
  const char* name;
  int width;
  int height;
  int scale;
  int top;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// Each channel of `over` blended by its alpha on white.
QRgb OnWhite(QRgb over) {
  const int a = qAlpha(over);
  auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return qRgb(blend(qRed(over)), blend(qGreen(over)), blend(qBlue(over)));
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

class InstallerPictures : public ::testing::TestWithParam<PictureCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() / ("moxel-installer-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string command = std::string(MOXEL_TEST_MKINSTALLERART) + " " + MOXEL_TEST_ICON_SOURCE + " " +
                                (folder_ / "header.bmp").string() + " " + (folder_ / "welcome.bmp").string();
    status_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  static inline std::filesystem::path folder_;
  static inline int status_ = -1;
};

TEST_P(InstallerPictures, ShowTheIconAtAWholeFactorOnWhite) {
  ASSERT_EQ(status_, 0) << "mkinstallerart failed";
  const PictureCase& c = GetParam();
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString((folder_ / (std::string(c.name) + ".bmp")).string())));
  QImage icon;
  ASSERT_TRUE(icon.load(MOXEL_TEST_ICON_PNG));
  icon = icon.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.width(), c.width);
  ASSERT_EQ(picture.height(), c.height);
  const int size = icon.width() * c.scale;
  const int left = (c.width - size) / 2;
  int mismatches = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const bool inIcon = x >= left && x < left + size && y >= c.top && y < c.top + size;
      const QRgb want = inIcon ? OnWhite(icon.pixel((x - left) / c.scale, (y - c.top) / c.scale)) : qRgb(255, 255, 255);
      if (!Near(picture.pixel(x, y), want)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, InstallerPictures,
                         ::testing::Values(PictureCase{"header", 150, 57, 1, 12},
                                           PictureCase{"welcome", 164, 314, 4, 40}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

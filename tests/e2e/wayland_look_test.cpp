// The real Linux program looks the same on GNOME's Wayland compositor as on X11: its main
// window is captured on a private Xvfb, then found, pixel for pixel, in a screenshot of
// headless mutter, where the program chose Wayland by itself. Only the client area is
// compared: on Wayland the compositor places the window and Qt draws its title bar, in
// whichever decoration this Qt has.
//
// The pictures go to the test's scratch folder and, when MOXEL_TEST_ARTIFACTS names a folder,
// there as well: x11.png (the X11 capture), wayland.png (the whole Wayland monitor) and
// side-by-side.png (X11, Wayland's client area, and their difference, red where they differ).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "harness/child_process.h"
#include "harness/gtest/power_services.h"
#include "harness/headless_mutter.h"
#include "harness/scoped_env.h"
#include "harness/virtual_display.h"
#include "harness/wait_until.h"
#include "moxel_facts.h"
#include "system/linux/wayland_socket.h"

namespace moxel::test {
namespace {

using namespace std::chrono_literals;
using harness::ChildProcess;
using harness::Clock;
using harness::HeadlessMutter;
using harness::VirtualDisplay;

constexpr int kClientWidth = facts::kMainClientWidth;
constexpr int kClientHeight = facts::kMainClientHeight;
// Both captures are taken by polling: the program has to start, map and paint, and the
// compositor has to show it, all of it slow on a loaded machine.
constexpr auto kDeadline = 60s;
constexpr auto kCaptureInterval = 100ms;
// Qt's text caret blinks on a one-second cycle by default: the X11 window is watched a little
// longer, so both of the caret's states are seen.
constexpr auto kCaretWatch = 1500ms;

std::unique_ptr<ChildProcess> StartMoxel(const harness::ChildOptions& options) {
  return std::make_unique<ChildProcess>(std::vector<std::string>{MOXEL_PROGRAM}, options);
}

QImage ToQImage(const VirtualDisplay::Image& image) {
  QImage result(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      result.setPixel(x, y,
                      0xFF000000u | image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                                 static_cast<std::size_t>(x)]);
  }
  return result;
}

// The largest difference of one colour channel between two pixels.
int ChannelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

const QRgb* Row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// Where `part` shows in `whole` exactly.
std::optional<QPoint> Find(const QImage& whole, const QImage& part) {
  for (int top = 0; top + part.height() <= whole.height(); ++top) {
    for (int left = 0; left + part.width() <= whole.width(); ++left) {
      bool same = true;
      for (int y = 0; y < part.height() && same; ++y)
        same = std::equal(Row(part, y), Row(part, y) + part.width(), Row(whole, top + y) + left, [](QRgb a, QRgb b) {
          return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
        });
      if (same) return QPoint(left, top);
    }
  }
  return std::nullopt;
}

// Where `part` comes closest to showing in `whole`, for the report when it does not show as it
// is: the place with the fewest samples, on a grid over `part`, that are off by more than a
// little. A place is given up once it is worse than the best so far; the first rounds keep
// only near matches, so the desktop around the window is given up after a few samples.
std::optional<QPoint> FindNearest(const QImage& whole, const QImage& part) {
  constexpr int kStep = 4;
  constexpr int kTolerance = 24;
  const int samples = ((part.width() + kStep - 1) / kStep) * ((part.height() + kStep - 1) / kStep);
  for (const int allowed : {samples / 32, samples / 8, samples / 2}) {
    int fewest = allowed + 1;
    std::optional<QPoint> best;
    for (int top = 0; top + part.height() <= whole.height(); ++top) {
      for (int left = 0; left + part.width() <= whole.width(); ++left) {
        int wrong = 0;
        for (int y = 0; y < part.height() && wrong < fewest; y += kStep) {
          for (int x = 0; x < part.width() && wrong < fewest; x += kStep)
            wrong += ChannelDifference(Row(whole, top + y)[left + x], Row(part, y)[x]) > kTolerance;
        }
        if (wrong < fewest) {
          fewest = wrong;
          best = QPoint(left, top);
        }
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

struct Difference {
  int pixels = 0;   // how many differ at all
  int largest = 0;  // the largest channel difference
  QImage picture;   // the X11 capture faded, red where the two differ
};

Difference Compare(const QImage& x11, const QImage& wayland) {
  Difference difference{0, 0, QImage(x11.size(), QImage::Format_RGB32)};
  for (int y = 0; y < x11.height(); ++y) {
    for (int x = 0; x < x11.width(); ++x) {
      const int channel = ChannelDifference(x11.pixel(x, y), wayland.pixel(x, y));
      difference.pixels += channel > 0;
      difference.largest = std::max(difference.largest, channel);
      const int grey = 128 + qGray(x11.pixel(x, y)) / 2;
      difference.picture.setPixel(x, y, channel > 0 ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
    }
  }
  return difference;
}

QImage SideBySide(const std::vector<QImage>& pictures) {
  constexpr int kGap = 8;
  int width = kGap, height = 0;
  for (const QImage& picture : pictures) {
    width += picture.width() + kGap;
    height = std::max(height, picture.height());
  }
  QImage result(width, height + 2 * kGap, QImage::Format_RGB32);
  result.fill(QColor(255, 0, 255));
  QPainter painter(&result);
  int left = kGap;
  for (const QImage& picture : pictures) {
    painter.drawImage(left, kGap, picture);
    left += picture.width() + kGap;
  }
  return result;
}

// The rows from `bottom` up that are mostly `colour` over `area`'s width, counted upwards.
int BandAbove(const QImage& screen, const QRect& area, int bottom, QRgb colour) {
  int rows = 0;
  for (int y = bottom; y >= 0; --y, ++rows) {
    const QRgb* row = Row(screen, y) + area.left();
    const auto same =
        std::count_if(row, row + area.width(), [&](QRgb pixel) { return ChannelDifference(pixel, colour) == 0; });
    if (2 * same < area.width()) break;
  }
  return rows;
}

// The colour most of `rows` rows above `area` show over its width.
QRgb CommonColourAbove(const QImage& screen, const QRect& area, int rows) {
  std::map<QRgb, int> counts;
  for (int y = std::max(0, area.top() - rows); y < area.top(); ++y) {
    const QRgb* row = Row(screen, y) + area.left();
    for (int x = 0; x < area.width(); ++x) ++counts[row[x] | 0xFF000000u];
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == counts.end() ? 0 : most->first;
}

// The title bar Qt draws above the client area, whichever decoration it draws: Qt 6.4's own
// (Debian 12) is in the window's colour and sits right on the client area; Qt 6.8's
// Adwaita-like one on GNOME (Debian 13) is in its own colour, with a line between it and the
// client area. Either is a band as wide as the window in the one colour that most of the
// rows just above the client area show, at most a thin line away from it.
struct TitleBar {
  QRect area;
  QRgb colour = 0;
};

TitleBar FindTitleBar(const QImage& screen, const QRect& client) {
  constexpr int kLowest = 20;    // as low as a title bar with a line of text on it can be
  constexpr int kLineAbove = 2;  // the rows a line between bar and client area may take
  TitleBar bar;
  bar.colour = CommonColourAbove(screen, client, kLowest);
  for (int line = 0; line <= kLineAbove; ++line) {
    const int bottom = client.top() - 1 - line;
    const int rows = BandAbove(screen, client, bottom, bar.colour);
    if (rows > 0) {
      bar.area = QRect(client.left(), bottom - rows + 1, client.width(), rows);
      break;
    }
  }
  return bar;
}

// Saved in the scratch folder and, for a person to look at, in MOXEL_TEST_ARTIFACTS.
void Keep(const QImage& picture, const std::string& scratch, const std::string& name) {
  EXPECT_TRUE(picture.save(QString::fromStdString(scratch + "/" + name), "PNG")) << name;
  const char* artifacts = std::getenv("MOXEL_TEST_ARTIFACTS");
  if (artifacts == nullptr || *artifacts == '\0') return;
  std::error_code error;
  std::filesystem::create_directories(artifacts, error);
  EXPECT_TRUE(picture.save(QString::fromStdString(std::string(artifacts) + "/" + name), "PNG"))
      << name << " in " << artifacts;
}

// The main window's looks on X11. The hours field has the focus and its text caret blinks, so
// the window shows two pictures in turn: it is watched for longer than a blink, and a picture
// counts once two captures running show it, so one taken halfway through painting does not.
std::vector<QImage> CaptureOnX11() {
  VirtualDisplay display;
  if (display.Name().empty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return {};
  }
  display.Forget();
  auto moxel = StartMoxel(PowerServices::Get().ProgramOptions(display.Name()));
  if (!display.WaitForWindow("Moxel", Clock::now() + kDeadline, *moxel, kClientHeight)) {
    ADD_FAILURE() << "the main window did not appear on X11";
    return {};
  }
  std::vector<QImage> looks;
  std::optional<VirtualDisplay::Image> last;
  const auto watchUntil = [&](Clock::time_point end) {
    while (Clock::now() < end) {
      std::optional<VirtualDisplay::Image> now = display.Capture("Moxel", kClientHeight);
      if (now && last && now->width == last->width && now->height == last->height && now->pixels == last->pixels) {
        const QImage look = ToQImage(*now);
        if (std::find(looks.begin(), looks.end(), look) == looks.end()) looks.push_back(look);
      }
      last = std::move(now);
      std::this_thread::sleep_for(kCaptureInterval);
    }
  };
  // First painted, then watched for the caret.
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (looks.empty() && Clock::now() < deadline) watchUntil(Clock::now() + kCaptureInterval * 2);
  if (looks.empty())
    ADD_FAILURE() << "the main window on X11 never showed the same picture twice running";
  else
    watchUntil(Clock::now() + kCaretWatch);
  return looks;
}

// Whether `mutter` answers a Wayland client's round trip as promptly as the program asks.
bool AnswersClients(const HeadlessMutter& mutter) {
  const harness::ScopedEnv display("WAYLAND_DISPLAY", mutter.WaylandDisplay().c_str());
  const harness::ScopedEnv runtime("XDG_RUNTIME_DIR", mutter.RuntimeDirectory().c_str());
  return harness::WaitUntil([] { return sys::standin::WaylandCompositorAnswers(); }, kDeadline);
}

class WaylandLook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HeadlessMutter::ScreenshotInstalled())
        << "install mutter, pipewire, wireplumber, gstreamer1.0-tools, gstreamer1.0-pipewire, "
           "gstreamer1.0-plugins-base and gstreamer1.0-plugins-good";
    PowerServices::Get().ResetLogind();
  }

  // As a GNOME session starts a program, but with the platform left to the program's choice.
  std::unique_ptr<ChildProcess> StartOnWayland(const HeadlessMutter& mutter) {
    harness::Environment environment = mutter.ClientEnvironment();
    for (auto& [name, value] : environment) {
      if (name == "QT_QPA_PLATFORM" || name == "DISPLAY") value = "";
    }
    environment.emplace_back("XDG_SESSION_ID", "");
    return StartMoxel(
        {.environment = environment, .output = harness::Stream::kDiscard, .errors = harness::Stream::kDiscard});
  }

  TempDir scratch_;
};

TEST_F(WaylandLook, TheMainWindowShowsAsOnX11UnderQtsOwnTitleBar) {
  const std::vector<QImage> looks = CaptureOnX11();
  ASSERT_FALSE(looks.empty());
  ASSERT_EQ(looks[0].size(), QSize(kClientWidth, kClientHeight));
  Keep(looks[0], scratch_.Path(), "x11.png");

  PowerServices& services = PowerServices::Get();
  HeadlessMutter mutter(services.SessionAddress(), services.SystemAddress());
  ASSERT_TRUE(mutter.Ready()) << mutter.Failure();
  // A session starts its programs once the compositor is up. mutter owns its names before it
  // has drawn its first frame, and until then a new client's first round trip waits: in
  // software, on a loaded machine, longer than the program gives a compositor at its start.
  ASSERT_TRUE(AnswersClients(mutter)) << "mutter does not answer a Wayland client\n" << mutter.Failure();
  auto moxel = StartOnWayland(mutter);
  // Retaken until one of the X11 pictures shows: the window has to come up, be painted and
  // get the focus.
  const std::string png = scratch_.Path() + "/wayland.png";
  QImage screen;
  std::optional<QPoint> at;
  const QImage* look = &looks[0];
  bool shot = true;
  harness::WaitUntil(
      [&] {
        if (!moxel->Running() || !(shot = mutter.Screenshot(png))) return true;
        screen = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        for (const QImage& each : looks) {
          if ((at = Find(screen, each))) {
            look = &each;
            return true;
          }
        }
        return false;
      },
      kDeadline);
  // mutter runs without X11 and DISPLAY is empty: a program that shows a window there and runs
  // on is a Wayland client.
  ASSERT_TRUE(moxel->Running()) << "the program ended on Wayland with DISPLAY empty: status " << moxel->Wait();
  ASSERT_TRUE(shot && !screen.isNull()) << mutter.Failure();
  Keep(screen, scratch_.Path(), "wayland.png");
  Keep(*look, scratch_.Path(), "x11.png");

  const std::optional<QPoint> where = at ? at : FindNearest(screen, *look);
  ASSERT_TRUE(where) << "the main window's client area is nowhere in the Wayland screenshot (wayland.png)";
  const QRect area(*where, look->size());
  const QImage client = screen.copy(area);
  const Difference difference = Compare(*look, client);
  Keep(SideBySide({*look, client, difference.picture}), scratch_.Path(), "side-by-side.png");
  EXPECT_EQ(difference.pixels, 0) << "the client area nearest to the X11 capture, at (" << where->x() << ", "
                                  << where->y() << "), differs in " << difference.pixels << " pixels, by up to "
                                  << difference.largest << " in a channel: see side-by-side.png "
                                  << "(set MOXEL_TEST_ARTIFACTS to a folder to keep it)";

  // mutter frames no Wayland window; Qt draws the title bar itself, as wide as the window,
  // with the title (and, as its decoration has them, the icon and the buttons) on it.
  const TitleBar titleBar = FindTitleBar(screen, area);
  EXPECT_GE(titleBar.area.height(), 20) << "no title bar above the client area (wayland.png)";
  const QImage bar = screen.copy(titleBar.area);
  int drawn = 0;
  for (int y = 0; y < bar.height(); ++y) {
    for (int x = 0; x < bar.width(); ++x) drawn += ChannelDifference(bar.pixel(x, y), titleBar.colour) > 128;
  }
  EXPECT_GE(drawn, 20) << "nothing drawn on the title bar (wayland.png)";
}

}  // namespace
}  // namespace moxel::test

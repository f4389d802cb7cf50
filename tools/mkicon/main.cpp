// mkicon <art-16.txt> <art-24.txt> <art-32.txt> <output-directory>
//
// Draws the program icon from its pixel-art sources, one drawn at each of 16, 24 and 32
// pixels; every larger size is one of them with each pixel a whole square (icon_sizes.h):
// - Moxel.ico for the Windows resource script: the 32-pixel, 16-colour image first (the one
//   the program has always shown), then 16, 24, 48 and 64 pixels in the same 16 colours, and
//   256 pixels as a PNG, so the taskbar, Alt+Tab and Explorer each find a sharp size;
// - moxel-<size>.png at 16, 24, 32, 48, 64, 128 and 256 pixels and moxel.svg (of the
//   32-pixel art) for the desktop icon theme;
// - moxel-window.rgba, the raw pixels at 16, 24, 32, 48 and 64 pixels for the Linux window
//   icon, which the program then shows without decoding a picture at start-up, and which
//   the window system offers at each size a panel, a task switcher or a title bar asks for.
// Any problem with a source fails the build step with a message that names the file and
// line.
#include <cstddef>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "file_io.h"
#include "ico_file.h"
#include "icon_sizes.h"
#include "pixel_art.h"
#include "png_file.h"
#include "svg_file.h"

namespace {

constexpr int kDrawnSizes[] = {16, 24, 32};
constexpr int kIcoFirstSize = 32;
constexpr int kIcoPaletteSizes[] = {16, 24, 48, 64};
constexpr int kIcoPngSize = 256;
constexpr int kPngSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kWindowSizes[] = {16, 24, 32, 48, 64};

void Run(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& outputDir) {
  using namespace moxel::art;
  std::vector<PixelArt> drawn;
  for (std::size_t i = 0; i < sources.size(); ++i)
    drawn.push_back(ParsePixelArt(ReadTextFile(sources[i]), sources[i].string(), kDrawnSizes[i], kDrawnSizes[i]));
  // Encode everything before writing anything, so a failure leaves no partial set behind.
  std::vector<IconImage> icons = {Icon4Bit(IconAt(drawn, kIcoFirstSize))};
  for (int size : kIcoPaletteSizes) icons.push_back(Icon4Bit(IconAt(drawn, size)));
  icons.push_back(IconPng(ToRgba(IconAt(drawn, kIcoPngSize))));
  const Bytes ico = EncodeIco(icons);
  std::vector<std::pair<std::string, Bytes>> pngs;
  for (int size : kPngSizes)
    pngs.emplace_back("moxel-" + std::to_string(size) + ".png", EncodePng(ToRgba(IconAt(drawn, size))));
  const std::string svg = EncodeSvg(ToRgba(IconAt(drawn, kIcoFirstSize)));
  std::vector<RgbaImage> window;
  for (int size : kWindowSizes) window.push_back(ToRgba(IconAt(drawn, size)));
  const Bytes windowIcon = RawRgbaSquares(window);

  std::filesystem::create_directories(outputDir);
  WriteBinaryFile(outputDir / "Moxel.ico", ico);
  for (const auto& [name, bytes] : pngs) WriteBinaryFile(outputDir / name, bytes);
  WriteTextFile(outputDir / "moxel.svg", svg);
  WriteBinaryFile(outputDir / "moxel-window.rgba", windowIcon);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kSources = static_cast<int>(std::size(kDrawnSizes));
  if (argc != kSources + 2) {
    std::cerr << "usage: mkicon <art-16.txt> <art-24.txt> <art-32.txt> <output-directory>\n";
    return 2;
  }
  try {
    Run(std::vector<std::filesystem::path>(argv + 1, argv + 1 + kSources), argv[kSources + 1]);
  } catch (const std::exception& error) {
    std::cerr << "mkicon: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

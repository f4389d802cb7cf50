// mkicon <art.txt> <output-directory>
//
// Draws the program icon from its pixel-art source:
// - Moxel.ico for the Windows resource script: the 32-pixel, 16-colour image first (the one
//   the program has always shown), then 16, 24, 48 and 64 pixels in the same 16 colours, and
//   256 pixels as a PNG, so the taskbar, Alt+Tab and Explorer each find a sharp size;
// - moxel-<size>.png at 16, 32, 48, 64, 128 and 256 pixels and moxel.svg for the desktop
//   icon theme;
// - moxel-32.rgba (the raw pixels) for the Linux window icon, which the program then shows
//   without decoding a picture at start-up.
// Any problem with the source fails the build step with a message that names the file and
// line.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "file_io.h"
#include "ico_file.h"
#include "pixel_art.h"
#include "png_file.h"
#include "svg_file.h"

namespace {

constexpr int kArtSize = 32;
constexpr int kIcoPaletteSizes[] = {16, 24, 48, 64};
constexpr int kIcoPngSize = 256;
constexpr int kPngSizes[] = {16, 32, 48, 64, 128, 256};

void Run(const std::filesystem::path& source, const std::filesystem::path& outputDir) {
  using namespace moxel::art;
  const PixelArt art = ParsePixelArt(ReadTextFile(source), source.string(), kArtSize, kArtSize);
  const RgbaImage full = ToRgba(art);
  // Encode everything before writing anything, so a failure leaves no partial set behind.
  std::vector<IconImage> icons = {Icon4Bit(art)};
  for (int size : kIcoPaletteSizes) icons.push_back(Icon4Bit(ScaleNearest(art, size)));
  icons.push_back(IconPng(ScaleNearest(full, kIcoPngSize)));
  const Bytes ico = EncodeIco(icons);
  std::vector<std::pair<std::string, Bytes>> pngs;
  for (int size : kPngSizes) {
    pngs.emplace_back("moxel-" + std::to_string(size) + ".png", EncodePng(ScaleNearest(full, size)));
  }
  const std::string svg = EncodeSvg(full);

  std::filesystem::create_directories(outputDir);
  WriteBinaryFile(outputDir / "Moxel.ico", ico);
  for (const auto& [name, bytes] : pngs) WriteBinaryFile(outputDir / name, bytes);
  WriteTextFile(outputDir / "moxel.svg", svg);
  WriteBinaryFile(outputDir / "moxel-32.rgba", RawRgba(full));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkicon <art.txt> <output-directory>\n";
    return 2;
  }
  try {
    Run(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "mkicon: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

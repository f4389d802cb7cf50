// mkicon <art.txt> <output-directory>
//
// Draws the program icon from its pixel-art source: Moxel.ico for the Windows resource
// script, moxel-<size>.png at 16, 32, 48 and 256 pixels for the desktop icon theme, and
// moxel-32.rgba (the raw pixels) for the Linux window icon, which the program then shows
// without decoding a picture at start-up. Any problem with the source fails the build step with a message
// that names the file and line.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "file_io.h"
#include "ico_file.h"
#include "pixel_art.h"
#include "png_file.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kPngSizes[] = {16, 32, 48, 256};

void Run(const std::filesystem::path& source, const std::filesystem::path& outputDir) {
  using namespace moxel::art;
  const PixelArt art = ParsePixelArt(ReadTextFile(source), source.string(), kIconSize, kIconSize);
  // Encode everything before writing anything, so a failure leaves no partial set behind.
  const Bytes ico = EncodeIco4Bit(art);
  const RgbaImage full = ToRgba(art);
  std::filesystem::create_directories(outputDir);
  WriteBinaryFile(outputDir / "Moxel.ico", ico);
  for (int size : kPngSizes) {
    WriteBinaryFile(outputDir / ("moxel-" + std::to_string(size) + ".png"), EncodePng(ScaleNearest(full, size)));
  }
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

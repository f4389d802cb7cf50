// mkinstallerart <icon.rgba> <header.bmp> <welcome.bmp>
//
// Draws the Windows installer's pictures from the program icon (the raw 32 x 32 RGBA image
// the icon generator writes), as the 24-bit BMP files the installer's pages show.
#include <cstddef>
#include <exception>
#include <iostream>

#include "bmp_file.h"
#include "file_io.h"
#include "installer_picture.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkinstallerart <icon.rgba> <header.bmp> <welcome.bmp>\n";
    return 2;
  }
  try {
    using namespace moxel::art;
    constexpr int kIconSize = 32;
    const Bytes raw = ReadBinaryFile(argv[1]);
    if (raw.size() != std::size_t{kIconSize} * kIconSize * 4) {
      std::cerr << "mkinstallerart: error: " << argv[1] << " is not a 32 x 32 RGBA image\n";
      return 1;
    }
    RgbaImage icon(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * kIconSize + x) * 4;
        icon.At(x, y) = {raw[at], raw[at + 1], raw[at + 2], raw[at + 3]};
      }
    }
    WriteBinaryFile(argv[2], EncodeBmp24(DrawInstallerPicture(icon, kHeaderPicture)));
    WriteBinaryFile(argv[3], EncodeBmp24(DrawInstallerPicture(icon, kWelcomePicture)));
  } catch (const std::exception& error) {
    std::cerr << "mkinstallerart: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

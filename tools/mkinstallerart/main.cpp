// mkinstallerart <mainicon.txt> <header.bmp> <welcome.bmp>
//
// Draws the Windows installer's pictures from the program icon's 32-pixel pixel-art source,
// as the 24-bit BMP files the installer's pages show.
#include <exception>
#include <iostream>

#include "bmp_file.h"
#include "file_io.h"
#include "installer_picture.h"
#include "pixel_art.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkinstallerart <mainicon.txt> <header.bmp> <welcome.bmp>\n";
    return 2;
  }
  try {
    using namespace moxel::art;
    constexpr int kIconSize = 32;
    const RgbaImage icon = ToRgba(ParsePixelArt(ReadTextFile(argv[1]), argv[1], kIconSize, kIconSize));
    WriteBinaryFile(argv[2], EncodeBmp24(DrawInstallerPicture(icon, kHeaderPicture)));
    WriteBinaryFile(argv[3], EncodeBmp24(DrawInstallerPicture(icon, kWelcomePicture)));
  } catch (const std::exception& error) {
    std::cerr << "mkinstallerart: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

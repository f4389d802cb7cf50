// mkbitmap <power.bmp> <power.png>
//
// Renders the confirmation dialog's picture (see power_picture.h) and writes it as the
// BMP file that the dialog's layout embeds, plus a PNG of the same pixels for review.
#include <exception>
#include <iostream>

#include "bmp_file.h"
#include "file_io.h"
#include "png_file.h"
#include "power_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkbitmap <power.bmp> <power.png>\n";
    return 2;
  }
  try {
    using namespace moxel::art;
    const RgbaImage picture = power::RenderPowerPicture();
    WriteBinaryFile(argv[1], EncodeBmp24(picture));
    WriteBinaryFile(argv[2], EncodePng(picture));
  } catch (const std::exception& error) {
    std::cerr << "mkbitmap: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

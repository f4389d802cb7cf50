/*
 * Walks each row from left to right, joins equal neighbours into runs and appends a rectangle to
 * the text for each opaque run.
 */
#include "svg_file.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace moxel::art {
namespace {

std::string Hex(const Rgba& colour) {
  // Seven characters, as in #aa5500 for brown, and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

}  // namespace

std::string EncodeSvg(const RgbaImage& image) {
  const std::string w = std::to_string(image.Width());
  const std::string h = std::to_string(image.Height());
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < image.Height(); ++y) {
    int x = 0;
    while (x < image.Width()) {
      const Rgba colour = image.At(x, y);
      // Equality includes alpha, so testing the first pixel settles the whole run. Four clear
      // pixels followed by eight black ones write nothing for the first run, then a rectangle at x
      // = 4 of width 8.
      int end = x + 1;
      while (end < image.Width() && image.At(end, y) == colour) ++end;
      if (colour.a == 255) {
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(end - x) + "\" height=\"1\" fill=\"" + Hex(colour) + "\"/>\n";
      } else if (colour.a != 0) {
        throw std::invalid_argument("pixel " + std::to_string(x) + ", " + std::to_string(y) +
                                    " is neither opaque nor transparent");
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace moxel::art

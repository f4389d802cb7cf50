// embed <input> <output.cpp> <symbol> [<output.h>]
//
// Writes a C++ source file that defines the bytes of <input> as
//   moxel::resources::<symbol>[] and moxel::resources::<symbol>_size,
// and, when asked, a header declaring them. Used through moxel_embed() in embed.cmake.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "embedded_source.h"

namespace {

// The input is read whole and turned into text before an output is opened, so a bad symbol or an
// unreadable input leaves existing outputs untouched. The helpers report failure by throwing, and
// main turns that into a message and exit code 1.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open " + path.string() + " for reading");
  }
  // Stream-buffer iterators take the bytes raw, whitespace included; an empty file gives an empty
  // vector, which EmbeddedSource accepts.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return bytes;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the test below.
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name: 4 means no header, 5 means one.
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: embed <input> <output.cpp> <symbol> [<output.h>]\n";
    return 2;
  }
  try {
    const std::filesystem::path input = argv[1];
    const std::string symbol = argv[3];
    if (!moxel::embed::IsIdentifier(symbol)) {
      throw std::invalid_argument("'" + symbol + "' is not a C++ identifier");
    }
    // Only the file name reaches the banner, so art/x.bmp and x.bmp give the same text.
    const std::string inputName = input.filename().string();
    const std::string source = moxel::embed::EmbeddedSource(ReadBytes(input), symbol, inputName);
    WriteText(argv[2], source);
    if (argc == 5) {
      // A failure here leaves the source file already written.
      WriteText(argv[4], moxel::embed::EmbeddedHeader(symbol, inputName));
    }
  } catch (const std::exception& error) {
    std::cerr << "embed: error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

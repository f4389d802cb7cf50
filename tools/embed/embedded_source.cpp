#include "embedded_source.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace moxel::embed {
namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string Banner(std::string_view inputName) {
  return "// Generated from " + std::string(inputName) + " by the embed tool; do not edit.\n";
}

std::string Declarations(std::string_view symbol) {
  const std::string name(symbol);
  return "extern const unsigned char " + name + "[];\nextern const std::size_t " + name + "_size;\n";
}

}  // namespace

bool IsIdentifier(std::string_view symbol) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (symbol.empty() || !isLetter(symbol.front())) {
    return false;
  }
  for (char c : symbol) {
    if (!isLetter(c) && !isDigit(c)) {
      return false;
    }
  }
  return true;
}

std::string EmbeddedSource(std::span<const std::uint8_t> bytes, std::string_view symbol, std::string_view inputName) {
  const std::string name(symbol);
  std::string text = Banner(inputName);
  text += "#include <cstddef>\n\nnamespace moxel::resources {\n\n";
  // Without a prior extern declaration a namespace-scope const would have internal linkage.
  text += Declarations(symbol);
  text += "\nconst unsigned char " + name + "[] = {";
  if (bytes.empty()) {
    text += "\n    0x00,  // an array cannot be empty; the size below says 0";
  }
  text.reserve(text.size() + bytes.size() * 6 + 256);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % kBytesPerLine == 0) {
      text += "\n   ";
    }
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), " 0x%02x,", bytes[i]);
    text += hex.data();
  }
  text += "\n};\nconst std::size_t " + name + "_size = " + std::to_string(bytes.size()) + ";\n";
  text += "\n}  // namespace moxel::resources\n";
  return text;
}

std::string EmbeddedHeader(std::string_view symbol, std::string_view inputName) {
  return Banner(inputName) + "#pragma once\n\n#include <cstddef>\n\nnamespace moxel::resources {\n\n" +
         Declarations(symbol) + "\n}  // namespace moxel::resources\n";
}

}  // namespace moxel::embed

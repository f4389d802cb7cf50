// The C++ text that carries a file's bytes into a program: a definition file and a
// matching header, both declaring the bytes in namespace moxel::resources as
//
//   extern const unsigned char <symbol>[];
//   extern const std::size_t <symbol>_size;
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace moxel::embed {

// A C++ identifier: a letter or underscore, then letters, digits and underscores.
bool IsIdentifier(std::string_view symbol);

// inputName only goes into the "generated from" comment.
std::string EmbeddedSource(std::span<const std::uint8_t> bytes, std::string_view symbol, std::string_view inputName);
std::string EmbeddedHeader(std::string_view symbol, std::string_view inputName);

}  // namespace moxel::embed

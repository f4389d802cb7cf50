// A zlib stream (RFC 1950) of deflate data (RFC 1951) for the PNG writer: one block with the
// fixed Huffman codes and greedy LZ77 matching. Pixel art compresses to a few per cent of
// its size this way (runs of one colour, rows repeated by scaling), which is what keeps the
// 256-pixel icon in Moxel.exe small, without a compression library on the build machine.
#pragma once

#include <span>

#include "byte_order.h"

namespace moxel::art {

Bytes ZlibCompress(std::span<const std::uint8_t> raw);

}  // namespace moxel::art

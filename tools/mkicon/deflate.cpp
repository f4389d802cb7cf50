#include "deflate.h"

#include <algorithm>
#include <array>
#include <vector>

#include "png_file.h"

namespace moxel::art {
namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
// How many earlier places with the same three bytes are tried: enough for pixel art, whose
// best match is nearly always the pixel or the row before.
constexpr int kMaxChain = 64;
constexpr std::size_t kHashSize = 1 << 15;
constexpr std::size_t kNone = SIZE_MAX;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Deflate packs bits from the least significant end of each byte; Huffman codes go in most
// significant bit first, everything else least significant bit first.
class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : out_(out) {}

  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  void Flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(std::uint32_t bit) {
    current_ = static_cast<std::uint8_t>(current_ | bit << used_);
    if (++used_ == 8) Flush();
  }

  Bytes& out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of RFC 1951, section 3.2.6.
void Symbol(BitWriter& bits, unsigned symbol) {
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + symbol - 280, 8);
  }
}

// The index of the last base not above value.
template <std::size_t N>
unsigned Slot(const std::array<std::uint16_t, N>& bases, std::size_t value) {
  return static_cast<unsigned>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin() - 1);
}

void Match(BitWriter& bits, std::size_t length, std::size_t distance) {
  const unsigned lengthSlot = Slot(kLengthBase, length);
  Symbol(bits, 257 + lengthSlot);
  bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[lengthSlot]), kLengthExtra[lengthSlot]);
  const unsigned distanceSlot = Slot(kDistanceBase, distance);
  bits.Code(distanceSlot, 5);
  bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[distanceSlot]), kDistanceExtra[distanceSlot]);
}

std::size_t Hash(std::span<const std::uint8_t> raw, std::size_t at) {
  const std::uint32_t three =
      static_cast<std::uint32_t>(raw[at]) << 16 | static_cast<std::uint32_t>(raw[at + 1]) << 8 | raw[at + 2];
  return (three * 2654435761u >> 17) & (kHashSize - 1);
}

}  // namespace

Bytes ZlibCompress(std::span<const std::uint8_t> raw) {
  // CMF 0x78: deflate with a 32 KiB window; FLG 0x01 makes CMF * 256 + FLG divisible by 31.
  Bytes out = {0x78, 0x01};
  BitWriter bits(out);
  bits.Bits(1, 1);  // BFINAL: the only block
  bits.Bits(1, 2);  // BTYPE 01: fixed Huffman codes

  // Chains of earlier places with the same three bytes: head by hash, then back through prev.
  std::vector<std::size_t> head(kHashSize, kNone);
  std::vector<std::size_t> prev(raw.size(), kNone);
  const auto remember = [&](std::size_t at) {
    if (at + kMinMatch > raw.size()) return;
    const std::size_t h = Hash(raw, at);
    prev[at] = head[h];
    head[h] = at;
  };

  std::size_t at = 0;
  while (at < raw.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (at + kMinMatch <= raw.size()) {
      const std::size_t limit = std::min(kMaxMatch, raw.size() - at);
      std::size_t candidate = head[Hash(raw, at)];
      for (int tries = 0; candidate != kNone && at - candidate <= kWindow && tries < kMaxChain; ++tries) {
        std::size_t length = 0;
        while (length < limit && raw[candidate + length] == raw[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - candidate;
          if (length == limit) break;
        }
        candidate = prev[candidate];
      }
    }
    if (bestLength >= kMinMatch) {
      Match(bits, bestLength, bestDistance);
      for (std::size_t i = 0; i < bestLength; ++i) remember(at + i);
      at += bestLength;
    } else {
      Symbol(bits, raw[at]);
      remember(at);
      ++at;
    }
  }
  Symbol(bits, 256);  // end of block
  bits.Flush();
  AppendBe32(out, Adler32(raw));
  return out;
}

}  // namespace moxel::art

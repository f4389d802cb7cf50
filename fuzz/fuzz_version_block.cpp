// The version block: the bytes the About box's version text comes from, which anyone can
// replace in the program file. The input is a block as it would come out of the file.
//   - BlockFits is the gate every reader passes before trusting the block's own length: it
//     must hold exactly when a node header is there and wLength lies within the bytes.
//   - FindFixedFileInfo, behind the gate, gets a buffer of exactly wLength bytes, so any
//     read past the block is an AddressSanitizer report; its answer must match a reading of
//     the layout written here (length, value length, UTF-16 key, signature).
//   - The version text the About box shows, read through the table with that block, must be
//     "N/A" or the selected parts of the fixed file version, for every choice of parts; a
//     block that does not fit its bytes must give "N/A" without a read past them.
//   - And the writer: a block built from the input's bytes must read back with the versions
//     it was given, or fail only with the errors it declares.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Unit1.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/isolate_from_system.h"
#include "fuzz/reference_version_block.h"
#include "system/fake/recording_table.h"
#include "system/version_block.h"

namespace {

using namespace moxel::fuzz::version;

void CheckVersionText(const std::vector<std::uint8_t>& block, long fixedOffset) {
  sys::testing::RecordingTable os;
  os.script.versionBlock = block;
  for (unsigned selectors = 0; selectors < 16; ++selectors) {
    const std::string got =
        GetVersionText("C:\\Moxel\\Moxel.exe", selectors & 1, selectors & 2, selectors & 4, selectors & 8);
    const std::string want = fixedOffset < 0 ? "N/A" : ReferenceText(block.data() + fixedOffset, selectors);
    FUZZ_CHECK(got == want, "version text '" + got + "', expected '" + want + "'");
  }
}

void CheckReader(const std::uint8_t* data, std::size_t size) {
  const bool fits = size >= kHeader && Word(data) >= kHeader && Word(data) <= size;
  FUZZ_CHECK(sys::version::BlockFits(data, size) == fits, "BlockFits for " + std::to_string(size) + " bytes");
  if (!fits) {
    // wLength says more than the bytes there are (or less than a header): the version calls,
    // given exactly these bytes, refuse the block without reading past them.
    CheckVersionText(std::vector<std::uint8_t>(data, data + size), -1);
    return;
  }

  // Exactly wLength bytes on the heap: nothing past them may be read.
  const std::vector<std::uint8_t> block(data, data + Word(data));
  const long want = ReferenceFixedOffset(block.data());
  const auto* got = reinterpret_cast<const std::uint8_t*>(sys::version::FindFixedFileInfo(block.data()));
  FUZZ_CHECK(want < 0 ? got == nullptr : got == block.data() + want, "fixed part of the block");
  CheckVersionText(block, want);
}

// A source built from the input: versions, language and code page from the first 20 bytes,
// then key and value strings cut at NUL bytes.
sys::version::BlockSource SourceFrom(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 20> head{};
  if (size > 0) std::memcpy(head.data(), data, size < head.size() ? size : head.size());
  sys::version::BlockSource source;
  for (std::size_t i = 0; i < 4; ++i) {
    source.fileVersion[i] = static_cast<sys::WORD>(Word(head.data() + 2 * i));
    source.productVersion[i] = static_cast<sys::WORD>(Word(head.data() + 8 + 2 * i));
  }
  source.language = static_cast<sys::WORD>(Word(head.data() + 16));
  source.codePage = static_cast<sys::WORD>(Word(head.data() + 18));
  std::vector<std::string> texts(1);
  for (std::size_t i = head.size(); i < size; ++i) {
    if (data[i] == 0)
      texts.emplace_back();
    else
      texts.back() += static_cast<char>(data[i]);
  }
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) source.strings.emplace_back(texts[i], texts[i + 1]);
  return source;
}

void CheckWriter(const std::uint8_t* data, std::size_t size) {
  const sys::version::BlockSource source = SourceFrom(data, size);
  std::vector<std::uint8_t> block;
  try {
    block = sys::version::BuildBlock(source);
  } catch (const std::invalid_argument&) {
    return;  // text outside ASCII
  } catch (const std::length_error&) {
    return;  // more than a block can hold
  }
  FUZZ_CHECK(sys::version::BlockFits(block.data(), block.size()) && Word(block.data()) == block.size(),
             "a built block's length is its size");
  const auto* fixed = reinterpret_cast<const std::uint8_t*>(sys::version::FindFixedFileInfo(block.data()));
  FUZZ_CHECK(fixed == block.data() + kFixedOffset, "a built block has its fixed part");
  const auto& f = source.fileVersion;
  const auto& p = source.productVersion;
  FUZZ_CHECK(Dword(fixed + 8) == (static_cast<std::uint32_t>(f[0]) << 16 | f[1]) &&
                 Dword(fixed + 12) == (static_cast<std::uint32_t>(f[2]) << 16 | f[3]) &&
                 Dword(fixed + 16) == (static_cast<std::uint32_t>(p[0]) << 16 | p[1]) &&
                 Dword(fixed + 20) == (static_cast<std::uint32_t>(p[2]) << 16 | p[3]),
             "the versions read back from a built block");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  moxel::fuzz::IsolateFromSystem();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckReader(data, size);
  CheckWriter(data, size);
  return 0;
}

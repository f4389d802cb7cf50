// The recording fake: it takes the table's place for its lifetime, writes each call as the
// documented line and answers as scripted.
#include "system/fake/recording_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "system/version_block.h"

namespace {

using sys::testing::RecordingTable;

// The executor's sequence for a forced power-off, with the privilege refused.
TEST(RecordingTable, RecordsCallsAndAnswersFromTheScript) {
  // Keeps the address of the table in force before the fake exists; the check after the inner
  // block compares against it, so it has to be taken first.
  const sys::Table* before = &sys::Sys();
  {
    RecordingTable fake;
    fake.script.lastErrorAfterAdjust = sys::kErrorNotAllAssigned;
    fake.script.exitWindowsResult = sys::kFalse;
    const sys::Table& os = sys::Sys();
    ASSERT_NE(&os, before);

    sys::OSVERSIONINFOA info{};
    // The structure is five 4-byte fields and a 128-byte text, 148 in all, which is the number the
    // first recorded line shows.
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(os.GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, sys::kVerPlatformWin32Nt);
    sys::HANDLE token = nullptr;
    // GetCurrentProcess is evaluated as an argument, so its line is recorded before this one. Its
    // pseudo-handle shows as -1, and the access bits 0x20 and 0x08 as 0x28.
    EXPECT_TRUE(os.OpenProcessToken(os.GetCurrentProcess(), sys::kTokenAdjustPrivileges | sys::kTokenQuery, &token));
    sys::TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    // Fills in the Luid that the adjustment passes on; it comes back in the recorded line as
    // luid=19.
    os.LookupPrivilegeValueA(nullptr, sys::kSeShutdownName, &privileges.Privileges[0].Luid);
    privileges.Privileges[0].Attributes = sys::kSePrivilegeEnabled;
    // On Windows this call succeeds even when a privilege was not assigned, and only the last
    // error tells. The scripted refusal is therefore checked through GetLastError straight
    // afterwards.
    os.AdjustTokenPrivileges(token, sys::kFalse, &privileges, 0, nullptr, nullptr);
    EXPECT_EQ(os.GetLastError(), sys::kErrorNotAllAssigned);
    os.CloseHandle(token);
    // Power-off is 8 and force is 4, so the flags are recorded as 12, in decimal.
    EXPECT_FALSE(os.ExitWindowsEx(sys::kEwxPowerOff | sys::kEwxForce, 0));
    // A writable array, since the text is lowered in place. The 9 counts the characters without
    // the terminator, and the recorded line keeps the text as it was before lowering.
    char name[] = "--NoForce";
    os.CharLowerBuffA(name, 9);
    EXPECT_STREQ(name, "--noforce");

    // Comparing the whole list checks the order too, and fails on a missing or an additional call.
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{
                                "GetVersionExA(148)",
                                "GetCurrentProcess()",
                                "OpenProcessToken(-1, 0x28)",
                                "LookupPrivilegeValueA(null, SeShutdownPrivilege)",
                                "AdjustTokenPrivileges(token, 0, count=1 luid=19 attr=2, 0, null, null)",
                                "GetLastError()",
                                "CloseHandle(token)",
                                "ExitWindowsEx(12, 0)",
                                "CharLowerBuffA(--NoForce, 9)",
                            }));
  }
  EXPECT_EQ(&sys::Sys(), before) << "the previous table is back once the fake goes";
}

// Stores the message through the context pointer, so a test can tell from the variable whether the
// procedure ran, and from 42 whose answer came back.
sys::LRESULT AnswerWith42(void* context, sys::HWND, sys::UINT message, sys::WPARAM, sys::LPARAM) {
  *static_cast<sys::UINT*>(context) = message;
  return 42;
}

TEST(RecordingTable, SendsToTheRegisteredWindowUnlessScriptedAndServesTheVersionBlock) {
  RecordingTable fake;
  int windowObject = 0;
  // The address of a local gives a handle no other live object shares. It differs between runs,
  // hence the name given to it for the recorded lines.
  sys::HWND window = &windowObject;
  fake.NameWindow(window, "appwnd");
  sys::UINT received = 0;
  sys::RegisterWindowProcedure(window, AnswerWith42, &received);

  EXPECT_EQ(sys::Sys().SendMessageA(window, sys::kWmSysCommand, sys::kScMonitorPower, 2), 42);
  EXPECT_EQ(received, sys::kWmSysCommand);
  // From here the script answers in place of the procedure: the result is 7 and nothing is
  // delivered.
  fake.script.sendMessageResult = 7;
  // Without this reset the message left by the first send would hide that the second one never
  // arrived.
  received = 0;
  EXPECT_EQ(sys::Sys().SendMessageA(window, sys::kWmSysCommand, sys::kScMonitorPower, 2), 7);
  EXPECT_EQ(received, 0u);
  // The registration holds a pointer to a local of this test, so it is taken back while that local
  // still exists.
  sys::UnregisterWindowProcedure(window);

  sys::version::BlockSource source;
  source.fileVersion = {2, 0, 2, 15};
  fake.script.versionBlock = sys::version::BuildBlock(source);
  fake.script.versionFile = "C:\\Moxel\\Moxel.exe";
  EXPECT_EQ(sys::Sys().GetFileVersionInfoSizeA("C:\\Other.exe", nullptr), 0u);
  const sys::DWORD size = sys::Sys().GetFileVersionInfoSizeA("C:\\Moxel\\Moxel.exe", nullptr);
  ASSERT_EQ(size, fake.script.versionBlock.size());
  std::vector<std::uint8_t> buffer(size);
  ASSERT_TRUE(sys::Sys().GetFileVersionInfoA("C:\\Moxel\\Moxel.exe", 0, size, buffer.data()));
  void* fixed = nullptr;
  sys::UINT length = 0;
  // A single backslash asks for the root's fixed part. The pointer returned leads into the buffer,
  // which must outlive its use.
  ASSERT_TRUE(sys::Sys().VerQueryValueA(buffer.data(), "\\", &fixed, &length));
  // The low half packs the last two version numbers, 2 and 15: 2 << 16 | 15 is 0x0002000F.
  EXPECT_EQ(static_cast<sys::VS_FIXEDFILEINFO*>(fixed)->dwFileVersionLS, 0x0002000Fu);

  // Both sends leave the same line, whether the window procedure or the script answered.
  EXPECT_EQ(fake.Calls(), (std::vector<std::string>{
                              "SendMessageA(appwnd, 0x112, 0xF170, 2)",
                              "SendMessageA(appwnd, 0x112, 0xF170, 2)",
                              "GetFileVersionInfoSizeA(C:\\Other.exe)",
                              "GetFileVersionInfoSizeA(C:\\Moxel\\Moxel.exe)",
                              "GetFileVersionInfoA(C:\\Moxel\\Moxel.exe, 0, " + std::to_string(size) + ")",
                              "VerQueryValueA(\\)",
                          }));
}

// A script's block whose length fields lie. The buffer the block is read into first holds a
// whole, honest block, so a query that reads past the bytes the fake wrote finds a valid
// fixed part there and succeeds where it must fail.
struct LyingBlock {
  // Also becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::size_t keep;                    // the bytes of the honest block the script serves
  // When empty, the honest field stays as built.
  std::optional<sys::WORD> wLength;    // what its length field says instead
  std::optional<sys::WORD> valueSize;  // what its value length says instead
};

void PrintTo(const LyingBlock& c, std::ostream* os) { *os << c.name; }

class RecordingTableGivenALyingBlock : public ::testing::TestWithParam<LyingBlock> {};

TEST_P(RecordingTableGivenALyingBlock, RefusesTheVersionQuery) {
  const LyingBlock& c = GetParam();
  RecordingTable fake;
  sys::version::BlockSource source;
  source.fileVersion = {2, 0, 2, 15};
  const std::vector<std::uint8_t> honest = sys::version::BuildBlock(source);
  // The rows keep up to 100 bytes, so a shorter block would put the end of the copied range past
  // the vector's end.
  ASSERT_GE(honest.size(), 100u);
  std::vector<std::uint8_t> lying(honest.begin(), honest.begin() + static_cast<std::ptrdiff_t>(c.keep));
  if (c.wLength) {
    // The length is the block's first 16-bit field, low byte first: 0x1000 becomes 00 10. The
    // value length follows in bytes 2 and 3.
    lying[0] = static_cast<std::uint8_t>(*c.wLength & 0xFF);
    lying[1] = static_cast<std::uint8_t>(*c.wLength >> 8);
  }
  if (c.valueSize) {
    lying[2] = static_cast<std::uint8_t>(*c.valueSize & 0xFF);
    lying[3] = static_cast<std::uint8_t>(*c.valueSize >> 8);
  }
  fake.script.versionBlock = lying;

  std::vector<std::uint8_t> buffer = honest;
  // The size passed is the honest block's, larger than what the script serves. The read still
  // succeeds, so the lie has to be caught by the query.
  ASSERT_TRUE(
      sys::Sys().GetFileVersionInfoA("C:\\Moxel\\Moxel.exe", 0, static_cast<sys::DWORD>(buffer.size()), buffer.data()));
  void* fixed = nullptr;
  sys::UINT length = 0;
  // The fixed part needs bytes 40 to 92. The rows break this in turn: 60 bytes served under an
  // honest, longer length; a length of 4096 over 100 bytes; a length of 90, two short of the end;
  // a value length of 65520 in a block of 100.
  EXPECT_FALSE(sys::Sys().VerQueryValueA(buffer.data(), "\\", &fixed, &length));

  // The honest block in the same buffer is read: the refusal is the lie's, not the buffer's.
  fake.script.versionBlock = honest;
  // Reads into the same address again, so the query must go by the latest read and not by what was
  // served there before.
  ASSERT_TRUE(
      sys::Sys().GetFileVersionInfoA("C:\\Moxel\\Moxel.exe", 0, static_cast<sys::DWORD>(buffer.size()), buffer.data()));
  EXPECT_TRUE(sys::Sys().VerQueryValueA(buffer.data(), "\\", &fixed, &length));
}

// The root's fixed part ends at byte 92 of the honest block.
INSTANTIATE_TEST_SUITE_P(Blocks, RecordingTableGivenALyingBlock,
                         ::testing::Values(LyingBlock{"CutShortOfItsLength", 60, std::nullopt, std::nullopt},
                                           LyingBlock{"LengthPastTheData", 100, sys::WORD{0x1000}, std::nullopt},
                                           LyingBlock{"ValuePastTheLength", 100, sys::WORD{90}, std::nullopt},
                                           LyingBlock{"ValueLengthPastTheBlock", 100, sys::WORD{100},
                                                      sys::WORD{0xFFF0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingTable, QueriesOnlyABlockItHandedOut) {
  RecordingTable fake;
  sys::version::BlockSource source;
  fake.script.versionBlock = sys::version::BuildBlock(source);
  // Byte for byte the scripted block, but at an address that no GetFileVersionInfoA call has
  // filled, so only where it lies can explain the refusal.
  std::vector<std::uint8_t> copy = fake.script.versionBlock;
  void* fixed = nullptr;
  sys::UINT length = 0;
  EXPECT_FALSE(sys::Sys().VerQueryValueA(copy.data(), "\\", &fixed, &length))
      << "without GetFileVersionInfoA the fake cannot know how many bytes are there";
}

}  // namespace

// The About box, with the version read afresh from the running program file.
#include <memory>
#include <string>

#include "forms/Unit1.h"
#include "system/table.h"

using namespace tk;

namespace {

// The two leading newlines end the version line this text is appended to and leave one blank line
// under it.
constexpr const char* kCredits =
    "\n\n"
    "A shutdown timer.\n"
    "Set the time, pick the method, press start.";

}  // namespace

std::string GetVersionText(const std::string& fileName, bool major, bool minor, bool release, bool build) {
  const sys::Table& os = sys::Sys();
  std::string result = "N/A";
  sys::DWORD ignored = 0;
  const sys::DWORD size = os.GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
  if (size == 0) return result;
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!os.GetFileVersionInfoA(fileName.c_str(), 0, size, buffer.get())) return result;
  void* fixed = nullptr;
  sys::UINT length = 0;
  // The root block "\\" holds the fixed record. The pointer returned leads into `buffer`, so
  // `buffer` must stay alive until the last read of `info`.
  if (!os.VerQueryValueA(buffer.get(), "\\", &fixed, &length) || !fixed || length < sizeof(sys::VS_FIXEDFILEINFO))
    return result;
  const auto* info = static_cast<const sys::VS_FIXEDFILEINFO*>(fixed);

  result.clear();
  // Each 32-bit word packs two 16-bit parts, high half first: 0x00020000 and 0x0002000F with all
  // four selected give "2.0.2.15.", trailing dot included.
  if (major) result += IntToStr(info->dwFileVersionMS >> 16) + ".";
  if (minor) result += IntToStr(info->dwFileVersionMS & 0xFFFF) + ".";
  if (release) result += IntToStr(info->dwFileVersionLS >> 16) + ".";
  if (build) result += IntToStr(info->dwFileVersionLS & 0xFFFF) + ".";
  // With no part selected the result is empty, not "N/A", and pop_back on an empty string is
  // undefined.
  if (!result.empty()) result.pop_back();
  return result;
}

void TForm1::SpeedButton1Click(TObject*) {
  const std::string text = "Moxel v" + GetVersionText(Application->ExeName(), true, true, true, true) + kCredits;
  Application->MessageBox(text, "Moxel", sys::kMbOk);
}

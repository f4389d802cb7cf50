// The creation handler: the default method, then the command line's time and options, and
// the countdown started when the time is valid; the countdown keeps the computer awake.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "forms/Unit1.h"
#include "system/table.h"

using namespace tk;

namespace {

// One rule for the three parts: k colons from the right mark the part's end, the next one
// its start; with fewer than k colons the part is "0".
std::string ExtractPart(const std::string& time, int k) {
  std::ptrdiff_t start = 0;
  std::ptrdiff_t end = static_cast<std::ptrdiff_t>(time.size()) - 1;
  int colons = 0;
  for (std::ptrdiff_t i = end; i >= 0; --i) {
    if (time[static_cast<std::size_t>(i)] != ':') continue;
    ++colons;
    if (colons == k) {
      end = i - 1;
    } else if (colons == k + 1) {
      start = i + 1;
      break;
    }
  }
  if (colons < k) return "0";
  if (end < start) return "";
  return time.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
}

std::string LowerCase(std::string text) {
  if (!text.empty()) sys::Sys().CharLowerBuffA(text.data(), static_cast<sys::DWORD>(text.size()));
  return text;
}

}  // namespace

std::string ExtractHours(const std::string& time) { return ExtractPart(time, 2); }
std::string ExtractMinutes(const std::string& time) { return ExtractPart(time, 1); }
std::string ExtractSeconds(const std::string& time) { return ExtractPart(time, 0); }

void TForm1::FormCreate(TObject* Sender) {
  ComboBoxMethod->SetItemIndex(1);  // "Power-off"
  // Before the command line, so a countdown it starts is covered as well.
  KeepAwakeWhileRunning(Timer1);
  if (Application->ParamCount() == 0) return;

  const std::string time = Application->ParamStr(1);
  Edit1->SetText(ExtractHours(time));
  Edit2->SetText(ExtractMinutes(time));
  Edit3->SetText(ExtractSeconds(time));
  Edit1Change(Sender);

  static constexpr std::array<std::string_view, 6> kMethodOptions = {"--logoff",  "--poweroff",  "--reboot",
                                                                     "--suspend", "--hibernate", "--monitoroff"};
  for (int i = 2; i <= Application->ParamCount(); ++i) {
    const std::string option = LowerCase(Application->ParamStr(i));
    for (std::size_t m = 0; m < kMethodOptions.size(); ++m)
      if (option == kMethodOptions[m]) ComboBoxMethod->SetItemIndex(static_cast<int>(m));
    if (option == "--noforce") CheckBoxForce->SetChecked(false);
  }

  if (Button1->Enabled()) Button1Click(Sender);
}

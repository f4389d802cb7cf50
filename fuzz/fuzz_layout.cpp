// The stored-layout parser alone. A layout is data in the program file that a user can
// replace, so any text must either parse or fail with the layout error, the one failure the
// start-up reports; anything else escaping (a bad variant access, a length error, a crash)
// would end the program without a word.
// What parses must mean one thing: the tree is written back out here in the layout syntax and
// read again, and both readings must agree on every name, class and value. Each value is also
// read through every typed reader, which must give its value or the layout error.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/layout.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A string as quoted pieces, with '' for a quote; bytes a quoted piece cannot hold (line
// breaks) and every other control or high byte as #code, so the output is plain ASCII.
void WriteString(const std::string& text, std::string& out) {
  if (text.empty()) {
    out += "''";
    return;
  }
  bool open = false;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      if (!open) out += '\'';
      open = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(code);
    }
  }
  if (open) out += '\'';
}

void WriteValue(const tk::LayoutValue& value, std::string& out) {
  const auto& raw = value.Raw();
  if (const auto* n = std::get_if<std::int64_t>(&raw)) {
    out += std::to_string(*n);
  } else if (const auto* s = std::get_if<std::string>(&raw)) {
    WriteString(*s, out);
  } else if (const auto* id = std::get_if<tk::LayoutIdentifier>(&raw)) {
    out += id->Name;
  } else if (const auto* set = std::get_if<tk::LayoutSet>(&raw)) {
    out += '[';
    for (std::size_t i = 0; i < set->Members.size(); ++i) out += (i ? ", " : "") + set->Members[i];
    out += ']';
  } else if (const auto* list = std::get_if<tk::LayoutStrings>(&raw)) {
    out += '(';
    for (const std::string& item : list->Items) {
      out += "\n  ";
      WriteString(item, out);
    }
    out += ')';
  } else if (const auto* bytes = std::get_if<tk::LayoutBytes>(&raw)) {
    out += '{';
    for (std::uint8_t b : bytes->Data) {
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 15];
    }
    out += '}';
  }
}

void WriteObject(const tk::LayoutObject& object, int depth, std::string& out) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + "object " + object.Name + ": " + object.ClassName + "\n";
  for (const auto& [name, value] : object.Properties) {
    out += indent + "  " + name + " = ";
    WriteValue(value, out);
    out += "\n";
  }
  for (const tk::LayoutObject& child : object.Children) WriteObject(child, depth + 1, out);
  out += indent + "end\n";
}

bool SameValue(const tk::LayoutValue& a, const tk::LayoutValue& b) {
  const auto& x = a.Raw();
  const auto& y = b.Raw();
  if (x.index() != y.index()) return false;
  if (const auto* s = std::get_if<tk::LayoutSet>(&x)) return s->Members == std::get<tk::LayoutSet>(y).Members;
  if (const auto* l = std::get_if<tk::LayoutStrings>(&x)) return l->Items == std::get<tk::LayoutStrings>(y).Items;
  if (const auto* d = std::get_if<tk::LayoutBytes>(&x)) return d->Data == std::get<tk::LayoutBytes>(y).Data;
  if (const auto* n = std::get_if<std::int64_t>(&x)) return *n == std::get<std::int64_t>(y);
  if (const auto* t = std::get_if<std::string>(&x)) return *t == std::get<std::string>(y);
  return std::get<tk::LayoutIdentifier>(x) == std::get<tk::LayoutIdentifier>(y);
}

// Line numbers are left out: the written text has its own.
bool SameObject(const tk::LayoutObject& a, const tk::LayoutObject& b) {
  if (a.Name != b.Name || a.ClassName != b.ClassName) return false;
  if (a.Properties.size() != b.Properties.size() || a.Children.size() != b.Children.size()) return false;
  for (std::size_t i = 0; i < a.Properties.size(); ++i) {
    if (a.Properties[i].first != b.Properties[i].first) return false;
    if (!SameValue(a.Properties[i].second, b.Properties[i].second)) return false;
  }
  for (std::size_t i = 0; i < a.Children.size(); ++i)
    if (!SameObject(a.Children[i], b.Children[i])) return false;
  return true;
}

template <typename Read>
void ReadOrLayoutError(Read read) {
  try {
    read();
  } catch (const tk::ELayoutError&) {
  }
}

void ReadEveryWay(const tk::LayoutObject& object) {
  FUZZ_CHECK(object.Line >= 1, object.Name);
  for (const auto& property : object.Properties) {
    // Named references: Clang 14 cannot capture a structured binding in a lambda.
    const std::string& name = property.first;
    const tk::LayoutValue& value = property.second;
    ReadOrLayoutError([&] { value.AsInt(name); });
    ReadOrLayoutError([&] { value.AsString(name); });
    ReadOrLayoutError([&] { value.AsBool(name); });
    ReadOrLayoutError([&] { value.AsIdentifier(name); });
    ReadOrLayoutError([&] { value.AsSet(name); });
    ReadOrLayoutError([&] { value.AsStrings(name); });
    ReadOrLayoutError([&] { value.AsBytes(name); });
  }
  for (const tk::LayoutObject& child : object.Children) {
    FUZZ_CHECK(child.Line >= object.Line, child.Name + " starts before its parent");
    ReadEveryWay(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tk::LayoutObject root;
  try {
    root = tk::ParseLayout(text);
  } catch (const tk::ELayoutError& error) {
    FUZZ_CHECK(std::string_view(error.what()).starts_with("Layout error"), error.what());
    return 0;
  }
  ReadEveryWay(root);

  std::string written;
  WriteObject(root, 0, written);
  tk::LayoutObject again;
  try {
    again = tk::ParseLayout(written);
  } catch (const tk::ELayoutError& error) {
    FUZZ_CHECK(false, std::string(error.what()) + " in the layout written back:\n" + written);
  }
  FUZZ_CHECK(SameObject(root, again), "the layout written back reads differently:\n" + written);
  return 0;
}

// Stored window layouts: a small text format, read into a tree of objects with properties.
//
//   object Form1: TForm1
//     Caption = 'Moxel'          strings in single quotes, '' for a quote, #10 for a code
//     Left = 192                 integers
//     BorderStyle = bsSingle     identifiers (True and False among them)
//     BorderIcons = [biSystemMenu, biMinimize]   sets
//     Items.Strings = ('Log-off' 'Power-off')    string lists
//     Picture.Data = {424D36...}                 bytes in hexadecimal
//     object Edit1: TEdit
//       ...
//     end
//   end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tk {

struct LayoutIdentifier {
  std::string Name;
  bool operator==(const LayoutIdentifier&) const = default;
};
struct LayoutSet {
  std::vector<std::string> Members;
};
struct LayoutStrings {
  std::vector<std::string> Items;
};
struct LayoutBytes {
  std::vector<std::uint8_t> Data;
};

class LayoutValue {
 public:
  using Storage = std::variant<std::int64_t, std::string, LayoutIdentifier, LayoutSet, LayoutStrings, LayoutBytes>;
  LayoutValue() = default;
  explicit LayoutValue(Storage value) : value_(std::move(value)) {}

  // Typed reads; each raises ELayoutError naming the property when the value has another type.
  int AsInt(std::string_view property) const;
  const std::string& AsString(std::string_view property) const;
  bool AsBool(std::string_view property) const;
  const std::string& AsIdentifier(std::string_view property) const;
  const std::vector<std::string>& AsSet(std::string_view property) const;
  const std::vector<std::string>& AsStrings(std::string_view property) const;
  const std::vector<std::uint8_t>& AsBytes(std::string_view property) const;

  const Storage& Raw() const { return value_; }

 private:
  Storage value_;
};

struct LayoutObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<std::pair<std::string, LayoutValue>> Properties;
  std::vector<LayoutObject> Children;
};

// Reads a layout; raises ELayoutError with the line number for anything malformed.
LayoutObject ParseLayout(std::string_view text);

// Raises ELayoutError "<property>: <what>" for a property that cannot be applied.
[[noreturn]] void ThrowBadProperty(std::string_view property, std::string_view what);

}  // namespace tk

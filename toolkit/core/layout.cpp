/*
 * Turns the text of a stored layout into a tree of objects with typed property values, and gives
 * those values out with a check of their type. ParseLayout runs a recursive-descent parser: each
 * parsing routine starts at pos_, leaves it just past what it read, and shares line_ for error
 * messages. The first mistake throws ELayoutError, so a half-built tree never reaches the caller.
 * The As... readers work later, when a component applies a property, so their errors name the
 * property instead of a line.
 */
#include "toolkit/core/layout.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/exception.h"

namespace tk {

namespace {

// Nesting and size limits keep a hostile or broken layout from exhausting the stack or
// memory; real layouts are two levels deep and a few kilobytes long.
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxText = std::size_t{4} * 1024 * 1024;

// Keeps only a view of the text, which must outlive the parse; the resulting tree holds its own
// copies.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  LayoutObject ParseDocument() {
    if (text_.size() > kMaxText) Fail("layout too large");
    SkipSpace();
    LayoutObject root = ParseObject(0);
    SkipSpace();
    // A layout is exactly one root object, with nothing but white space around it.
    if (pos_ != text_.size()) Fail("text after the last 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw ELayoutError("Layout error in line " + std::to_string(line_) + ": " + std::string(what));
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // At the end it gives '\0', which starts no token, so callers can compare the next character
  // without testing AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c == '\n') {
        // Lines are counted nowhere else. That is enough because no token can contain a line
        // break: a string that meets one is an error.
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // The cast matters because the <cctype> functions are undefined for negative values, which a
  // plain char above 127 can have.
  static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  // A dot is allowed after the first character, so a property name of several parts is read as one
  // word.
  static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

  std::string ReadIdentifier() {
    SkipSpace();
    if (!IsIdentStart(Peek())) Fail("name expected");
    const std::size_t start = pos_;
    while (!AtEnd() && IsIdentChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }

  LayoutObject ParseObject(int depth) {
    // The root is at depth 0 and depth 16 still passes, so 17 objects can stand one inside
    // another.
    if (depth > kMaxDepth) Fail("objects nested too deeply");
    LayoutObject object;
    object.Line = line_;
    if (ReadIdentifier() != "object") Fail("'object' expected");
    object.Name = ReadIdentifier();
    Expect(':');
    object.ClassName = ReadIdentifier();
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'end' expected before the end of the layout");
      // The position is kept because a child is recognised only after its first word has been
      // read. ParseObject expects to read "object" itself, so the word is given back before the
      // call.
      const std::size_t mark = pos_;
      const int markLine = line_;
      const std::string word = ReadIdentifier();
      if (word == "end") return object;
      if (word == "object") {
        pos_ = mark;
        line_ = markLine;
        object.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      Expect('=');
      // Properties keep the order of the text and repeated names are not refused; as LoadLayout
      // applies them in turn, the later one is applied last.
      object.Properties.emplace_back(word, ParseValue());
    }
  }

  // The first character alone decides the kind of value, so True, False and enumeration names all
  // arrive as identifiers and are told apart only by the readers.
  LayoutValue ParseValue() {
    SkipSpace();
    const char c = Peek();
    if (c == '\'' || c == '#') return LayoutValue(ParseString());
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return LayoutValue(ParseInteger());
    if (c == '[') return LayoutValue(ParseSet());
    if (c == '(') return LayoutValue(ParseStrings());
    if (c == '{') return LayoutValue(ParseBytes());
    if (IsIdentStart(c)) return LayoutValue(LayoutIdentifier{ReadIdentifier()});
    Fail("value expected");
  }

  std::int64_t ParseInteger() {
    bool negative = false;
    if (Peek() == '-') {
      negative = true;
      ++pos_;
    }
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("digits expected");
    std::int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (text_[pos_] - '0');
      // Tested after each digit, so value never exceeds 10,000,000,009 and cannot overflow 64
      // bits. The limit also keeps each accepted number, negated or not, within a 32-bit int,
      // which AsInt relies on.
      if (value > 1'000'000'000) Fail("number out of range");
      ++pos_;
    }
    return negative ? -value : value;
  }

  // A string is a run of quoted pieces and #code characters: 'It''s'#10'done'.
  std::string ParseString() {
    std::string out;
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd() || Peek() == '\n') Fail("unterminated string");
          const char ch = text_[pos_++];
          if (ch == '\'') {
            // A doubled quote stands for one quote and the piece goes on; a single one ends it.
            // The example above gives nine characters: It's, a line feed, done.
            if (Peek() == '\'') {
              out += '\'';
              ++pos_;
              continue;
            }
            break;
          }
          out += ch;
        }
      } else if (Peek() == '#') {
        ++pos_;
        // Checking for a digit first keeps ParseInteger from accepting a minus sign. Both #
        // without digits and #-5 become -1 and are refused.
        const std::int64_t code = std::isdigit(static_cast<unsigned char>(Peek())) ? ParseInteger() : -1;
        if (code < 0 || code > 255) Fail("character code out of range");
        out += static_cast<char>(code);
      } else {
        // Pieces must touch, since white space ends the string: in a list, ('a' 'b') is two items,
        // while ('a''b') is one, a'b.
        return out;
      }
    }
  }

  LayoutSet ParseSet() {
    LayoutSet set;
    Expect('[');
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return set;
    }
    for (;;) {
      // A name must follow each comma, so [a,] is an error.
      set.Members.push_back(ReadIdentifier());
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      Expect(']');
      return set;
    }
  }

  LayoutStrings ParseStrings() {
    LayoutStrings strings;
    Expect('(');
    for (;;) {
      SkipSpace();
      if (Peek() == ')') {
        ++pos_;
        return strings;
      }
      if (Peek() != '\'' && Peek() != '#') Fail("string expected in list");
      strings.Items.push_back(ParseString());
    }
  }

  LayoutBytes ParseBytes() {
    LayoutBytes bytes;
    Expect('{');
    // Holds the first digit of a pair, or -1 when none is waiting. For 4F, high becomes 4, then 4
    // * 16 + 15 stores 79. White space may stand anywhere, even between the two digits.
    int high = -1;
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'}' expected");
      const char c = text_[pos_++];
      if (c == '}') break;
      int v;
      if (c >= '0' && c <= '9')
        v = c - '0';
      else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
      else
        Fail("hexadecimal digit expected");
      if (high < 0) {
        high = v;
      } else {
        bytes.Data.push_back(static_cast<std::uint8_t>(high * 16 + v));
        high = -1;
      }
    }
    if (high >= 0) Fail("odd number of hexadecimal digits");
    return bytes;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Gives a reference into the value itself, so it lasts no longer than the value. Nothing is
// converted: a value of another kind throws, naming the property and the kind expected.
template <typename T>
const T& Get(const LayoutValue::Storage& value, std::string_view property, const char* expected) {
  if (const T* v = std::get_if<T>(&value)) return *v;
  ThrowBadProperty(property, std::string(expected) + " expected");
}

}  // namespace

// Also used by components for a value of the right kind but with unacceptable content, such as an
// unknown border style.
void ThrowBadProperty(std::string_view property, std::string_view what) {
  throw ELayoutError("Layout error: " + std::string(property) + ": " + std::string(what));
}

int LayoutValue::AsInt(std::string_view property) const {
  return static_cast<int>(Get<std::int64_t>(value_, property, "number"));
}
const std::string& LayoutValue::AsString(std::string_view property) const {
  return Get<std::string>(value_, property, "string");
}
// Accepts only a bare name; the same word in quotes is a string and is refused.
const std::string& LayoutValue::AsIdentifier(std::string_view property) const {
  return Get<LayoutIdentifier>(value_, property, "name").Name;
}
// The spelling must be exact: true in lower case is an error, not a false value.
bool LayoutValue::AsBool(std::string_view property) const {
  const std::string& name = AsIdentifier(property);
  if (name == "True") return true;
  if (name == "False") return false;
  ThrowBadProperty(property, "True or False expected");
}
const std::vector<std::string>& LayoutValue::AsSet(std::string_view property) const {
  return Get<LayoutSet>(value_, property, "set").Members;
}
const std::vector<std::string>& LayoutValue::AsStrings(std::string_view property) const {
  return Get<LayoutStrings>(value_, property, "list of strings").Items;
}
const std::vector<std::uint8_t>& LayoutValue::AsBytes(std::string_view property) const {
  return Get<LayoutBytes>(value_, property, "bytes").Data;
}

LayoutObject ParseLayout(std::string_view text) { return Parser(text).ParseDocument(); }

}  // namespace tk

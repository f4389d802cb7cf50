/*
 * Turns the text of a pixel-art source into palette indices, and those indices into RGBA pixels.
 * The parser feeds the text line by line through a state machine that goes from preamble to legend
 * to grid and never back. The legend table filled in the second state is what the third looks each
 * grid character up in. The first problem found throws PixelArtError, so a caller never receives a
 * partly read picture.
 */
#include "pixel_art.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vga_palette.h"

namespace moxel::art {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Since this also runs on legend lines, '#' cannot be a legend symbol: its line would be passed
// over as a comment.
bool IsSkippable(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

// A character as a reader of the message can see it, also when it is a tab or a byte of a
// multi-byte character.
std::string Show(char c) {
  // Where char is signed, a byte such as 0xC3 would be negative; as unsigned char it compares as
  // 195 and prints as two hex digits.
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) {
    return std::string{'\'', c, '\''};
  }
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "byte 0x%02X", byte);
  return hex.data();
}

// Good for one Run: the line number, legend and rows carry over, and the finished picture is moved
// out. The source name is held as a view, so its text must outlive the parser.
class Parser {
 public:
  Parser(std::string_view sourceName, int width, int height) : source_(sourceName), width_(width), height_(height) {
    legend_.fill(std::nullopt);
  }

  PixelArt Run(std::string_view text) {
    // A final newline ends the last line; it does not start an empty one.
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) {
        end = text.size();
      }
      std::string_view line = text.substr(start, end - start);
      // Grid rows are not trimmed, so with CRLF line ends each row would otherwise be one
      // character too wide.
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      ++lineNumber_;
      Take(line);
      // When the last line has no newline, end is text.size() and start lands one past it, which
      // ends the loop.
      start = end + 1;
    }
    if (state_ != State::kGrid) {
      Fail(std::string(source_) + ": no 'grid:' line");
    }
    // Surplus rows have already failed in TakeRow, so a mismatch here means too few.
    if (rows_ != height_) {
      Fail(Where() + "grid has " + std::to_string(rows_) + " rows, expected " + std::to_string(height_));
    }
    return std::move(art_);
  }

 private:
  enum class State { kPreamble, kLegend, kGrid };

  struct Entry {
    int index;  // palette index or PixelArt::kTransparent
    int line;
  };

  void Take(std::string_view line) {
    switch (state_) {
      case State::kPreamble:
        if (IsSkippable(line)) return;
        if (Trim(line) != "legend:") Fail(Where() + "expected 'legend:' before the legend");
        state_ = State::kLegend;
        return;
      case State::kLegend:
        if (IsSkippable(line)) return;
        if (Trim(line) == "grid:") {
          state_ = State::kGrid;
          art_.width = width_;
          art_.height = height_;
          art_.indices.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
          return;
        }
        TakeLegendEntry(Trim(line));
        return;
      case State::kGrid:
        TakeRow(line);
        return;
    }
  }

  // `entry` arrives trimmed, so its first character is no blank, and with a blank second character
  // and at least three in all, a name must follow. "k black" gives the symbol 'k' and the name
  // "black".
  void TakeLegendEntry(std::string_view entry) {
    if (entry.size() < 3 || kBlanks.find(entry[1]) == std::string_view::npos) {
      Fail(Where() + "a legend line is one character, a space and a colour name, not '" + std::string(entry) + "'");
    }
    const char symbol = entry[0];
    const std::string_view name = Trim(entry.substr(1));
    // The unsigned cast keeps the index within 0 to 255, the size of the table. The slot is a
    // reference, so assigning to it below fills the legend.
    std::optional<Entry>& slot = legend_[static_cast<unsigned char>(symbol)];
    if (slot) {
      Fail(Where() + Show(symbol) + " is already in the legend (line " + std::to_string(slot->line) + ")");
    }
    if (name == "transparent") {
      slot = Entry{PixelArt::kTransparent, lineNumber_};
      return;
    }
    const std::optional<int> index = FindVgaColour(name);
    if (!index) {
      Fail(Where() + "unknown colour '" + std::string(name) + "'; use transparent or one of " + VgaColourNames());
    }
    slot = Entry{*index, lineNumber_};
  }

  // Takes the line untrimmed, because each character stands for a pixel and blanks count towards
  // the width. Comment lines are not skipped here either.
  void TakeRow(std::string_view row) {
    if (rows_ == height_) {
      // Blank lines after the last row are only the end of the file.
      if (Trim(row).empty()) return;
      Fail(Where() + "grid has more than " + std::to_string(height_) + " rows");
    }
    // Counted before the checks, so messages number rows from 1.
    ++rows_;
    if (static_cast<int>(row.size()) != width_) {
      Fail(Where() + "row " + std::to_string(rows_) + " has " + std::to_string(row.size()) + " pixels, expected " +
           std::to_string(width_));
    }
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::optional<Entry>& entry = legend_[static_cast<unsigned char>(row[column])];
      if (!entry) {
        Fail(Where(static_cast<int>(column) + 1) + Show(row[column]) + " is not in the legend");
      }
      art_.indices.push_back(entry->index);
    }
  }

  std::string Where(int column = 0) const {
    std::string where = std::string(source_) + ":" + std::to_string(lineNumber_) + ":";
    if (column > 0) {
      where += std::to_string(column) + ":";
    }
    return where + " ";
  }

  [[noreturn]] static void Fail(const std::string& message) { throw PixelArtError(message); }

  std::string_view source_;
  int width_;
  int height_;
  State state_ = State::kPreamble;
  int lineNumber_ = 0;
  int rows_ = 0;
  std::array<std::optional<Entry>, 256> legend_;
  PixelArt art_;
};

}  // namespace

PixelArt ParsePixelArt(std::string_view text, std::string_view sourceName, int width, int height) {
  return Parser(sourceName, width, height).Run(text);
}

RgbaImage ToRgba(const PixelArt& art) {
  RgbaImage image(art.width, art.height);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      const int index = art.At(x, y);
      // The transparent marker is -1 and has to be tested first: cast to std::size_t it would
      // index far outside the palette.
      image.At(x, y) = index == PixelArt::kTransparent ? kClear : kVgaPalette[static_cast<std::size_t>(index)].colour;
    }
  }
  return image;
}

}  // namespace moxel::art

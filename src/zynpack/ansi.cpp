/*
 * Turns screen bytes and their escape sequences into character and attribute cells, in one forward
 * pass that keeps a cursor and the current colours. ReadAnsiScreen only loads the file and hands
 * it to ParseAnsiScreen. Both give the buffer its full size before they can fail, so a caller gets
 * rows * 160 bytes even after an error. Problems are noted and the pass goes on, except that an
 * unfinished escape sequence ends it.
 */
#include "zynpack/ansi.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace zynpack {

namespace {
constexpr uint8_t kBlankAttr = 0x07;
// SGR colour numbers are RGB bit order; the text screen's are BGR.
constexpr uint8_t kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Without a ^Z, a SAUCE record is known by the signature at the start of the last 128 bytes; left
// in, it would be drawn as cells.
size_t ContentEnd(const std::vector<uint8_t>& b) {
  size_t end = b.size();
  for (size_t i = 0; i < end; ++i)
    if (b[i] == 0x1A) return i;  // ^Z: end of text, SAUCE follows
  if (end >= 128 && std::memcmp(b.data() + end - 128, "SAUCE00", 7) == 0) end -= 128;
  return end;
}
}  // namespace

bool ReadAnsiScreen(const std::filesystem::path& file, int rows, std::vector<uint8_t>& cells, Diag& diag) {
  std::string text;
  if (!ReadSource(file, text, diag)) {
    cells.assign(static_cast<size_t>(rows) * 160, 0);
    return false;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return ParseAnsiScreen(bytes, file, rows, cells, diag);
}

bool ParseAnsiScreen(const std::vector<uint8_t>& bytes, const std::filesystem::path& file, int rows,
                     std::vector<uint8_t>& cells, Diag& diag) {
  cells.assign(static_cast<size_t>(rows) * 160, 0);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = kBlankAttr;
  }
  // `diag` may already hold problems of other files, so success means that the count did not grow
  // here, not that it is zero.
  const size_t errorsBefore = diag.Messages().size();
  const size_t end = ContentEnd(bytes);

  int fg = 7, bg = 0;
  bool bright = false, blink = false;
  // Blink is bit 7, background bits 4 to 6, brightness bit 3, foreground bits 0 to 2. ESC[1;33;44m
  // gives fg 6, bright, bg 1: 0x1E.
  auto attr = [&] {
    return static_cast<uint8_t>((blink ? 0x80 : 0) | (bg << 4) | (fg | (bright ? 8 : 0)));
  };

  int row = 0, col = 0;
  bool anything = false;  // a cell or a move so far: ESC[2J / ESC[H only before
  bool rowTooWide = false, tooManyRows = false;
  // Both limits are tested before the write, which keeps `at` inside the buffer. The flags hold it
  // to one message per wide row and one for all surplus rows.
  auto put = [&](uint8_t ch) {
    if (row >= rows) {
      if (!tooManyRows)
        diag.Error(file, row + 1, "more than " + std::to_string(rows) + (rows == 1 ? " row" : " rows"));
      tooManyRows = true;
      return;
    }
    if (col >= 80) {
      if (!rowTooWide) diag.Error(file, row + 1, "row is wider than 80 cells");
      rowTooWide = true;
      return;
    }
    const size_t at = (static_cast<size_t>(row) * 80 + col) * 2;
    cells[at] = ch;
    cells[at + 1] = attr();
    ++col;
    anything = true;
  };
  auto newline = [&] {
    ++row;
    col = 0;
    rowTooWide = false;
  };

  for (size_t i = 0; i < end; ++i) {
    const uint8_t b = bytes[i];
    // CR LF, a lone CR and a lone LF each end one row; skipping the LF here keeps a pair from
    // counting twice.
    if (b == '\r') {
      if (i + 1 < end && bytes[i + 1] == '\n') ++i;
      newline();
      continue;
    }
    if (b == '\n') {
      newline();
      continue;
    }
    if (b == '\t') {
      diag.Error(file, row + 1, "tab in a screen row (use spaces or ESC[nC)");
      continue;
    }
    if (b != 0x1B) {
      put(b);
      continue;
    }
    // An escape sequence: ESC [ params final.
    if (i + 1 >= end || bytes[i + 1] != '[') {
      diag.Error(file, row + 1, "ESC not followed by '['");
      continue;
    }
    size_t j = i + 2;
    std::string params;
    while (j < end && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) {
      params += static_cast<char>(bytes[j]);
      ++j;
    }
    if (j >= end) {
      diag.Error(file, row + 1, "unfinished escape sequence");
      break;
    }
    const char final = static_cast<char>(bytes[j]);
    // The loop's own ++i then steps past the final byte.
    i = j;
    std::vector<int> nums;
    {
      size_t p = 0;
      while (true) {
        size_t q = params.find(';', p);
        std::string part = params.substr(p, q == std::string::npos ? std::string::npos : q - p);
        // An empty number becomes -1, which resets the colours or moves by one. Above four digits
        // the value is fixed at 9999, so stoi cannot overflow.
        nums.push_back(part.empty() || part[0] == '?' ? -1 : part.size() > 4 ? 9999 : std::stoi(part));
        if (q == std::string::npos) break;
        p = q + 1;
      }
    }
    const std::string seq = "ESC[" + params + final;
    if (final == 'm' && params.find('?') == std::string::npos) {
      for (int n : nums) {
        if (n <= 0) { fg = 7; bg = 0; bright = false; blink = false; }
        else if (n == 1) bright = true;
        else if (n == 22) bright = false;
        else if (n == 5) blink = true;
        else if (n == 25) blink = false;
        else if (n >= 30 && n <= 37) fg = kAnsiToVga[n - 30];
        else if (n == 39) fg = 7;
        else if (n >= 40 && n <= 47) bg = kAnsiToVga[n - 40];
        else if (n == 49) bg = 0;
        else if (n >= 90 && n <= 97) { fg = kAnsiToVga[n - 90]; bright = true; }
        else diag.Error(file, row + 1, "unsupported colour " + std::to_string(n) + " in " + seq);
      }
    } else if (final == 'C' && nums.size() == 1 && params.find('?') == std::string::npos) {
      // The move leaves the cells it passes as they were. It may end at column 80; only a step
      // beyond that is an error.
      const int n = nums[0] <= 0 ? 1 : nums[0];
      for (int k = 0; k < n; ++k) {
        if (col >= 80) {
          if (!rowTooWide) diag.Error(file, row + 1, "row is wider than 80 cells");
          rowTooWide = true;
          break;
        }
        ++col;
      }
      anything = true;
    } else if (final == 'K' && (params.empty() || params == "0")) {
      // Fills to the row's end in the current colours without moving the cursor. Rows past the
      // last have no cells to write.
      if (row < rows)
        for (int c = col; c < 80; ++c) {
          const size_t at = (static_cast<size_t>(row) * 80 + c) * 2;
          cells[at] = ' ';
          cells[at + 1] = attr();
        }
    } else if (!anything && ((final == 'J' && params == "2") || (final == 'H' && (params.empty() || params == "1;1" || params == "0;0")))) {
      // Clear screen / home at the start of the file: the screen starts blank.
    } else {
      diag.Error(file, row + 1, "unsupported escape sequence " + seq);
    }
  }
  return diag.Messages().size() == errorsBefore;
}

}  // namespace zynpack

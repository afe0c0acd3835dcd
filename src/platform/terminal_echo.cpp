/*
 * Turns the character and attribute cells of a text screen into UTF-8 lines on a stdio stream. A
 * first pass finds the last row with a visible character. A second trims each row, converts its
 * cells and, on a terminal, adds ANSI colour sequences.
 */
#include "platform/terminal_echo.h"

#include <unistd.h>

#include <string>

namespace zyn {

namespace {
// Text colour index to ANSI colour number.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Code page 437 to UTF-8 for the line and block characters; others as '?'.
std::string Utf8(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return std::string(1, char(ch));
  static const char* const kHigh[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö", "ò",
      "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½",
      "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴",
      "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
      "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ",
      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
  if (ch >= 0x80) return kHigh[ch - 0x80];
  // Control codes and 0x7F become '?', but 0 counts as a blank.
  return ch == 0 ? " " : "?";
}
}  // namespace

void EchoTextScreen(const TextConsole& console, std::FILE* out) {
  bool colour = isatty(fileno(out));
  // Stays -1 on a blank screen, so no line is printed.
  int last = -1;
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c)
      if (console.At(c, r).ch != ' ' && console.At(c, r).ch != 0) last = r;
  for (int r = 0; r <= last; ++r) {
    // Trailing blanks are dropped even where their attribute has a background colour.
    int end = kTextCols;
    while (end > 0 && (console.At(end - 1, r).ch == ' ' || console.At(end - 1, r).ch == 0)) --end;
    int attr = -1;
    std::string line;
    for (int c = 0; c < end; ++c) {
      const TextCell& cell = console.At(c, r);
      if (colour && cell.attr != attr) {
        attr = cell.attr;
        int fg = attr & 15;
        // The leading 0 clears the previous background, so black needs no code: attribute 0x1F
        // gives 0;97;44 and 0x07 gives 0;37.
        line += "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
        if ((attr >> 4) & 7) line += ';' + std::to_string(40 + kAnsi[(attr >> 4) & 7]);
        line += "m";
      }
      line += Utf8(cell.ch);
    }
    // Keeps the row's last colours from carrying past its newline.
    if (colour && attr != -1) line += "\x1b[0m";
    std::fprintf(out, "%s\n", line.c_str());
  }
  std::fflush(out);
}

}  // namespace zyn

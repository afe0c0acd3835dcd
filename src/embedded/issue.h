#pragma once
// Everything one issue of the magazine carries, as compiled from its sources
// by `zynpack build` into a generated source file. The engine knows only this
// shape; the words, pictures and music are the issue's.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zyn {

// An imploded blob: the 16-bit flags word followed by the stream, with its two
// sizes. `bytes.size()` is 2 + the compressed size.
struct ImplodedBlob {
  std::span<const uint8_t> bytes;
  uint32_t plainSize = 0;
  uint16_t Flags() const { return bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0; }
  std::span<const uint8_t> Stream() const { return bytes.size() >= 2 ? bytes.subspan(2) : bytes; }
  uint32_t CompressedSize() const { return bytes.size() >= 2 ? uint32_t(bytes.size() - 2) : 0; }
};

// A data file written at start-up: the concatenation of its parts' plain bytes.
struct EmbeddedFile {
  std::string_view name;  // as created, e.g. "ZYNISSUE.MUS"
  std::span<const ImplodedBlob> parts;
  uint32_t PlainSize() const {
    uint32_t n = 0;
    for (const auto& p : parts) n += p.plainSize;
    return n;
  }
};

// A full-screen picture decoded straight onto the screen, with its palette.
struct Picture {
  ImplodedBlob blob;  // rows * 320 plain bytes
  uint16_t rows = 200;
  std::span<const uint8_t, 768> palette;  // 6-bit components
};

struct GroupRow {
  std::string_view code;         // capacity 35
  std::string_view displayName;  // capacity 35
};

struct CarriedRow {
  int32_t carriedBytes = 0;
  double carriedScore = 0;
};

struct MenuItemDef {
  std::string_view title;  // capacity 40, may hold colour or font codes
  uint8_t kind = 0;        // an ActionKind (common/action_kind.h)
  uint8_t argument = 0;
};

// A built-in menu (1 to 6). Menus 7 and 8 come from the group and type tables.
struct MenuDef {
  uint8_t number = 0;
  std::span<const MenuItemDef> items;
};

struct Article {
  uint8_t id = 0;
  std::span<const uint8_t> text;  // the received text (what the page gets)
};

struct Issue {
  std::string_view magazineName{};  // for the window title
  std::string_view issueLabel{};    // e.g. "1993 #5", for --version and the title bar

  // Data files written at start-up, in this order: music, index, text.
  EmbeddedFile musicFile{};
  EmbeddedFile indexFile{};
  EmbeddedFile textFile{};

  // Text screens: the start-up screen (80x25 character/attribute pairs) and the
  // staff image (66 rows of 80) with its header and footer rows.
  std::span<const uint8_t, 4000> startupScreen;
  std::span<const uint8_t> staffImage{};  // 66 * 160 bytes
  std::span<const uint8_t, 160> staffHeader;
  std::span<const uint8_t, 160> staffFooter;

  // The three closing lines, with their colour codes (0xF9 pairs).
  std::array<std::string_view, 3> closingLines{};

  // Tables.
  std::array<GroupRow, 12> groups{};
  std::array<CarriedRow, 12> carried{};  // rows 1..11 used
  std::array<std::string_view, 18> gameTypes{};
  std::array<std::string_view, 3> sortOrderNames{};  // [1] "Group", [2] "Game Type"
  std::array<uint8_t, 3> reviewMenuBySortOrder{};    // {0, 7, 8}

  // Built-in menus 1 to 6, and the title of the "Other" entries of menus 7 and 8.
  std::span<const MenuDef> menus{};
  std::string_view otherEntryTitle{};

  std::span<const Article> articles{};

  // Pictures.
  Picture title;
  Picture advert2;
  Picture advert4;
  Picture scroller;
  std::span<const uint8_t> scrollerText{};         // code page 437, up to 255
  std::span<const uint8_t, 64000> menuBackground;  // entries 0 and 132..255
  std::span<const uint8_t, 64000> pageBackground;  // entries 50..100

  // The two small fonts' 1056-byte table.
  std::span<const uint8_t, 1056> fontTable;

  // What the index and text files hold: records of 440 bytes, lines of 60.
  uint16_t reviewCount = 0;
  uint32_t textLineCount = 0;

  // The screen shots the issue carries: the screen-shot file's pictures back
  // to back. None: the screen-shot file in the folder is read (ZYN93-05.DAT).
  std::span<const uint8_t> shots{};
};

}  // namespace zyn

// Each issue library defines one accessor; the program's is this one.
const zyn::Issue& TheIssue();

#pragma once
// The issue file (NAME.zyn): one whole issue in one file, the form the
// program carries its own issue in too. This is the one definition of the
// layout that the engine reads (embedded/issue_file.h), zynpack writes, and
// the tests and the fuzz target build damaged files by; docs/issue-format.md
// says the same in words. Every number is little-endian, every section follows
// the one before it directly, and nothing is padded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zyn::issue_format {

// The header.
inline constexpr std::array<uint8_t, 8> kMagic = {'Z', 'Y', 'N', 'I', 'S', 'S', 'U', 'E'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kMagicAt = 0;         // 8 bytes
inline constexpr size_t kVersionAt = 8;       // u16
inline constexpr size_t kSectionCountAt = 10; // u16, kSectionCount in this version
inline constexpr size_t kFileSizeAt = 12;     // u32, the whole file's bytes
inline constexpr size_t kCrcAt = 16;          // u32, CRC-32 of every byte after this field
inline constexpr size_t kHeaderSize = 20;

// The section table follows the header: per section its id, its offset from
// the file's start and its size, each a u32. Version 1 has these sections,
// each once, in this order.
enum class Section : uint32_t {
  Texts = 1,     // u32 count (kTextCount), then per text a u16 length and its bytes
  Numbers = 2,   // kNumbersSize bytes of tables and counts
  Menus = 3,     // u32 count, per menu: u8 number, u32 item count, items
  Articles = 4,  // u32 count, per article: u8 id, u32 length, bytes
  Files = 5,     // u32 count (3), per data file: name, u32 part count, parts
  Pictures = 6,  // the four pictures (kPictureCount)
  Screens = 7,   // u32 count (kScreenCount), per piece: u32 size, bytes
  Shots = 8,     // u32 picture count, then that many 64,768-byte screen shots
};
inline constexpr uint16_t kSectionCount = 8;
inline constexpr size_t kTableEntrySize = 12;
inline constexpr size_t kTableAt = kHeaderSize;
inline constexpr size_t kFirstSectionAt = kTableAt + kSectionCount * kTableEntrySize;

inline constexpr const char* SectionName(uint32_t id) {
  constexpr const char* kNames[] = {"?",     "texts",    "numbers", "menus",
                                    "articles", "files", "pictures", "screens", "shots"};
  return id >= 1 && id <= kSectionCount ? kNames[id] : "?";
}

// The whole file may not be larger than this: a reader allocates nothing
// bigger, whatever the counts say.
inline constexpr size_t kMaxFileSize = 64u << 20;

// Texts, in this order: the magazine's name, the issue's label, the title of
// the "Other" entries, the three closing lines, sort order names 1 and 2,
// the twelve groups' code and display name (row 0 first, code before name),
// then the eighteen game types.
inline constexpr size_t kTextCount = 2 + 1 + 3 + 2 + 12 * 2 + 18;
inline constexpr size_t kMaxTextBytes = 255;

// Numbers: u16 review count, u32 text line count, the three menus by sort
// order (u8 each), then the twelve groups' carried figures: i32 bytes and an
// IEEE double score (its 8 bytes little-endian).
inline constexpr size_t kNumbersSize = 2 + 4 + 3 + 12 * (4 + 8);

// Menus: the built-in menus 1 to 6; per item: u8 kind, u8 argument, u16
// title length and the title.
inline constexpr uint32_t kMaxMenus = 6;
inline constexpr uint32_t kMaxMenuItems = 31;
inline constexpr size_t kMaxTitleBytes = 255;

// Articles, in ascending id (a page id from kFirstArticlePage to 255).
inline constexpr uint32_t kMaxArticles = 255;
inline constexpr uint8_t kFirstArticlePage = 171;
inline constexpr uint32_t kMaxArticleBytes = 65533;

// Files: the music, index and text files in that order; per file a u8 name
// length and the name (a DOS 8.3 name, nothing else), a u32 part count and per
// part: u32 plain size (at most kMaxPartPlain), u32 blob size (flags word and
// stream, at least 2) and the blob.
inline constexpr uint32_t kFileCount = 3;
inline constexpr size_t kMaxNameBytes = 12;
inline constexpr uint32_t kMaxPartPlain = 64000;
inline constexpr uint32_t kMaxParts = 1024;

// Pictures: title, advert 2, advert 4, scroller; per picture: u16 rows (1 to
// 200), 768 palette bytes (6-bit components), u32 plain size (rows * 320),
// u32 blob size and the blob.
inline constexpr size_t kPictureCount = 4;
inline constexpr uint16_t kMaxPictureRows = 200;

// Screens, in this order, each of exactly this size or at most it.
struct ScreenPiece {
  const char* name;
  uint32_t size;
  bool exact;  // otherwise at most `size`
};
inline constexpr std::array<ScreenPiece, 8> kScreens = {{
    {"start-up screen", 4000, true},
    {"staff image", 66 * 160, true},
    {"staff header", 160, true},
    {"staff footer", 160, true},
    {"scroller text", 255, false},
    {"menu background", 64000, true},
    {"page background", 64000, true},
    {"font table", 1056, true},
}};
inline constexpr uint32_t kScreenCount = uint32_t(kScreens.size());

// Shots: the screen-shot file's pictures, a 768-byte palette and 64,000
// pixels each; none at all when the issue leaves them to ZYN93-05.DAT.
inline constexpr uint32_t kShotBytes = 64768;
inline constexpr uint32_t kMaxShots = 255;

// CRC-32 (the polynomial of ZIP and PNG) of `bytes`, continuing from `crc`.
inline uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
  static constexpr auto kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace zyn::issue_format

// issue.toml (names, tables, built-in menus) and screens/lines.toml.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "zynpack/build_issue.h"
#include "zynpack/build_markup.h"
#include "zynpack/build_toml.h"
#include "zynpack/cp437.h"

namespace zynpack {

namespace {
// Limits in coded bytes, so a colour code in a name uses up two of them.
constexpr size_t kTableNameCapacity = 35;
constexpr size_t kMenuTitleCapacity = 40;
constexpr size_t kSortNameCapacity = 10;
constexpr size_t kMenuPanelRows = 23;

using zyn::ActionKind;

// The spellings accepted for `kind` in issue.toml. The error message for an unknown kind lists
// them again by hand; keep the two in step.
const std::map<std::string, ActionKind, std::less<>> kKinds = {
    {"None", ActionKind::None},
    {"Submenu", ActionKind::Submenu},
    {"StaffList", ActionKind::StaffList},
    {"AdvertPicture", ActionKind::AdvertPicture},
    {"TextPage", ActionKind::TextPage},
    {"ScreenShot", ActionKind::ScreenShot},
    {"Options", ActionKind::Options},
    {"RankingsBySize", ActionKind::RankingsBySize},
    {"RankingsByScore", ActionKind::RankingsByScore},
};

// A string array of exactly `count` entries, each coded graphics text of at most
// `capacity` bytes, into out[first..].
template <size_t N>
void ReadNameRows(const TomlFile& f, const toml::table& t, std::string_view key, size_t count, size_t first,
                  size_t capacity, std::array<std::string, N>& out) {
  // Without a usable array `out` stays as it was. The caller must see that first + count does not
  // pass N, as the rows are stored without a further check.
  const toml::array* a = f.Array(t, key, true);
  if (!a) return;
  // With a wrong row count it is unclear which row belongs to which number, so none is taken.
  if (a->size() != count) {
    f.Error(TomlFile::Line(*a), std::string(key) + " has " + std::to_string(a->size()) + " rows; it needs " +
                                    std::to_string(count));
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const toml::node& n = *a->get(i);
    const int line = TomlFile::Line(n);
    if (!n.is_string()) {
      f.Error(line, std::string(key) + " row " + std::to_string(i + first) + " must be a string");
      continue;
    }
    // A row that fails is reported and its entry left alone, while the remaining rows are still
    // read. Row numbers in the messages are table indexes, counted from `first`.
    std::string coded, err;
    size_t visible = 0;
    if (!GraphicsMarkup(n.as_string()->get(), coded, visible, err)) {
      f.Error(line, std::string(key) + " row " + std::to_string(i + first) + ": " + err);
    } else if (coded.size() > capacity) {
      f.Error(line, std::string(key) + " row " + std::to_string(i + first) + " is " +
                        std::to_string(coded.size()) + " bytes; its capacity is " + std::to_string(capacity));
    } else {
      out[i + first] = coded;
    }
  }
}
}  // namespace

// Fills the names, the group table and the built-in menus. Most problems are reported and the
// reading goes on with a default or the next row, so `issue` may be incomplete afterwards; the
// caller has to look at `diag` before using it.
void LoadIssueToml(const std::filesystem::path& file, IssueData& issue, Diag& diag) {
  TomlFile f(file, diag);
  if (!f.ok()) return;
  const toml::table& root = f.root();
  f.CheckKeys(root, {"magazineName", "issueLabel", "otherEntryTitle", "sortOrderNames",
                     "reviewMenuBySortOrder", "gameTypes", "group", "menu"});

  // These two are taken as plain strings, without the colour markup that otherEntryTitle and the
  // name tables go through.
  issue.magazineName = f.String(root, "magazineName", true).value_or("");
  issue.issueLabel = f.String(root, "issueLabel", true).value_or("");
  issue.otherEntryTitle = f.GraphicsText(root, "otherEntryTitle", kMenuTitleCapacity, true);
  // Two names go into entries 1 and 2, so the index is the sort order itself and entry 0 stays
  // empty.
  ReadNameRows(f, root, "sortOrderNames", 2, 1, kSortNameCapacity, issue.sortOrderNames);
  ReadNameRows(f, root, "gameTypes", 18, 0, kTableNameCapacity, issue.gameTypes);

  if (const toml::array* a = f.Array(root, "reviewMenuBySortOrder", true)) {
    // value<int64_t>() is empty for an entry of the wrong type, and an empty optional equals no
    // number, so such an entry fails too. Nothing is stored: the issue already starts with 0, 7,
    // 8, and this just confirms that the source agrees.
    const bool fixed = a->size() == 3 && (*a)[0].value<int64_t>() == 0 && (*a)[1].value<int64_t>() == 7 &&
                       (*a)[2].value<int64_t>() == 8;
    if (!fixed)
      f.Error(TomlFile::Line(*a), "reviewMenuBySortOrder must be [0, 7, 8]: the review lists hang under menus 7 and 8");
  }

  // Group table.
  if (const toml::array* groups = f.Array(root, "group", true)) {
    if (groups->size() != 12)
      f.Error(TomlFile::Line(*groups), "there are " + std::to_string(groups->size()) +
                                           " [[group]] rows; the table needs 12 (rows 0 to 11)");
    // Even after a wrong row count the rows that fit are read, so their own errors show in the
    // same run.
    for (size_t g = 0; g < groups->size() && g < 12; ++g) {
      const toml::table* row = (*groups)[g].as_table();
      if (!row) continue;
      f.CheckKeys(*row, {"code", "displayName", "carriedBytes", "carriedScore"});
      issue.groupCodes[g] = f.GraphicsText(*row, "code", kTableNameCapacity, true);
      issue.groupNames[g] = f.GraphicsText(*row, "displayName", kTableNameCapacity, true);
      auto bytes = f.Integer(*row, "carriedBytes", 0, INT32_MAX, false);
      auto score = f.Real(*row, "carriedScore", false);
      // Row 0 may leave both figures out or give them as 0. It ends here, so the carried figures
      // of entry 0 keep their initial zeros.
      if (g == 0) {
        // Taken out one by one: an optimised `opt && *opt` may test the empty one's value first.
        const int64_t rowBytes = bytes ? *bytes : 0;
        const double rowScore = score ? *score : 0;
        if (rowBytes != 0 || rowScore != 0)
          f.Error(TomlFile::Line(*row), "group row 0 collects the other groups and has no carried figures");
        continue;
      }
      // Both figures are read as optional because row 0 may omit them, so the other rows are
      // checked for them here. The row->get test limits the message to an absent key; one that is
      // present but unusable also gives an empty result.
      if (!bytes && !row->get("carriedBytes")) f.Error(TomlFile::Line(*row), "missing carriedBytes");
      if (!score && !row->get("carriedScore")) f.Error(TomlFile::Line(*row), "missing carriedScore");
      issue.carriedBytes[g] = int32_t(bytes.value_or(0));
      issue.carriedScores[g] = score.value_or(0);
      // TOML can write inf and nan as floats, so a value that reads as a number may still be no
      // usable score.
      if (score && !std::isfinite(*score))
        f.Error(f.LineOf(*row, "carriedScore"), "carriedScore must be a finite number");
    }
  }

  // Built-in menus 1 to 6.
  std::array<bool, 7> seen{};
  if (const toml::array* menus = f.Array(root, "menu", true)) {
    for (const toml::node& mn : *menus) {
      const toml::table* m = mn.as_table();
      if (!m) continue;
      f.CheckKeys(*m, {"number", "items"});
      auto number = f.Integer(*m, "number", 1, 6, true);
      if (!number) continue;
      // The first definition of a number stands; a later one is reported and dropped whole.
      if (seen[*number]) {
        f.Error(f.LineOf(*m, "number"), "menu " + std::to_string(*number) + " is defined twice");
        continue;
      }
      // Marked before the items are read, so a menu whose items are unusable is not also reported
      // as missing at the end.
      seen[*number] = true;
      MenuData menu;
      menu.number = uint8_t(*number);
      const toml::array* items = f.Array(*m, "items", true);
      if (!items) continue;
      if (items->empty()) f.Error(TomlFile::Line(*items), "a menu needs at least one item");
      // Just reported: the surplus items are still read and checked below.
      if (items->size() > kMenuPanelRows)
        f.Error(TomlFile::Line(*items), "menu " + std::to_string(*number) + " has " +
                                            std::to_string(items->size()) + " items; the menu panel shows " +
                                            std::to_string(kMenuPanelRows));
      for (const toml::node& in : *items) {
        const toml::table* it = in.as_table();
        if (!it) {
          f.Error(TomlFile::Line(in), "a menu item must be a table { title, kind, argument }");
          continue;
        }
        f.CheckKeys(*it, {"title", "kind", "argument"});
        MenuItemData item;
        item.line = TomlFile::Line(*it);
        item.title = f.GraphicsText(*it, "title", kMenuTitleCapacity, true);
        auto kind = f.String(*it, "kind", true);
        if (kind) {
          // An unknown kind leaves the item at None. It is still added to the menu, so the items
          // after it keep their positions.
          auto k = kKinds.find(*kind);
          if (k == kKinds.end())
            f.Error(f.LineOf(*it, "kind"), "unknown kind '" + *kind +
                                               "' (None, Submenu, StaffList, AdvertPicture, TextPage, ScreenShot, "
                                               "Options, RankingsBySize, RankingsByScore)");
          else
            item.kind = k->second;
        }
        auto arg = f.Integer(*it, "argument", 0, 255, false);
        // The default depends on the kind, which therefore has to be settled first: Options
        // without an argument gets 1, other kinds 0.
        item.argument = uint8_t(arg.value_or(item.kind == ActionKind::Options ? 1 : 0));
        menu.items.push_back(std::move(item));
      }
      issue.menus.push_back(std::move(menu));
    }
  }
  for (int n = 1; n <= 6; ++n)
    if (!seen[n]) f.Error(1, "built-in menu " + std::to_string(n) + " is missing ([[menu]] number = " +
                                 std::to_string(n) + ")");
  // The source may list the menus in any order, while IssueData promises them by number.
  // Duplicates were dropped above, so no two compare equal.
  std::sort(issue.menus.begin(), issue.menus.end(),
            [](const MenuData& a, const MenuData& b) { return a.number < b.number; });
}

// Reads the texts of screens/lines.toml. A line or scroller text that fails its checks is reported
// and its field in `issue` left unchanged.
void LoadLinesToml(const std::filesystem::path& file, IssueData& issue, Diag& diag) {
  TomlFile f(file, diag);
  if (!f.ok()) return;
  const toml::table& root = f.root();
  f.CheckKeys(root, {"closingLines", "scrollerText"});

  if (const toml::array* a = f.Array(root, "closingLines", true)) {
    if (a->size() != 3)
      f.Error(TomlFile::Line(*a), "closingLines has " + std::to_string(a->size()) + " lines; it needs 3");
    // Surplus lines are ignored, and with too few the ones present are still checked.
    for (size_t i = 0; i < a->size() && i < 3; ++i) {
      const toml::node& n = *a->get(i);
      if (!n.is_string()) {
        f.Error(TomlFile::Line(n), "closing line " + std::to_string(i + 1) + " must be a string");
        continue;
      }
      std::string coded, err;
      size_t visible = 0;
      // Columns and bytes are limited separately, since codes take bytes but no column. A full
      // 80-column line without doubled characters has room for 87 codes (80 + 174 = 254 bytes);
      // one more makes 256 and is refused.
      if (!TextScreenMarkup(n.as_string()->get(), coded, visible, err))
        f.Error(TomlFile::Line(n), "closing line " + std::to_string(i + 1) + ": " + err);
      else if (visible > 80)
        f.Error(TomlFile::Line(n), "closing line " + std::to_string(i + 1) + " shows " + std::to_string(visible) +
                                       " characters; the screen is 80 wide");
      else if (coded.size() > 255)
        f.Error(TomlFile::Line(n), "closing line " + std::to_string(i + 1) + " is " + std::to_string(coded.size()) +
                                       " bytes with its codes; at most 255");
      else
        issue.closingLines[i] = coded;
    }
  }

  if (auto s = f.String(root, "scrollerText", true)) {
    std::string out, err;
    const int line = f.LineOf(root, "scrollerText");
    size_t pos = 0;
    // Control characters are looked for before the conversion, so a line break or tab gets a
    // message that names it. Invalid UTF-8 does not set the flag; it is left to the conversion
    // below.
    bool control = false;
    while (pos < s->size()) {
      auto c = NextUtf8(*s, pos);
      if (c && *c < 0x20) control = true;
    }
    if (control)
      f.Error(line, "scrollerText holds a control character (line break or tab)");
    else if (!Utf8ToCp437(*s, out, err))
      f.Error(line, "scrollerText: " + err);
    else if (out.empty())
      f.Error(line, "scrollerText is empty");
    else if (out.size() > 255)
      f.Error(line, "scrollerText has " + std::to_string(out.size()) + " characters; at most 255");
    else
      issue.scrollerText = out;
  }
}

}  // namespace zynpack

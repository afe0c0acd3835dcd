#include "zynpack/build_emit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <sstream>
#include <thread>

#include "embedded/explode.h"
#include "zynpack/implode.h"

namespace zynpack {

namespace {

struct Job {
  std::span<const uint8_t> plain;
  BlobOut* out;
};

bool Verify(const BlobOut& b, std::span<const uint8_t> plain, std::string& error) {
  std::vector<uint8_t> back(plain.size() + 1);
  const uint16_t flags = uint16_t(b.bytes[0] | b.bytes[1] << 8);
  const auto r = zyn::Explode(flags, b.bytes.data() + 2, b.bytes.size() - 2, back.data(), plain.size());
  if (r.status != zyn::ExplodeStatus::Ok || r.written != plain.size() ||
      !std::equal(plain.begin(), plain.end(), back.begin())) {
    error = b.label + ": the imploded blob does not decode to its plain bytes (" +
            zyn::ExplodeStatusText(r.status) + ", " + std::to_string(r.written) + " of " +
            std::to_string(plain.size()) + " bytes)";
    return false;
  }
  return true;
}

void AddFile(const std::string& name, const std::vector<uint8_t>& plain, std::vector<BlobOut>& parts,
             std::vector<Job>& jobs) {
  const size_t n = (plain.size() + kPartSize - 1) / kPartSize;
  parts.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t off = i * kPartSize, len = std::min(kPartSize, plain.size() - off);
    parts[i].label = n == 1 ? name : name + " part " + std::to_string(i + 1) + "/" + std::to_string(n);
    parts[i].plainSize = uint32_t(len);
    jobs.push_back({std::span<const uint8_t>(plain.data() + off, len), &parts[i]});
  }
}

void AddPicture(const std::string& name, const PictureData& pic, BlobOut& out, std::vector<Job>& jobs) {
  out.label = name;
  out.plainSize = uint32_t(pic.pixels.size());
  jobs.push_back({std::span<const uint8_t>(pic.pixels), &out});
}

// ---- C++ output ----

void Literal(std::ostream& o, const void* data, size_t n, const char* indent = "    ") {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t col = 0;
  o << '"';
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      o << char(c);
      col += 1;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o << buf;
      col += 4;
    }
    if (col >= 100 && i + 1 < n) {
      o << "\"\n" << indent << '"';
      col = 0;
    }
  }
  o << '"';
}

std::string Name(const std::string& prefix, size_t i) { return prefix + std::to_string(i); }

void Bytes(std::ostream& o, const std::string& name, const void* data, size_t n) {
  o << "const uint8_t " << name << "[" << n + 1 << "] =\n    ";
  Literal(o, data, n);
  o << ";\n";
}

std::string View(const std::string& s) {
  std::ostringstream o;
  o << "std::string_view(";
  Literal(o, s.data(), s.size(), "        ");
  o << ", " << s.size() << ")";
  return o.str();
}

std::string Span(const std::string& name, size_t n) {
  return "std::span<const uint8_t>(" + name + ", " + std::to_string(n) + ")";
}
std::string FixedSpan(const std::string& name, size_t n) {
  return "std::span<const uint8_t, " + std::to_string(n) + ">(" + name + ", " + std::to_string(n) + ")";
}

std::string Real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

void Parts(std::ostream& o, const std::string& prefix, const std::vector<BlobOut>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) Bytes(o, Name(prefix, i), parts[i].bytes.data(), parts[i].bytes.size());
  if (parts.empty()) return;
  o << "const zyn::ImplodedBlob " << prefix << "Parts[] = {\n";
  for (size_t i = 0; i < parts.size(); ++i)
    o << "    {" << Span(Name(prefix, i), parts[i].bytes.size()) << ", " << parts[i].plainSize << "u},\n";
  o << "};\n";
}

std::string FileInit(const char* fileName, const std::string& prefix, const std::vector<BlobOut>& parts) {
  std::string s = std::string("{\"") + fileName + "\", ";
  s += parts.empty() ? "{}" : "std::span<const zyn::ImplodedBlob>(" + prefix + "Parts)";
  return s + "}";
}

std::string PictureInit(const std::string& prefix, const BlobOut& b, const PictureData& pic) {
  return "{{" + Span(prefix, b.bytes.size()) + ", " + std::to_string(b.plainSize) + "u}, " +
         std::to_string(pic.rows) + ", " + FixedSpan(prefix + "Palette", 768) + "}";
}

}  // namespace

bool CompressIssue(const IssueData& issue, CompressedIssue& out, std::string& error, unsigned threads) {
  std::vector<Job> jobs;
  AddFile("ZYNISSUE.MUS", issue.music, out.music, jobs);
  AddFile("zynissue.idx", issue.index, out.index, jobs);
  AddFile("zynissue.txt", issue.text, out.text, jobs);
  AddPicture("title picture", issue.title, out.title, jobs);
  AddPicture("advert picture 2", issue.advert2, out.advert2, jobs);
  AddPicture("advert picture 4", issue.advert4, out.advert4, jobs);
  AddPicture("scroller advert picture", issue.scroller, out.scroller, jobs);

  // Largest first, so the slowest blobs do not start last.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.plain.size() > b.plain.size(); });
  std::atomic<size_t> next{0};
  std::vector<std::string> errors(jobs.size());
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) jobs[i].out->bytes = ImplodeSmallest(jobs[i].plain);
  };
  std::vector<std::thread> pool;
  const unsigned n = std::max(1u, std::min<unsigned>(threads, unsigned(jobs.size())));
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  // Every blob is decoded again, one after another (the decoder's working
  // storage need not be shared), and must give back its plain bytes.
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].out->bytes.size() < 2) errors[i] = jobs[i].out->label + ": the imploder gave no blob";
    else Verify(*jobs[i].out, jobs[i].plain, errors[i]);
  }
  for (const auto& e : errors)
    if (!e.empty()) {
      error = e;
      return false;
    }
  return true;
}

std::string EmitIssueSource(const IssueData& issue, const CompressedIssue& b, const std::string& symbol,
                            const std::string& origin) {
  std::ostringstream o;
  o << "// Generated by `zynpack build` from " << origin << ".\n"
    << "// Do not edit: change the issue's sources and rebuild.\n"
    << "#include <cstdint>\n#include <span>\n#include <string_view>\n\n"
    << "#include \"embedded/issue.h\"\n\n"
    << "namespace {\n\n";

  Parts(o, "kMusic", b.music);
  Parts(o, "kIndex", b.index);
  Parts(o, "kText", b.text);

  const std::pair<const char*, std::pair<const BlobOut*, const PictureData*>> pictures[] = {
      {"kTitle", {&b.title, &issue.title}},
      {"kAdvert2", {&b.advert2, &issue.advert2}},
      {"kAdvert4", {&b.advert4, &issue.advert4}},
      {"kScroller", {&b.scroller, &issue.scroller}},
  };
  for (const auto& [name, p] : pictures) {
    Bytes(o, name, p.first->bytes.data(), p.first->bytes.size());
    Bytes(o, std::string(name) + "Palette", p.second->palette.data(), 768);
  }
  Bytes(o, "kMenuBackground", issue.menuBackground.data(), issue.menuBackground.size());
  Bytes(o, "kPageBackground", issue.pageBackground.data(), issue.pageBackground.size());
  Bytes(o, "kStartupScreen", issue.startupScreen.data(), issue.startupScreen.size());
  Bytes(o, "kStaffImage", issue.staffImage.data(), issue.staffImage.size());
  Bytes(o, "kStaffHeader", issue.staffHeader.data(), issue.staffHeader.size());
  Bytes(o, "kStaffFooter", issue.staffFooter.data(), issue.staffFooter.size());
  Bytes(o, "kFontTable", issue.fontTable.data(), issue.fontTable.size());
  Bytes(o, "kScrollerText", issue.scrollerText.data(), issue.scrollerText.size());

  for (const ArticleData& a : issue.articles) Bytes(o, Name("kArticle", a.id), a.text.data(), a.text.size());
  o << "const zyn::Article kArticles[] = {\n";
  for (const ArticleData& a : issue.articles)
    o << "    {" << int(a.id) << ", " << Span(Name("kArticle", a.id), a.text.size()) << "},\n";
  if (issue.articles.empty()) o << "    {0, {}},\n";
  o << "};\n\n";

  for (const MenuData& m : issue.menus) {
    o << "const zyn::MenuItemDef kMenu" << int(m.number) << "Items[] = {\n";
    for (const MenuItemData& it : m.items)
      o << "    {" << View(it.title) << ", " << int(it.kind) << ", " << int(it.argument) << "},\n";
    o << "};\n";
  }
  o << "const zyn::MenuDef kMenus[] = {\n";
  for (const MenuData& m : issue.menus)
    o << "    {" << int(m.number) << ", std::span<const zyn::MenuItemDef>(kMenu" << int(m.number) << "Items)},\n";
  o << "};\n\n";

  o << "const zyn::Issue kIssue = {\n"
    << "    .magazineName = " << View(issue.magazineName) << ",\n"
    << "    .issueLabel = " << View(issue.issueLabel) << ",\n"
    << "    .musicFile = " << FileInit("ZYNISSUE.MUS", "kMusic", b.music) << ",\n"
    << "    .indexFile = " << FileInit("zynissue.idx", "kIndex", b.index) << ",\n"
    << "    .textFile = " << FileInit("zynissue.txt", "kText", b.text) << ",\n"
    << "    .startupScreen = " << FixedSpan("kStartupScreen", 4000) << ",\n"
    << "    .staffImage = " << Span("kStaffImage", issue.staffImage.size()) << ",\n"
    << "    .staffHeader = " << FixedSpan("kStaffHeader", 160) << ",\n"
    << "    .staffFooter = " << FixedSpan("kStaffFooter", 160) << ",\n"
    << "    .closingLines = {" << View(issue.closingLines[0]) << ",\n        " << View(issue.closingLines[1])
    << ",\n        " << View(issue.closingLines[2]) << "},\n";
  o << "    .groups = {{\n";
  for (int g = 0; g < 12; ++g) o << "        {" << View(issue.groupCodes[g]) << ", " << View(issue.groupNames[g]) << "},\n";
  o << "    }},\n    .carried = {{\n";
  for (int g = 0; g < 12; ++g)
    o << "        {" << issue.carriedBytes[g] << ", " << Real(issue.carriedScores[g]) << "},\n";
  o << "    }},\n    .gameTypes = {\n";
  for (int t = 0; t < 18; ++t) o << "        " << View(issue.gameTypes[t]) << ",\n";
  o << "    },\n"
    << "    .sortOrderNames = {std::string_view(), " << View(issue.sortOrderNames[1]) << ", "
    << View(issue.sortOrderNames[2]) << "},\n"
    << "    .reviewMenuBySortOrder = {" << int(issue.reviewMenuBySortOrder[0]) << ", "
    << int(issue.reviewMenuBySortOrder[1]) << ", " << int(issue.reviewMenuBySortOrder[2]) << "},\n"
    << "    .menus = std::span<const zyn::MenuDef>(kMenus),\n"
    << "    .otherEntryTitle = " << View(issue.otherEntryTitle) << ",\n"
    << "    .articles = std::span<const zyn::Article>(kArticles, " << issue.articles.size() << "),\n";
  for (const auto& [name, p] : pictures) {
    std::string field = name + 1;  // kTitle -> title
    field[0] = char(std::tolower(field[0]));
    o << "    ." << field << " = " << PictureInit(name, *p.first, *p.second) << ",\n";
  }
  o << "    .scrollerText = " << Span("kScrollerText", issue.scrollerText.size()) << ",\n"
    << "    .menuBackground = " << FixedSpan("kMenuBackground", 64000) << ",\n"
    << "    .pageBackground = " << FixedSpan("kPageBackground", 64000) << ",\n"
    << "    .fontTable = " << FixedSpan("kFontTable", 1056) << ",\n"
    << "    .reviewCount = " << issue.reviewCount << ",\n"
    << "    .textLineCount = " << issue.textLineCount << ",\n"
    << "};\n\n"
    << "}  // namespace\n\n"
    << "const zyn::Issue& " << symbol << "() { return kIssue; }\n";
  return o.str();
}

std::string Summary(const IssueData& issue, const CompressedIssue& b) {
  std::ostringstream o;
  char line[160];
  size_t plainTotal = 0, packedTotal = 0;
  auto row = [&](const BlobOut& x) {
    const uint16_t flags = uint16_t(x.bytes[0] | x.bytes[1] << 8);
    std::snprintf(line, sizeof line, "  %-28s %7u plain %7zu compressed  flags %u (%s, %s)\n", x.label.c_str(),
                  x.plainSize, x.bytes.size() - 2, flags, flags & 2 ? "8 KB" : "4 KB",
                  flags & 4 ? "3 trees" : "2 trees");
    o << line;
    plainTotal += x.plainSize;
    packedTotal += x.bytes.size() - 2;
  };
  auto file = [&](const char* name, const std::vector<BlobOut>& parts, size_t plain) {
    if (parts.size() != 1) {
      std::snprintf(line, sizeof line, "  %-28s %7zu bytes in %zu parts\n", name, plain, parts.size());
      o << line;
    }
    for (const auto& p : parts) row(p);
  };
  file("ZYNISSUE.MUS", b.music, issue.music.size());
  file("zynissue.idx", b.index, issue.index.size());
  file("zynissue.txt", b.text, issue.text.size());
  row(b.title);
  row(b.advert2);
  row(b.advert4);
  row(b.scroller);
  size_t articleBytes = 0;
  for (const auto& a : issue.articles) articleBytes += a.text.size();
  std::snprintf(line, sizeof line,
                "  %d reviews, %d text lines, %zu articles (%zu bytes), %zu shots in shots/\n"
                "  blobs: %zu plain, %zu compressed; backgrounds 2 x 64000 raw\n",
                issue.reviewCount, issue.textLineCount, issue.articles.size(), articleBytes,
                size_t(std::max(issue.shotPictures, 0)), plainTotal, packedTotal);
  o << line;
  return o.str();
}

}  // namespace zynpack

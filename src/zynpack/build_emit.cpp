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
#include "embedded/issue_file.h"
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

std::vector<uint8_t> PackIssue(const IssueData& issue, const CompressedIssue& b, std::span<const uint8_t> shots) {
  // The program's Issue over the builder's bytes, written by the one writer.
  auto blobs = [](const std::vector<BlobOut>& parts) {
    std::vector<zyn::ImplodedBlob> out;
    for (const BlobOut& p : parts) out.push_back({p.bytes, p.plainSize});
    return out;
  };
  const std::vector<zyn::ImplodedBlob> music = blobs(b.music), index = blobs(b.index), text = blobs(b.text);
  std::vector<std::vector<zyn::MenuItemDef>> items;
  std::vector<zyn::MenuDef> menus;
  for (const MenuData& m : issue.menus) {
    auto& list = items.emplace_back();
    for (const MenuItemData& it : m.items) list.push_back({it.title, uint8_t(it.kind), it.argument});
  }
  for (size_t i = 0; i < issue.menus.size(); ++i) menus.push_back({issue.menus[i].number, items[i]});
  std::vector<zyn::Article> articles;
  for (const ArticleData& a : issue.articles)
    articles.push_back({a.id, std::span(reinterpret_cast<const uint8_t*>(a.text.data()), a.text.size())});
  auto picture = [](const BlobOut& blob, const PictureData& pic) {
    return zyn::Picture{{blob.bytes, blob.plainSize}, pic.rows, std::span<const uint8_t, 768>(pic.palette)};
  };
  auto chars = [](const std::string& s) {
    return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  zyn::Issue is{
      .magazineName = issue.magazineName,
      .issueLabel = issue.issueLabel,
      .musicFile = {"ZYNISSUE.MUS", music},
      .indexFile = {"zynissue.idx", index},
      .textFile = {"zynissue.txt", text},
      .startupScreen = std::span<const uint8_t, 4000>(issue.startupScreen.data(), 4000),
      .staffImage = issue.staffImage,
      .staffHeader = std::span<const uint8_t, 160>(issue.staffHeader.data(), 160),
      .staffFooter = std::span<const uint8_t, 160>(issue.staffFooter.data(), 160),
      .closingLines = {issue.closingLines[0], issue.closingLines[1], issue.closingLines[2]},
      .menus = menus,
      .otherEntryTitle = issue.otherEntryTitle,
      .articles = articles,
      .title = picture(b.title, issue.title),
      .advert2 = picture(b.advert2, issue.advert2),
      .advert4 = picture(b.advert4, issue.advert4),
      .scroller = picture(b.scroller, issue.scroller),
      .scrollerText = chars(issue.scrollerText),
      .menuBackground = std::span<const uint8_t, 64000>(issue.menuBackground.data(), 64000),
      .pageBackground = std::span<const uint8_t, 64000>(issue.pageBackground.data(), 64000),
      .fontTable = std::span<const uint8_t, 1056>(issue.fontTable),
      .reviewCount = uint16_t(issue.reviewCount),
      .textLineCount = uint32_t(issue.textLineCount),
      .shots = shots,
  };
  for (int g = 0; g < 12; ++g) {
    is.groups[g] = {issue.groupCodes[g], issue.groupNames[g]};
    is.carried[g] = {issue.carriedBytes[g], issue.carriedScores[g]};
  }
  for (int t = 0; t < 18; ++t) is.gameTypes[t] = issue.gameTypes[t];
  for (int i = 1; i <= 2; ++i) is.sortOrderNames[i] = issue.sortOrderNames[i];
  is.reviewMenuBySortOrder = issue.reviewMenuBySortOrder;
  return zyn::WriteIssueFile(is);
}

std::string EmitIssueSource(std::span<const uint8_t> file, const std::string& symbol, const std::string& origin) {
  std::ostringstream o;
  o << "// Generated by `zynpack build` from " << origin << ".\n"
    << "// Do not edit: change the issue's sources and rebuild.\n"
    << "#include <cstdint>\n#include <memory>\n#include <vector>\n\n"
    << "#include \"embedded/issue_file.h\"\n\n"
    << "namespace {\n\n"
    << "// The issue file, as `zynpack pack` writes it.\n"
    << "const uint8_t kIssueFile[" << file.size() + 1 << "] =\n    ";
  Literal(o, file.data(), file.size());
  o << ";\n\n}  // namespace\n\n"
    << "// Read at the first use through the reader every issue file goes through.\n"
    << "const zyn::Issue& " << symbol << "() {\n"
    << "  static const std::unique_ptr<zyn::LoadedIssue> issue =\n"
    << "      zyn::ReadIssueFile(std::vector<uint8_t>(kIssueFile, kIssueFile + " << file.size() << "));\n"
    << "  return issue->issue();\n"
    << "}\n";
  return o.str();
}

bool BuildIssueFile(const std::filesystem::path& srcdir, std::vector<uint8_t>& file, Diag& diag, std::string& error,
                    unsigned threads) {
  IssueData issue;
  LoadIssue(srcdir, issue, diag);
  std::vector<uint8_t> shots;
  if (issue.shotPictures >= 0) shots = LoadShots(srcdir / "shots", diag);
  if (diag.Failed()) return false;
  CompressedIssue blobs;
  if (!CompressIssue(issue, blobs, error, threads)) return false;
  try {
    file = PackIssue(issue, blobs, shots);
    zyn::ReadIssueFile(file);
  } catch (const zyn::IssueFileError& e) {
    error = e.what();
    return false;
  }
  return true;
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

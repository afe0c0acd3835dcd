#pragma once
// The issue file (common/issue_format.h, docs/issue-format.md) read into an
// Issue, and an Issue written as one. Every issue the program shows comes
// through ReadIssueFile: the one it carries, a packed one, and one built from
// its sources at start-up.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "embedded/issue.h"

namespace zyn {

// Why a file is no issue, in one line ("files: data file 1 ...").
class IssueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An issue read from its file. Every span and view of issue() points into the
// bytes it holds, so it is neither copied nor moved.
class LoadedIssue {
 public:
  LoadedIssue(const LoadedIssue&) = delete;
  LoadedIssue& operator=(const LoadedIssue&) = delete;

  const Issue& issue() const { return issue_; }
  // The screen-shot file's bytes the issue carries (issue().shots), or none.
  std::span<const uint8_t> shots() const { return issue_.shots; }
  // The file as read.
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  friend std::unique_ptr<LoadedIssue> ReadIssueFile(std::vector<uint8_t> bytes);
  LoadedIssue();

  std::vector<uint8_t> bytes_;
  std::vector<MenuDef> menus_;
  std::vector<std::vector<MenuItemDef>> items_;
  std::vector<Article> articles_;
  std::array<std::vector<ImplodedBlob>, 3> parts_;
  Issue issue_;
};

// Reads an issue file. Every count, size and offset is checked against the
// bytes there are before anything is taken from them, every data-file name
// must be a plain DOS 8.3 name, the CRC must hold and every blob must decode
// to its plain size; anything else throws IssueFileError with the reason.
std::unique_ptr<LoadedIssue> ReadIssueFile(std::vector<uint8_t> bytes);

// The issue file holding `issue` (and its shots, if it carries them).
// Throws IssueFileError if the issue does not fit the format's limits.
std::vector<uint8_t> WriteIssueFile(const Issue& issue);

// Whether `name` is a DOS file name: 1 to 8 characters, optionally a dot and 1
// to 3 more, of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only.
bool IsDosFileName(std::string_view name);

}  // namespace zyn

// The screen-shot file packed from the issue's sources: its size and picture
// count, and the pictures the reviews and the screen-shot menu point at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "embedded/issue.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPictureBytes = 768 + 64000;

TEST(ShotsFile, PacksEveryPictureTheIssueNames) {
  fs::path out = fs::temp_directory_path() / ("zyn-shots-" + std::to_string(getpid()) + ".dat");
  std::string cmd = std::string(ZYN_BINARY_DIR) + "/zynpack shots " + ZYN_SOURCE_DIR + "/data " + out.string() +
                    " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  size_t size = fs::file_size(out);
  EXPECT_EQ(size % kPictureBytes, 0u);
  size_t pictures = size / kPictureBytes;
  EXPECT_GE(pictures, 21u);
  EXPECT_GE(size, 1360128u);

  // Every palette component is a 6-bit value, and some pictures do not start from black.
  std::ifstream in(out, std::ios::binary);
  std::vector<uint8_t> data(size);
  in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size));
  int notBlackAtZero = 0;
  for (size_t k = 0; k < pictures; ++k) {
    const uint8_t* pal = data.data() + k * kPictureBytes;
    for (int i = 0; i < 768; ++i) ASSERT_LT(pal[i], 64) << "picture " << k << " component " << i;
    notBlackAtZero += (pal[0] | pal[1] | pal[2]) != 0;
  }
  EXPECT_GE(notBlackAtZero, 1);

  // The screen-shot menu's pictures are in the file.
  const Issue& issue = TheIssue();
  for (const MenuDef& menu : issue.menus)
    for (const MenuItemDef& item : menu.items)
      if (item.kind == 5) {
        EXPECT_LT(item.argument, pictures) << item.title;
      }
  fs::remove(out);
}

}  // namespace
}  // namespace zyn

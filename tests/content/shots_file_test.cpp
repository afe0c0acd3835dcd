// The screen-shot file the build packs from the issue's sources: its size and
// picture count, and the pictures the reviews and the screen-shot menu point at.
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
  // The file the build made (target zyn_shots_file), which ./run and the install use.
  const fs::path out = fs::path(ZYN_BINARY_DIR) / "ZYN93-05.DAT";
  ASSERT_TRUE(fs::exists(out)) << out;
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
}

}  // namespace
}  // namespace zyn

/*
 * Runs the block move and fill in both widths over zero, small, odd and large counts, checking
 * that every byte up to the count is written and the eight spare bytes behind it stay untouched.
 */
#include "common/block_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace zyn {
namespace {

TEST(BlockOps, WriteExactlyCountBytesWithEitherWidth) {
  for (bool wide : {false, true}) {
    BlockOps ops{wide};
    for (uint16_t count : {0, 1, 2, 3, 4, 5, 64000}) {
      std::vector<uint8_t> src(count + 8), dst(count + 8, 0xEE), fill(count + 8, 0xEE);
      // Neighbouring source bytes differ, so a shifted copy shows up.
      for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7 + 1);
      ops.Move(src.data(), dst.data(), count);
      ops.Fill(fill.data(), count, 0x5A);
      for (size_t i = 0; i < dst.size(); ++i) {
        ASSERT_EQ(dst[i], i < count ? src[i] : 0xEE) << "move wide=" << wide << " count=" << count << " at " << i;
        ASSERT_EQ(fill[i], i < count ? 0x5A : 0xEE) << "fill wide=" << wide << " count=" << count << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace zyn

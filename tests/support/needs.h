#pragma once
// What a test needs from outside the repository. Missing, the test skips, and
// says why; but where the run promises it, the test fails instead: `./test`
// installs every tool (it sets ZYN_ALL_TOOLS), and a CI run (CI set) has the
// shared fixtures beside the repository.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zyn::test {

inline bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string(v) != "0" && std::string(v) != "false";
}
inline bool ToolsPromised() { return EnvSet("ZYN_ALL_TOOLS"); }
inline bool FixturesPromised() { return EnvSet("CI"); }

// Whether this build runs under AddressSanitizer (./test's second run).
inline bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

}  // namespace zyn::test

// In a test body or SetUp: ends the test, as a skip or, when promised, a failure.
#define ZYN_NEED_TOOL(available, what)                                                \
  do {                                                                                \
    if (!(available)) {                                                               \
      if (::zyn::test::ToolsPromised()) GTEST_FAIL() << (what) << " (./test installs it)"; \
      GTEST_SKIP() << (what);                                                         \
    }                                                                                 \
  } while (0)

#define ZYN_NEED_FIXTURES(present, what)                                              \
  do {                                                                                \
    if (!(present)) {                                                                 \
      if (::zyn::test::FixturesPromised()) GTEST_FAIL() << (what) << " (CI has them)"; \
      GTEST_SKIP() << (what);                                                         \
    }                                                                                 \
  } while (0)

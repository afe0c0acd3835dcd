/*
 * Turns a caught exception into a message and a number by rethrowing it to find its type, prints
 * the message to stderr and hands both back.
 */
#include "app/failure_exit.h"

#include <cstdio>

#include "common/run_error.h"

namespace zyn {

namespace {
Failure FailureOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RunError& e) {
    // Code 0 becomes 255, so a run-time error never yields 0.
    return {"run-time error " + std::to_string(e.code()) + " at " + std::to_string(e.segment()) + ":" +
                std::to_string(e.offset()) + " (" + e.what() + ")",
            e.code() ? e.code() : 255};
  } catch (const std::exception& e) {
    return {e.what(), 1};
  }
}
}  // namespace

Failure ReportFailure(std::exception_ptr error) {
  Failure f = FailureOf(error);
  std::fprintf(stderr, "zynmag: %s\n", f.text.c_str());
  return f;
}

}  // namespace zyn

/*
 * Builds a Magazine over the backend's parts, runs it, and turns its outcome or an escaped
 * exception into a RunEnd.
 */
#include "app/run_issue.h"

#include <exception>

#include "app/failure_exit.h"
#include "app/magazine.h"

namespace zyn {

RunEnd RunIssue(const Issue& issue, const Backend& backend) {
  try {
    // Built inside the try, so an exception from construction is reported too.
    Magazine m(backend.device, backend.music, backend.dir, issue, backend.machine);
    m.trace = backend.trace;
    const Outcome outcome = RunMagazine(m);
    return {outcome.status, outcome.reported, outcome.windowClosed, false, {}};
  } catch (...) {
    Failure failure = ReportFailure(std::current_exception());
    return {failure.status, false, false, true, std::move(failure.text)};
  }
}

}  // namespace zyn

#pragma once
// The end of both programs when an error escapes the magazine, one its
// error report did not show (the report is installed only from the first step
// of start-up to the last of shut-down).
#include <exception>
#include <string>

namespace zyn {

struct Failure {
  std::string text;  // "run-time error CODE at SEG:OFS (detail)", or the exception's own text
  int status;        // the exit status: a run-time error's code (255 for code 0), else 1
};

// Says the error on stderr as "zynmag: TEXT" and returns what the program
// shows and ends with. What is neither a RunError nor a std::exception is
// thrown on.
Failure ReportFailure(std::exception_ptr error);

}  // namespace zyn

#pragma once
// The browser's program: the web backend under the page (site.js).

namespace zyn::web {

// Runs the magazine in the page, leaves its last text screen there and tells
// the page how it ended; returns the exit status. `issueFile` is the issue
// file the page chose, in the program's file system, or null for the issue
// the program carries; one that is no issue is said on the page, the magazine
// is not started, and the status is 2.
int RunBrowserMagazine(const char* issueFile);

}  // namespace zyn::web

#pragma once
// The browser's program: the web backend under the page (site.js).

namespace zyn::web {

// Runs the magazine in the page, leaves its last text screen there and tells
// the page how it ended; returns the exit status.
int RunBrowserMagazine();

}  // namespace zyn::web

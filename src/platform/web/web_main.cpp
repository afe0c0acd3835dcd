// zynmag in a browser page: the same magazine over the web platform layer,
// with the issue file the page chose as its argument, if any.
#include "platform/web/web_run.h"

int main(int argc, char** argv) { return zyn::web::RunBrowserMagazine(argc > 1 ? argv[1] : nullptr); }

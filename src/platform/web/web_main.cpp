// zynmag in a browser page: the same magazine over the web platform layer.
#include "platform/web/web_run.h"

int main() { return zyn::web::RunBrowserMagazine(); }

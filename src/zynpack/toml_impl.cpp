// The TOML parser compiled into zynpack itself rather than loaded as a shared
// library: every library a process loads adds to each command's start-up.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>

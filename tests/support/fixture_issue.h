#pragma once
// The small issue the engine's tests and the fuzz targets run against,
// compiled from tests/fixture-issue/ by zynpack (library zyn_fixture_issue).
#include "embedded/issue.h"

const zyn::Issue& FixtureIssue();

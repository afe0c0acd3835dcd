#pragma once
// A review's page: twenty detail and closing lines around its text.
#include <cstdint>

#include "common/dos_files.h"
#include "common/page_buffer.h"
#include "embedded/issue.h"
#include "reviews/review_index.h"

namespace zyn {

// Fetches review n, writes its lines into the (emptied) buffer, sets the line
// count and returns the record, the page's current review.
ReviewRecord FillReviewPage(PageBuffer& page, const DosDir& dir, const Issue& issue, uint8_t review);

}  // namespace zyn

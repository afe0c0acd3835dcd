#pragma once
// The staff and site list on the text screen, 23 image rows at a time.
#include "embedded/issue.h"
#include "screen/screen_layer.h"

namespace zyn {

inline constexpr int kStaffRows = 66;
inline constexpr int kStaffRowsShown = 23;
inline constexpr int kStaffLastTop = kStaffRows - kStaffRowsShown;  // 43

void ShowStaffList(ScreenLayer& s, const Issue& issue);

}  // namespace zyn

// The console pager: a page of text shown a screenful at a time on the
// terminal. Redirected output (a pipe, a file) gets the whole page at once and
// nothing waits for a key.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Shows `lines` (without line ends). The first line is the title, written in
// the console attribute `title_attribute`. On a terminal too small for the
// page the pager pauses with "-- More (PgUp, PgDn, Home, End, Esc quits) --"
// and ends with "-- End - ESC to Close --"; PgDn, Space and Enter go forward,
// PgUp back, Home and End to either end, Esc (or q) leaves.
void pager_show(const std::vector<std::string>& lines, int title_attribute);

}  // namespace platform

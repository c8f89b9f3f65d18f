// The page "/?" shows.
#pragma once

#include <string>
#include <vector>

namespace skiprock {

// The page's lines, title first.
const std::vector<std::string>& help_page();

// The title's console attribute: white on blue.
inline constexpr int kHelpTitleAttribute = 0x1F;

}  // namespace skiprock

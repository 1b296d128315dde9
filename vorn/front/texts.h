#pragma once
// The fixed texts that vorn writes on standard output.

#include <string_view>

namespace vorn::front {

// The two lines of the version banner, without a final newline.
extern const std::string_view version_banner;

// The lines that follow the banner when an interactive run starts.
void welcome();

// A newline, prefix, the banner, an empty line and the licence notice.
void warranty(std::string_view prefix);

// The table of limits, eight lines.
void print_limits();

}  // namespace vorn::front

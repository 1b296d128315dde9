#pragma once
// The math library that -l loads: the intermediate code of the functions
// e, l, s, a, c and j (function numbers 1 to 6).

#include <string_view>

namespace vorn::engine {

// The whole library as one intermediate-code text for load_text: an item
// that sets scale to 20 and runs, then the definitions of the functions 1, 2,
// 3, 5, 4 and 6, each between "@i" and "@r". The caller binds the names e, l,
// s, a, c and j to the numbers 1 to 6 before loading it. The text holds no
// strings; its newlines only separate the items for reading and the loader
// ignores them. It is vorn -c of vorn/engine/math_library.vorn, so edit that
// source and regenerate the text, never the text itself.
extern const std::string_view math_library_text;

}  // namespace vorn::engine

// The text on the terminal's current line, kept as pilk writes it.

#include "pilk/line_text.h"

#include <string>

namespace pilk {

bool line_text_flag = false;

namespace {

std::string text;

}  // namespace

void line_text_add(std::string_view written) {
  if (!line_text_flag) return;
  std::size_t newline = written.rfind('\n');
  if (newline != std::string_view::npos) {
    text.clear();
    written.remove_prefix(newline + 1);
  }
  text.append(written);
}

void line_text_end() {
  text.clear();
}

const char *line_text() {
  return text.c_str();
}

}  // namespace pilk

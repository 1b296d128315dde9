// UTF-8 decoding and the terminal width of characters, from the Unicode
// tables of wide and zero-width characters, cut to their main ranges.

#include "line_editor/text_width.h"

#include <algorithm>
#include <iterator>

namespace line_editor {
namespace {

// Decodes and encodes UTF-8 and measures characters in terminal columns, so that a cursor can step
// over a base character together with the zero-width ones after it. The two sorted range tables
// feed a binary search, which gives the width of a code point. The cluster functions decode one
// character at a time and use width 0 as their sole sign that a character belongs to the one
// before it. Nothing here keeps state between calls.
struct code_range {
  char32_t first, last;
};

// Combining marks and zero-width format characters.
constexpr code_range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20F0},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// East Asian wide and fullwidth characters, and the emoji shown wide.
constexpr code_range wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// The table must be sorted by first and its ranges must not overlap, because just one range is
// tested. For 0x0484 the search stops at 0x0591, and the range before it, 0x0483 to 0x0489, holds
// the code.
template <std::size_t N>
bool in_table(const code_range (&table)[N], char32_t code) {
  auto after = std::upper_bound(std::begin(table), std::end(table), code,
                                [](char32_t c, const code_range &r) { return c < r.first; });
  // When the search stops at the first entry, every range starts above code and there is no
  // previous one to look at.
  return after != std::begin(table) && code <= std::prev(after)->last;
}

}  // namespace

std::size_t utf8_decode(std::string_view text, std::size_t i, char32_t *code) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (byte(k) & 0x3F);
  *code = c;
  // A character cut off by the end of text counts only the bytes present, so a caller adding the
  // result never passes the end.
  return std::min(length, text.size() - i);
}

void utf8_append(char32_t code, std::string *out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
    return;
  }
  int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  // The shift leaves the length marker in the low byte, 0xC0, 0xE0 or 0xF0, and the cast drops the
  // rest. U+20AC has length 3 and gives 0xE0 | 0x2 = 0xE2.
  out->push_back(static_cast<char>((0xF00 >> length) | (code >> (6 * (length - 1)))));
  for (int k = length - 2; k >= 0; --k)
    out->push_back(static_cast<char>(0x80 | ((code >> (6 * k)) & 0x3F)));
}

int char_width(char32_t code) {
  // Both tables start at 0x300 or above, so common Latin text skips the searches.
  if (code < 0x300) return 1;
  if (in_table(zero_width, code)) return 0;
  return in_table(wide, code) ? 2 : 1;
}

std::size_t cluster_next(std::string_view text, std::size_t i) {
  char32_t code;
  // The first character is taken whatever its width, so a mark with no base before it still moves
  // the position on.
  i += utf8_decode(text, i, &code);
  while (i < text.size()) {
    std::size_t length = utf8_decode(text, i, &code);
    if (char_width(code) != 0) break;
    i += length;
  }
  return i;
}

std::size_t cluster_prev(std::string_view text, std::size_t i) {
  for (;;) {
    // The step back comes before the test, so i must be above 0 or it would wrap round.
    do --i;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    char32_t code;
    utf8_decode(text, i, &code);
    // At the start of text a zero-width character stands as its own cluster.
    if (i == 0 || char_width(code) != 0) return i;
  }
}

}  // namespace line_editor

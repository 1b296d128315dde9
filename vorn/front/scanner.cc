// The scanner: longest match over the current input's buffered characters,
// with the keyword table and the cleaning of number texts.

#include "vorn/front/scanner.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "vorn/console/input.h"
#include "vorn/console/report.h"
#include "vorn/front/inputs.h"

namespace vorn::front {
namespace {

constexpr std::size_t BLOCK_SIZE = 4096;  // bytes read from a file at a time

// The unread characters of the current input are data[pos..].
struct input_buffer {
  std::string data;
  std::size_t pos = 0;
  bool ended = false;       // the current input has given its last character
  bool quote_free = false;  // no double quote lies ahead in the current input
};
input_buffer in;

struct keyword {
  std::string_view text;
  int kind;
};
constexpr std::array<keyword, 21> keywords = {{
    {"define", Define}, {"break", Break},   {"quit", Quit},       {"length", Length},
    {"return", Return}, {"for", For},       {"if", If},           {"while", While},
    {"sqrt", Sqrt},     {"else", Else},     {"scale", Scale},     {"ibase", Ibase},
    {"obase", Obase},   {"auto", Auto},     {"read", Read},       {"warranty", Warranty},
    {"halt", Halt},     {"last", Last},     {"continue", Continue}, {"print", Print},
    {"limits", Limits},
}};

// Appends more of the current input to the buffer. Standard input gives one
// line, so that the parser can run a typed line before the next is typed.
// Returns false at the end of the current input.
bool fill() {
  if (in.ended || current_input == nullptr) return false;
  in.data.erase(0, in.pos);
  in.pos = 0;
  std::size_t before = in.data.size();
  if (reading_stdin) {
    if (console::mode.interactive) std::fflush(stdout);
    // An interrupt between runs only drops the line being typed.
    for (int c; (c = console::input_char()) != console::INPUT_END;) {
      if (c == console::INPUT_INTERRUPTED) continue;
      in.data.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
  } else {
    std::array<char, BLOCK_SIZE> block;
    in.data.append(block.data(), std::fread(block.data(), 1, block.size(), current_input));
  }
  if (in.data.size() == before) in.ended = true;
  return !in.ended;
}

// The character k places ahead, or -1 past the end of the current input.
int look(std::size_t k) {
  while (in.pos + k >= in.data.size()) {
    if (!fill()) return -1;
  }
  return static_cast<unsigned char>(in.data[in.pos + k]);
}

// Moves on to the next input after the current one has ended; false when
// there is none.
bool next_input() {
  if (!open_next_input()) return false;
  in = input_buffer{};
  return true;
}

token make_token(int kind, std::size_t length, char value = 0) {
  in.pos += length;
  return token{.kind = kind, .char_value = value, .text_value = {}};
}

token make_text_token(int kind, std::size_t length) {
  token t{.kind = kind, .char_value = 0, .text_value = in.data.substr(in.pos, length)};
  in.pos += length;
  return t;
}

bool is_digit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool is_name_char(int c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
bool is_continuation(std::size_t k) { return look(k) == '\\' && look(k + 1) == '\n'; }

// Moves k past any run of digits and backslash-newline pairs.
std::size_t skip_digits(std::size_t k) {
  for (;;) {
    if (is_digit(look(k))) {
      ++k;
    } else if (is_continuation(k)) {
      k += 2;
    } else {
      return k;
    }
  }
}

// The length of the number starting here, or 0 when a "." starts none.
std::size_t number_length() {
  if (look(0) != '.') {
    std::size_t k = skip_digits(1);
    return look(k) == '.' ? skip_digits(k + 1) : k;
  }
  std::size_t k = 1;
  while (is_continuation(k)) k += 2;
  return is_digit(look(k)) ? skip_digits(k + 1) : 0;
}

// A trailing "." goes first, then the leading zeros (one stays when all
// are zeros), then every backslash-newline pair, each counting a line.
std::string clean_number(std::string_view raw) {
  if (raw.back() == '.') raw.remove_suffix(1);
  if (raw.front() == '0') {
    std::size_t first = raw.find_first_not_of('0');
    raw.remove_prefix(first == std::string_view::npos ? raw.size() - 1 : first);
  }
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      ++i;
      ++console::line_count;
    } else {
      text.push_back(raw[i]);
    }
  }
  return text;
}

token scan_number(std::size_t length) {
  token t{.kind = NUMBER, .char_value = 0,
          .text_value = clean_number(std::string_view(in.data).substr(in.pos, length))};
  in.pos += length;
  return t;
}

token scan_name() {
  std::size_t k = 1;
  while (is_name_char(look(k))) ++k;
  std::string_view text = std::string_view(in.data).substr(in.pos, k);
  for (const keyword &w : keywords) {
    if (w.text == text) return make_token(w.kind, k);
  }
  return make_text_token(NAME, k);
}

// The length of the string starting here, both quotes included, or 0 when
// no closing quote follows in the current input.
std::size_t string_length() {
  if (in.quote_free) return 0;
  for (std::size_t k = 1;; ++k) {
    int c = look(k);
    if (c == '"') return k + 1;
    if (c < 0) {
      in.quote_free = true;
      return 0;
    }
  }
}

token scan_string(std::size_t length) {
  token t = make_text_token(STRING, length);
  for (char c : t.text_value) {
    if (c == '\n') ++console::line_count;
  }
  std::size_t nul = t.text_value.find('\0');
  if (nul != std::string::npos) {
    console::yyerror("NUL character in string.");
    t.text_value.resize(nul);
  }
  return t;
}

// Skips a comment after its "/*", across inputs. Returns false when the
// last input ends inside it.
bool skip_comment() {
  in.pos += 2;
  for (;;) {
    int c = look(0);
    if (c < 0) {
      if (next_input()) continue;
      std::fputs("EOF encountered in a comment.\n", stderr);
      return false;
    }
    if (c == '*' && look(1) == '/') {
      in.pos += 2;
      return true;
    }
    if (c == '\n') ++console::line_count;
    ++in.pos;
  }
}

void report_illegal(int c) {
  if (c < 32) {
    console::yyerror("illegal character: ^%c", c + 64);
  } else if (c >= 127) {
    console::yyerror("illegal character: \\%3d", c);
  } else {
    const char text[2] = {static_cast<char>(c), 0};
    console::yyerror("illegal character: %s", text);
  }
}

// An operator that may be followed by "=": op= is ASSIGN_OP with the
// operator, else the operator alone as kind.
token operator_or_assign(int c, int kind) {
  if (look(1) == '=') return make_token(ASSIGN_OP, 2, static_cast<char>(c));
  return make_token(kind, 1, static_cast<char>(c));
}

}  // namespace

token next_token() {
  for (;;) {
    int c = look(0);
    switch (c) {
      case -1:
        if (!next_input()) return token{};
        continue;
      case ' ':
      case '\t':
        ++in.pos;
        continue;
      case '\n':
        ++console::line_count;
        return make_token(NEWLINE, 1);
      case '\\':
        if (look(1) != '\n') break;
        in.pos += 2;
        ++console::line_count;
        continue;
      case '+':
      case '-':
        if (look(1) == c) return make_token(INCR_DECR, 2, static_cast<char>(c));
        return operator_or_assign(c, c);
      case '*':
      case '%':
        return operator_or_assign(c, MUL_OP);
      case '/':
        if (look(1) != '*') return operator_or_assign(c, MUL_OP);
        if (!skip_comment()) return token{};
        continue;
      case '^':
        return operator_or_assign(c, c);
      case '=':
        if (look(1) == '=') return make_text_token(REL_OP, 2);
        return make_token(ASSIGN_OP, 1, '=');
      case '<':
      case '>':
        return make_text_token(REL_OP, look(1) == '=' ? 2 : 1);
      case '!':
        if (look(1) == '=') return make_text_token(REL_OP, 2);
        return make_token(NOT, 1);
      case '&':
        if (look(1) != '&') break;
        return make_token(AND, 2);
      case '|':
        if (look(1) != '|') break;
        return make_token(OR, 2);
      case ';':
      case '(':
      case ')':
      case '{':
      case '}':
      case '[':
      case ']':
      case ',':
        return make_token(c, 1, static_cast<char>(c));
      case '"':
        if (std::size_t length = string_length(); length > 0) return scan_string(length);
        break;
      case '.':
        if (std::size_t length = number_length(); length > 0) return scan_number(length);
        return make_token(Last, 1);
      default:
        if (c >= 'a' && c <= 'z') return scan_name();
        if (is_digit(c)) return scan_number(number_length());
        break;
    }
    report_illegal(c);
    ++in.pos;
  }
}

void keywords_with_prefix(std::string_view word, std::vector<std::string> *matches) {
  for (const keyword &w : keywords) {
    if (w.text.starts_with(word)) matches->emplace_back(w.text);
  }
}

#ifdef HARNESS_BUILD
void reset_scanner_for_harness() { in = input_buffer{}; }
#endif

}  // namespace vorn::front

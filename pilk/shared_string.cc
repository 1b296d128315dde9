// String records, their sharing and release, printing and reading.

#include "pilk/shared_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "pilk/line_text.h"
#include "pilk/values.h"

namespace pilk {
namespace {

// Scratch buffer shared by every read; it keeps its capacity between reads,
// and each read copies its result out into a record of exact size.
std::string read_buffer;

char *record_bytes(shared_string *r) {
  return reinterpret_cast<char *>(r + 1);
}

}  // namespace

string_ref string_new(std::string_view bytes) {
  // The length is a 32-bit count (Z reports it); a longer string is as
  // impossible to hold as one that does not fit in memory.
  if (bytes.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    number::out_of_memory();
  }
  auto *r = static_cast<shared_string *>(must_alloc(sizeof(shared_string) + bytes.size() + 1));
  r->length = static_cast<int32_t>(bytes.size());
  r->refs = 1;
  r->numbers = nullptr;
  if (!bytes.empty()) std::memcpy(record_bytes(r), bytes.data(), bytes.size());
  record_bytes(r)[bytes.size()] = '\0';
  string_ref s;
  s.record = r;
  return s;
}

void string_free(shared_string *r) {
  if (r->numbers != nullptr) {
    std::destroy_at(r->numbers);
    std::free(r->numbers);
  }
  std::free(r);
}

string_number *string_number_probe(const string_ref &s, std::size_t start) {
  shared_string *r = s.record;
  if (r->numbers == nullptr) r->numbers = new (must_alloc(sizeof(string_numbers))) string_numbers{};
  // Probing from the home slot keeps two numbers whose positions share it.
  std::size_t home = start % string_number_slots;
  for (std::size_t k = 0; k < string_number_slots; ++k) {
    string_number *slot = &r->numbers->slot[(home + k) % string_number_slots];
    if (slot->start == static_cast<int32_t>(start) || slot->start < 0) return slot;
  }
  return &r->numbers->slot[home];
}

string_ref string_read(char_source next, int open, int close) {
  read_buffer.clear();
  int depth = 1;
  for (int c = next(); c != -1; c = next()) {
    if (c == close) {
      if (--depth == 0) break;
    } else if (c == open) {
      ++depth;
    }
    read_buffer.push_back(static_cast<char>(c));
  }
  return string_new(read_buffer);
}

void string_print(const string_ref &s, bool newline) {
  std::string_view text = string_text(s);
  std::size_t shown = text.find('\0');
  if (shown == std::string_view::npos) shown = text.size();
  std::fwrite(text.data(), 1, shown, stdout);
  line_text_add(text.substr(0, shown));
  if (newline) {
    std::putchar('\n');
    line_text_end();
  }
  stop_if_output_failed();
}

}  // namespace pilk

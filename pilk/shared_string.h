#pragma once
// String values: immutable byte strings shared by reference count, their
// handle, the numbers kept with them, printing, and the reader that takes a
// bracketed string or a line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "number/number.h"

namespace pilk {

// A source of input characters: returns the next byte (0 to 255), or -1 at
// the end of its input.
using char_source = int (*)();

// A number read from a string's text, kept with the string so that a string
// run many times reads each of its numbers once: the text never changes, and
// the number read from it depends on the input base alone.
struct string_number {
  int32_t start = -1;  // index of the number's first byte; -1 for an empty slot
  int32_t end = 0;     // index of the byte after it
  int32_t base = 0;    // the input base it was read in
  number::arbnum value;
};

// A string's kept numbers: each in the first free slot from the one its
// first byte's index selects; when all are taken, that one is replaced.
constexpr int32_t string_number_slots = 8;
struct string_numbers {
  string_number slot[string_number_slots];
};

// The record header; length bytes and one NUL follow it in the same
// allocation. The bytes may themselves hold NUL.
struct shared_string {
  int32_t length;            // count of bytes, the final NUL not counted
  int32_t refs;              // handles sharing this record
  string_numbers *numbers;   // made at the first number read from the bytes; or null
};

class string_ref;
void string_release(string_ref *handle);

// Owns one reference to a string record, or none. Move-only: a second
// reference is made only by string_share, so every share shows.
class string_ref {
 public:
  string_ref() = default;
  string_ref(string_ref &&other) noexcept : record(std::exchange(other.record, nullptr)) {}
  string_ref &operator=(string_ref &&other) noexcept {
    if (this != &other) {
      string_release(this);
      record = std::exchange(other.record, nullptr);
    }
    return *this;
  }
  string_ref(const string_ref &) = delete;
  string_ref &operator=(const string_ref &) = delete;
  ~string_ref() { string_release(this); }

  explicit operator bool() const { return record != nullptr; }

 private:
  friend string_ref string_new(std::string_view bytes);
  friend string_ref string_share(const string_ref &s);
  friend void string_release(string_ref *handle);
  friend std::string_view string_text(const string_ref &s);
  friend string_number *string_number_slot(const string_ref &s, std::size_t start);
  friend string_number *string_number_probe(const string_ref &s, std::size_t start);
  shared_string *record = nullptr;
};

// A new string holding a copy of bytes. A string longer than 2147483646
// bytes cannot be made: out_of_memory.
string_ref string_new(std::string_view bytes);

// A second reference to the same record. Inline: every load of a string
// from a register passes here.
inline string_ref string_share(const string_ref &s) {
  string_ref copy;
  copy.record = s.record;
  if (copy.record != nullptr) ++copy.record->refs;
  return copy;
}

// Frees a record whose last reference was dropped (string_release's slow
// path).
void string_free(shared_string *r);

// Drops the reference *handle holds, freeing the record with its last one,
// and leaves the handle empty. An empty handle stays as it is. Inline, as are
// the bytes below: every value's destructor and every command of a running
// string passes here.
inline void string_release(string_ref *handle) {
  shared_string *r = std::exchange(handle->record, nullptr);
  if (r != nullptr && --r->refs <= 0) string_free(r);
}

// The bytes of s (its NUL-terminated text, the NUL not included), and their
// count.
inline std::string_view string_text(const string_ref &s) {
  if (s.record == nullptr) return {};
  return {reinterpret_cast<const char *>(s.record + 1), static_cast<std::size_t>(s.record->length)};
}
inline int32_t string_length(const string_ref &s) {
  return static_cast<int32_t>(string_text(s).size());
}

// string_number_slot's search beyond the home slot, and the making of the
// slots.
string_number *string_number_probe(const string_ref &s, std::size_t start);

// The slot of the non-empty string s for the number whose first byte is at
// index start: where it is kept if it is, else where it may be kept (the
// slot's start tells). The first call on a string makes its slots, which live
// as long as the string. Inline for the common case, a number kept in its
// home slot or the one after it (a loop's two numbers eight bytes apart).
inline string_number *string_number_slot(const string_ref &s, std::size_t start) {
  string_numbers *kept = s.record->numbers;
  if (kept != nullptr) {
    string_number *home = &kept->slot[start % string_number_slots];
    if (home->start == static_cast<int32_t>(start)) return home;
    string_number *second = &kept->slot[(start + 1) % string_number_slots];
    if (second->start == static_cast<int32_t>(start)) return second;
  }
  return string_number_probe(s, start);
}

// Reads bytes from next up to the closing byte that balances the opening one
// (the closing byte is consumed, not kept) or to the end of the input, and
// returns them as a new string. The closing test comes first, so with a
// newline as both bytes the first newline ends the read.
string_ref string_read(char_source next, int open, int close);

// Writes the text of s up to its first NUL to standard output, then a
// newline when newline is set. Leaves the number printer's column alone.
void string_print(const string_ref &s, bool newline);

}  // namespace pilk

#pragma once
// String values: immutable byte strings shared by reference count, their
// handle, printing, and the reader that takes a bracketed string or a line.

#include <cstdint>
#include <string_view>
#include <utility>

namespace pilk {

// A source of input characters: returns the next byte (0 to 255), or -1 at
// the end of its input.
using char_source = int (*)();

// The record header; length bytes and one NUL follow it in the same
// allocation. The bytes may themselves hold NUL.
struct shared_string {
  int32_t length;  // count of bytes, the final NUL not counted
  int32_t refs;    // handles sharing this record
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
  shared_string *record = nullptr;
};

// A new string holding a copy of bytes. A string longer than 2147483646
// bytes cannot be made: out_of_memory.
string_ref string_new(std::string_view bytes);

// A second reference to the same record.
string_ref string_share(const string_ref &s);

// Drops the reference *handle holds, freeing the record with its last one,
// and leaves the handle empty. An empty handle stays as it is.
void string_release(string_ref *handle);

// The bytes of s (its NUL-terminated text, the NUL not included), and their
// count.
std::string_view string_text(const string_ref &s);
inline int32_t string_length(const string_ref &s) {
  return static_cast<int32_t>(string_text(s).size());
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

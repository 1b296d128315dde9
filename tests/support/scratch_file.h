#pragma once
// A file of one test's own, for tests that hand a program a file: unique to
// the process and the moment, so tests that run at once never share one,
// and removed when the test is done.

#include <string>
#include <string_view>

namespace test_support {

// Creates a file holding text under $TMPDIR (or /tmp), named name, a random
// part, then suffix; the destructor removes it. Aborts when the file cannot
// be made. Not copyable or movable: the path has one owner.
struct scratch_file {
  scratch_file(std::string_view name, std::string_view suffix, std::string_view text);
  ~scratch_file();
  scratch_file(const scratch_file &) = delete;
  scratch_file &operator=(const scratch_file &) = delete;

  std::string path;
};

}  // namespace test_support

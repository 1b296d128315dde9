// Unique scratch files through mkstemps.

#include "tests/support/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace test_support {

// The constructor creates and fills the file and keeps its name in path, which the destructor
// removes, so path must not change in between.
scratch_file::scratch_file(std::string_view name, std::string_view suffix, std::string_view text) {
  const char *dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/";
  pattern.append(name).append("-XXXXXX").append(suffix);
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemps overwrites the six X's in place, so it needs a writable, terminated buffer and the
  // length of the suffix after them.
  int fd = mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if (fd < 0) std::abort();
  path = buffer.data();
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (close(fd) != 0 || !written) std::abort();
}

scratch_file::~scratch_file() {
  std::remove(path.c_str());
}

}  // namespace test_support

// The inputs in turn, each file closed when the next input becomes current.

#include "vorn/front/inputs.h"

#include <cstdlib>
#include <memory>

#include "vorn/console/report.h"

namespace vorn::front {

std::FILE *current_input = nullptr;
bool reading_stdin = false;

namespace {

struct file_closer {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

struct input_list {
  char **args = nullptr;  // the file operands
  int count = 0;
  int next = 0;           // the next operand to open
  std::unique_ptr<std::FILE, file_closer> file;  // the open file operand
};
input_list inputs;

// Closes the current file, if any, and makes stream current.
void switch_input(std::FILE *stream, const char *name) {
  inputs.file.reset(stream == stdin ? nullptr : stream);
  current_input = stream;
  console::input_name = name;
}

}  // namespace

void set_input_files(char **files, int count) {
  inputs.args = files;
  inputs.count = count;
}

bool open_next_input() {
  if (reading_stdin) return false;
  console::line_count = 1;
  if (inputs.next < inputs.count) {
    const char *name = inputs.args[inputs.next++];
    std::FILE *file = std::fopen(name, "r");
    if (file == nullptr) {
      std::fprintf(stderr, "File %s is unavailable.\n", name);
      std::exit(1);
    }
    switch_input(file, name);
    return true;
  }
  switch_input(stdin, "(standard_in)");
  reading_stdin = true;
  return true;
}

#ifdef HARNESS_BUILD
void reset_inputs_for_harness() {
  current_input = nullptr;
  reading_stdin = false;
  inputs = input_list{};
}
#endif

}  // namespace vorn::front

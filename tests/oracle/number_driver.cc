// Runs num_ operations read from standard input, one a line, and prints each
// result on a line of its own, for the differential test against an exact
// model in Python's integers (number_oracle.py). Lines: "add a b", "sub a b", "mul a b scale", "div a b
// scale", "mod a b scale", "pow a b scale", "sqrt a scale", "out a base".
// Results print as text:scale (num_out in base 10), "refused" for a status
// failure, and the bare text for "out".

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace {

using number::arbnum;
using test_support::num_from_text;

std::vector<std::string> split(const std::string &line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) words.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

bool read_line(std::string *line) {
  line->clear();
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') line->push_back(static_cast<char>(c));
  return c != EOF || !line->empty();
}

void print_result(const arbnum &n) {
  std::printf("%s\n", test_support::num_text_scale(n).c_str());
}

void print_status(int failed, const arbnum &n) {
  if (failed) {
    std::printf("refused\n");
  } else {
    print_result(n);
  }
}

// Runs one operation; false for a line it does not know.
bool run(const std::vector<std::string> &w) {
  const std::string &op = w[0];
  if (op == "add" && w.size() == 3) {
    arbnum r;
    number::num_add(num_from_text(w[1]), num_from_text(w[2]), &r);
    print_result(r);
  } else if (op == "sub" && w.size() == 3) {
    arbnum r;
    number::num_sub(num_from_text(w[1]), num_from_text(w[2]), &r);
    print_result(r);
  } else if (op == "mul" && w.size() == 4) {
    arbnum r;
    number::num_multiply(num_from_text(w[1]), num_from_text(w[2]), &r, std::atoi(w[3].c_str()));
    print_result(r);
  } else if (op == "div" && w.size() == 4) {
    arbnum r;
    print_status(
        number::num_divide(num_from_text(w[1]), num_from_text(w[2]), &r, std::atoi(w[3].c_str())),
        r);
  } else if (op == "mod" && w.size() == 4) {
    arbnum r;
    print_status(
        number::num_modulo(num_from_text(w[1]), num_from_text(w[2]), &r, std::atoi(w[3].c_str())),
        r);
  } else if (op == "pow" && w.size() == 4) {
    arbnum r = num_from_text("-999");  // kept when the power is refused
    number::num_raise(num_from_text(w[1]), num_from_text(w[2]), &r, std::atoi(w[3].c_str()));
    print_result(r);
  } else if (op == "sqrt" && w.size() == 3) {
    arbnum r = num_from_text(w[1]);
    print_status(number::num_sqrt(&r, std::atoi(w[2].c_str())) != 1, r);
  } else if (op == "out" && w.size() == 3) {
    std::printf("%s\n",
                test_support::num_text(num_from_text(w[1]), std::atoi(w[2].c_str())).c_str());
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main() {
  test_support::reset_hooks();
  std::string line;
  while (read_line(&line)) {
    std::vector<std::string> words = split(line);
    if (words.empty() || !run(words)) {
      std::printf("bad line: %s\n", line.c_str());
      return 2;
    }
  }
  return 0;
}

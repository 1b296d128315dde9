// The reader of the numbers in a running string: its fast path against the
// general reader, byte for byte, in every input base; and whole runs that
// read one string's numbers again, in other bases and from other strings.

#include "pilk/numeric.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/run_program.h"

namespace {

using namespace number;

struct read_result {
  int sign, length, scale;
  std::string digits;
  std::size_t end;  // index of the byte after the number
  bool operator==(const read_result &) const = default;
};

void PrintTo(const read_result &r, std::ostream *out) {
  *out << (r.sign ? "-" : "+") << " length " << r.length << " scale " << r.scale << " digits "
       << r.digits << " end " << r.end;
}

read_result result_of(const pilk::value &v, std::size_t end) {
  const arbnum &n = v.number;
  std::string digits;
  for (int i = 0; i < n->length + n->scale; ++i) digits += static_cast<char>('0' + num_digit(n, i));
  return {n->sign, n->length, n->scale, digits, end};
}

// The general reader over text from start, as a running string feeds it.
std::string_view source_text;
std::size_t source_index = 0;

int text_source() {
  if (source_index == source_text.size()) return -1;
  return static_cast<unsigned char>(source_text[source_index++]);
}

read_result general_read(std::string_view text, std::size_t start, int base) {
  source_text = text;
  source_index = start;
  int after = -1;
  pilk::value v = pilk::pilk_read_number(text_source, base, &after);
  return result_of(v, after < 0 ? text.size() : source_index - 1);
}

class pilk_string_reader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { num_init_constants(); }
};

struct simple_case {
  const char *text;
  int base;
  bool fast;  // the fast path takes it
};

const simple_case simple_cases[] = {
    {"1000001 li", 10, true},
    {"0", 10, true},
    {"007+", 10, true},
    {"12.50p", 10, true},       // trailing fraction zeros are kept
    {"0.00 ", 10, true},        // zero keeps its scale
    {"_0.00 ", 10, true},       // minus zero is the constant zero
    {"_12.5", 10, true},
    {".", 10, true},            // a lone point is zero
    {"_.", 10, true},
    {"1.2.3", 10, true},        // the second point begins the next number
    {"1.", 10, true},
    {"1A", 10, false},          // a digit above 9 carries
    {"1.F", 10, false},
    {"_ 5", 10, false},         // blanks after the sign
    {"_x", 10, false},
    {"FF", 16, true},
    {"_1F", 16, true},
    {"F", 2, true},             // a digit above the base in a short integer
    {"0000", 16, true},
    {"_0", 8, true},
    {"FFFFFFFFFFFFFFF", 16, true},   // 15 digits: the longest short integer
    {"FFFFFFFFFFFFFFFF", 16, false},
    {"1.1", 2, false},          // a fraction outside base 10
    {".1", 16, false},
    {"_", 16, false},
};

TEST_F(pilk_string_reader, fast_path_matches_the_general_reader) {
  for (const simple_case &c : simple_cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    std::string_view text = c.text;
    std::size_t pos = 0;
    pilk::value v = pilk::number_value(num_copy(num_one));
    bool fast = pilk::pilk_read_simple_number(text, &pos, c.base, &v);
    ASSERT_EQ(fast, c.fast);
    if (fast) {
      EXPECT_EQ(result_of(v, pos), general_read(text, 0, c.base));
    } else {
      EXPECT_EQ(pos, 0u);
      EXPECT_EQ(result_of(v, 0), (read_result{0, 1, 0, "1", 0}));  // untouched
    }
  }
}

TEST_F(pilk_string_reader, fast_path_matches_the_general_reader_on_random_texts) {
  const unsigned seed = 20261222;
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  const std::string_view alphabet = "0123456789ABCDEF";
  const std::string_view others = "._ +-lsx\n";
  int fast_count = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    int base = 2 + static_cast<int>(random() % 15);
    int top = random() % 3 == 0 ? 16 : (base < 10 ? base : 10);  // digits above 9 or the base now and then
    // A number begins at a digit, '_' or '.'.
    int first = static_cast<int>(random() % (top + 4));
    std::string text(1, first < top ? alphabet[first] : first < top + 2 ? '_' : '.');
    int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      text += random() % 8 == 0 ? others[random() % others.size()] : alphabet[random() % top];
    }
    SCOPED_TRACE("trial " + std::to_string(trial) + " base " + std::to_string(base) + " text " + text);
    std::size_t pos = 0;
    pilk::value v;
    if (!pilk::pilk_read_simple_number(text, &pos, base, &v)) continue;
    ++fast_count;
    ASSERT_EQ(result_of(v, pos), general_read(text, 0, base));
  }
  EXPECT_GT(fast_count, 5000);  // the fast path is really taken
}

struct run_case {
  const char *input, *out;
};

// A string keeps the numbers it has read; what it reads must not change.
const run_case run_cases[] = {
    {"[10]sa lax 16i lax 2i lax f", "2\n16\n10\n"},     // the same bytes in three bases
    {"[10 16i 10 Ai]sa lax lax f", "16\n10\n16\n10\n"},  // the base changes inside the string
    {"[5]x [7]x f", "7\n5\n"},                           // a new string in an old one's place
    {"[1 2 3]d sa x lax f", "3\n2\n1\n3\n2\n1\n"},     // one string shared by two values
    {"[_0.00 X]sa lax lax f", "0\n0\n"},                 // minus zero is the constant zero
    {"[0.50 X]sa lax lax f", "2\n2\n"},
    {"[1A .F]sa lax 16i lax f", ".9\n26\n1.5\n20\n"},
    {"0 [1-d_3<a]sa lax f", "-3\n"},  // a loop that counts down
    // 71 digits: too long to keep, read again
    {"0[99999999999999999999999999999999999999999999999999999999999999999999999 +]sa lax lax p",
     "199999999999999999999999999999999999999999999999999999999999999999999\\\n998\n"},
};

TEST(pilk_string_numbers, strings_read_again_give_the_same_numbers) {
  for (const run_case &c : run_cases) {
    SCOPED_TRACE(c.input);
    test_support::program_result r = test_support::run_program(PILK_PATH, {}, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace

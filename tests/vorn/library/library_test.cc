// The math library through the built vorn: the cases its functions must
// meet exactly, what a call leaves behind, and the embedded code against
// its readable source.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "vorn/engine/math_library.h"

namespace {

using test_support::cli_case;
using test_support::program_result;
using test_support::run_program;

program_result run_vorn(const std::vector<std::string> &args, std::string_view input) {
  return run_program(VORN_PATH, args, input);
}

void expect_library_run(const cli_case &c) {
  SCOPED_TRACE(c.input);
  program_result r = run_vorn({"-l"}, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

std::string without_newlines(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch != '\n') out += ch;
  }
  return out;
}

constexpr cli_case value_cases[] = {
    // input                 stdout
    {"scale\n", "20\n", "", 0},                                  // -l starts at scale 20
    {"e(0)\n", "1.00000000000000000000\n", "", 0},               // 1 / 1 at the caller's scale
    {"l(1)\n", "0\n", "", 0},
    {"l(0)\n", "-99999999999999999999\n", "", 0},                // 1 - 10^scale, not divided
    {"l(-1)\n", "-99999999999999999999\n", "", 0},
    {"scale=3\nl(-1)\n", "-999\n", "", 0},
    {"s(0)\n", "0\n", "", 0},
    {"a(1)\n", ".78539816339744830961\n", "", 0},                // stored constant, cut
    {"scale=61\na(1)\n",                                         // past the constants: the series
     ".7853981633974483096156608458198757210492923498437764552437361\n", "", 0},
    {"a(-1)\n", "-.78539816339744830961\n", "", 0},
    {"scale=30\na(.2)\n", ".197395559849880758370049765194\n", "", 0},  // 40-digit constant, cut
    {"e(1)\n", "2.71828182845904523536\n", "", 0},
    {"l(2)\n", ".69314718055994530941\n", "", 0},
    {"s(1)\n", ".84147098480789650665\n", "", 0},
    {"c(1)\n", ".54030230586813971740\n", "", 0},
    {"scale=7\ne(1)\nl(2)\n", "2.7182818\n.6931471\n", "", 0},  // truncated, never rounded
    {"ibase=16\nl(0)\n", "-1208925819614629174706175\n", "", 0},  // constants read in the caller's base
};

TEST(math_library, gives_the_documented_values) {
  for (const cli_case &c : value_cases) expect_library_run(c);
}

constexpr cli_case bessel_cases[] = {
    {"j(3,2)\n", ".12894324947440205109\n", "", 0},
    {"j(-3,2)\n", "-.12894324947440205109\n", "", 0},      // odd negative order negates
    {"j(2,2)\n", ".35283402861563771915\n", "", 0},
    {"j(-2,2)\n", ".35283402861563771915\n", "", 0},       // even negative order does not
    {"j(2.7,2)\n", ".35283402861563771915\n", "", 0},      // the order loses its fraction
    {"j(-2.7,2)\n", ".35283402861563771915\n", "", 0},
    {"j(-3.5,1.5)\n", "-.06096395114113963064\n", "", 0},  // -3.5 is -3: odd
};

TEST(math_library, bessel_orders_are_whole_and_signed) {
  for (const cli_case &c : bessel_cases) expect_library_run(c);
}

constexpr const char *library_calls[] = {"e(1)", "l(2)", "s(1)", "c(1)", "a(2)", "j(1,1)"};

TEST(math_library, restores_the_callers_scale) {
  for (const char *call : library_calls) {
    expect_library_run({(std::string("scale=7\nt=") + call + "\nscale\n").c_str(), "7\n", "", 0});
  }
}

// The program's first eleven names are the variables 4 to 14, the ones the
// library's parameters and autos hide during a call.
TEST(math_library, leaves_the_programs_variables_alone) {
  const std::string set = "a=4;b=5;c=6;d=7;f=8;g=9;h=10;i=11;k=12;m=13;n=14\n";
  const std::string show = "a;b;c;d;f;g;h;i;k;m;n\n";
  const std::string values = "4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n";
  for (const char *call : library_calls) {
    std::string input = set + "t=" + call + "\n" + show;
    expect_library_run({input.c_str(), values.c_str(), "", 0});
  }
}

TEST(math_library, own_definition_of_s_leaves_c_alone) {
  expect_library_run({"define s(x) {\nreturn (42)\n}\ns(0)\nc(0)\nc(1)\n",
                      "42\n1.00000000000000000000\n.54030230586813971740\n", "", 0});
}

TEST(math_library, is_loaded_but_not_written_under_compile_only) {
  program_result r = run_vorn({"-l", "-c"}, "e(1)\n");
  EXPECT_EQ(r.out, "@i1C1,0:W@r\n@i\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The embedded code is vorn -c of the readable source. The comparison drops
// newlines, which the loader ignores and the library holds in no string, and
// the final "@i" that opens the empty item after the last definition.
TEST(math_library, embedded_code_is_the_translated_source) {
  program_result r = run_vorn({"-c", LIBRARY_SOURCE}, "");
  ASSERT_EQ(r.err, "");
  ASSERT_EQ(r.status, 0);
  std::string translated = without_newlines(r.out);
  ASSERT_TRUE(translated.ends_with("@i"));
  translated.resize(translated.size() - 2);
  EXPECT_EQ(translated, without_newlines(vorn::engine::math_library_text));
}

}  // namespace

// Whole runs of the built pilk: input on standard input, both output streams
// and the exit status, one table per area.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/lost_output.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::literals;

// Like test_support::cli_case, but the texts may hold NUL bytes.
struct pilk_case {
  std::string_view input;
  std::string_view out;
  std::string_view err = "";
  int status = 0;
};

test_support::program_result run_pilk(std::string_view input,
                                      const std::vector<std::string> &args = {}) {
  return test_support::run_program(PILK_PATH, args, input);
}

void expect_run(const pilk_case &c, const std::vector<std::string> &args = {}) {
  SCOPED_TRACE(std::string(c.input));
  test_support::program_result r = run_pilk(c.input, args);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

template <std::size_t N>
void expect_runs(const pilk_case (&cases)[N]) {
  for (const pilk_case &c : cases) expect_run(c);
}

constexpr std::string_view usage =
    "Usage: pilk [OPTION]\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n";

struct argument_case {
  std::vector<std::string> args;
  std::string_view out, err;
  int status;
};

TEST(pilk_command_line, options_and_usage_errors) {
  const argument_case cases[] = {
      {{"--version"}, "pilk 1.0\n", "", 0},
      {{"--version", "extra"}, "pilk 1.0\n", "", 0},  // only argv[1] counts
      {{"--help"}, usage, "", 0},
      {{"--help", "--version"}, usage, "", 0},
      {{"--"}, "2\n", "", 0},  // reads standard input
      {{}, "2\n", "", 0},
      {{"--", "x"}, "", usage, 1},
      {{"-x"}, "", usage, 1},
      {{"file"}, "", usage, 1},
      {{"--VERSION"}, "", usage, 1},  // exact and case-sensitive
      {{"-"}, "", usage, 1},
  };
  for (const argument_case &c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    test_support::program_result r = run_pilk("2p", c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(pilk_command_line, program_name_is_the_last_path_component) {
  test_support::program_result r = run_pilk("p");
  EXPECT_EQ(r.err, "pilk: stack empty\n");
}

TEST(pilk_command_line, quick_start_example) {
  expect_run(
      {"2 100^p 30k 2vp", "1267650600228229401496703205376\n1.414213562373095048801688724209\n"});
}

// From a pipe, each line runs as soon as it arrives, before the input ends;
// a number cut between two writes is read whole. A shell line shows it: it
// runs after the output so far is flushed (pilk's output to a pipe is
// otherwise held until it ends).
TEST(pilk_command_line, reads_a_pipe_as_it_comes) {
  test_support::live_program pilk = test_support::start_program(PILK_PATH, {});
  ASSERT_TRUE(send_text(pilk, "2 3+p\n!echo ran\n"));
  EXPECT_EQ(read_until(pilk, "ran\n"), "5\nran\n");
  ASSERT_TRUE(send_text(pilk, "sa 4 la*p\n!echo ran\n"));
  EXPECT_EQ(read_until(pilk, "ran\n"), "20\nran\n");
  ASSERT_TRUE(send_text(pilk, "1"));
  ASSERT_TRUE(send_text(pilk, "2 la*p\n!echo ran\n"));
  EXPECT_EQ(read_until(pilk, "ran\n"), "60\nran\n");
  std::string rest;
  EXPECT_EQ(test_support::finish_program(&pilk, &rest), 0);
  EXPECT_EQ(rest, "");
}

const pilk_case arithmetic_cases[] = {
    {"2 3+p", "5\n"},
    {"12p", "12\n"},  // the p that ends the number is the next command
    {"1 2 3f", "3\n2\n1\n"},
    {"6 3/p 7 2/p 7 2%p _7 2%p", "2\n3\n1\n-1\n"},
    {"3 5-p _3 _5-p", "-2\n2\n"},
    {"1.5 2.25+p 1 0.001-p", "3.75\n.999\n"},
    {"1.50 1.5-Xp", "0\n"},  // an exact cancel is the constant zero
    {"3d*p", "9\n"},
    {"1.25 4*p 1.5 1.5*p 5k 1.5 1.5*p", "5.00\n2.2\n2.25\n"},
    {"5k 1 3/p 2 3/p", ".33333\n.66666\n"},  // truncated, never rounded
    {"1k 5.5 2%p 0k 5.5 2%p", ".1\n1.5\n"},
    {"1 0/f", "0\n1\n", "pilk: divide by zero\n"},  // both operands restored
    {"1 0.000%f", "0\n1\n", "pilk: remainder by zero\n"},
    {"5-f", "5\n", "pilk: stack empty\n"},
    {"3 [x]+f", "x\n3\n", "pilk: non-numeric value\n"},
    {"[x] 3*f", "3\nx\n", "pilk: non-numeric value\n"},
    {"2 10^p _2 3^p 3 0^p 0 0^p", "1024\n-8\n1\n1\n"},
    {"2 _2^p 2k 2 _2^p", "0\n.25\n"},
    {"1.5 2^p 1.5 3^p 1.5 4^p", "2.2\n3.3\n4.8\n"},
    {"0 _1^p", "0\n"},  // zero to a negative power: 0 and no message
    {"2 2.7^p", "4\n", "Runtime warning: non-zero scale in exponent\n"},
    {"2 12345678901^p", "1\n", "Runtime error: exponent too large in raise\n"},
    {"2 100^p", "1267650600228229401496703205376\n"},
    {"5k 2v p v p", "1.41421\n1.18920\n"},
    {"16v p .25v p 4k .5v p", "4\n.50\n.7071\n"},
    {"_4v f", "", "pilk: square root of negative number\n"},  // the operand is gone
    {"[x]v f", "", "pilk: square root of nonnumeric attempted\n"},
    {"v", "", "pilk: stack empty\n"},
};

TEST(pilk_arithmetic, operations_and_their_failures) {
  expect_runs(arithmetic_cases);
}

const pilk_case number_syntax_cases[] = {
    {"_ 5p", "-5\n"},  // blanks may follow the minus
    {"_\n5p", "-5\n"},
    {"_p .p", "0\n0\n"},  // a lone sign or point reads as 0
    {"_0.00Xp 0.00Xp", "0\n2\n"},
    {"1.p 1.Xp", "1\n0\n"},
    {"Ap 1Fp .Fp", "10\n25\n1.5\n"},  // A to F are 10 to 15 in any base
    {"1.2.3f", ".3\n1.2\n"},          // a second point ends the number
    {"16i FFp .8p A.Fp", "255\n.5\n10.9\n"},
    {"16i .1d p Xp", "0\n1\n"},  // a sixteenth cut to one digit
    {"2i 1.1p 101p", "1.5\n5\n"},
    {"8i 777p _17p", "511\n-15\n"},
    {"3i 12.2p", "5.6\n"},    // 5 + 2/3 at one digit
    {"16i 10i Ip", "16\n"},   // 10 is read in base 16
    {"2i Ai Ip", "10\n"},     // A is 10 whatever the base
    {"16i [FFp]x", "255\n"},  // in strings too
    {"[12p]x [1 2+]x p [5]x p [_3]x p", "12\n3\n5\n-3\n"},
    {"[5\0]xp"sv, "5\n", "pilk: 0 unimplemented\n"},  // NUL ends the number, then runs
    {"0000012p 000.500p", "12\n.500\n"},
};

TEST(pilk_numbers, syntax_in_several_bases) {
  expect_runs(number_syntax_cases);
}

const pilk_case output_cases[] = {
    {"2o 10p 0p", "1010\n0\n"},
    {"16o 255.5p _255p 10p 16p 5.00p", "FF.8\n-FF\nA\n10\n5.00\n"},
    {"2o .75p 0.5p", ".1100000\n.1000\n"},
    {"17o 20p 16p", " 01 03\n 16\n"},
    {"1000o 5p 1000000p", " 005\n 001 000 000\n"},
    {"100o 1234.5p", " 12 34.50\n"},
    {"10o _.5p 12.340p 100p", "-.5\n12.340\n100\n"},
    {"16o 16i Ip Op", "10\n10\n"},  // settings pushed, printed in the output base
    {"1000o Op", " 001 000\n"},
    {"5P 6P [ab]P", "56ab"},
    {"[a]p [b]P f", "a\nba\n"},
};

TEST(pilk_output, bases_and_groups) {
  expect_runs(output_cases);
}

// The number printer breaks its lines after 69 characters with a backslash;
// strings printed by other means neither count nor reset the column.
TEST(pilk_output, long_lines_wrap_after_69_characters) {
  std::string digits150;
  for (int i = 0; i < 15; ++i) digits150 += "1234567890";
  std::string wrapped = digits150.substr(0, 69) + "\\\n" + digits150.substr(69, 69) + "\\\n" +
                        digits150.substr(138) + "\n";
  expect_run({digits150 + "p", wrapped});

  std::string d69 = digits150.substr(0, 69);
  expect_run({d69 + "p" + d69 + "0p", d69 + "\n" + d69 + "\\\n0\n"});
  std::string minus = "-";
  expect_run({"_" + d69 + "p", minus + d69.substr(0, 68) + "\\\n" + d69.substr(68) + "\n"});

  std::string d60 = digits150.substr(0, 60), d20 = digits150.substr(60, 20);
  expect_run(
      {d60 + "P [ab]P " + d20 + "P", d60 + "ab" + d20.substr(0, 9) + "\\\n" + d20.substr(9)});

  std::string power(101, '0');  // 2^100 in base 2
  power[0] = '1';
  expect_run({"2o 2 100^p", power.substr(0, 69) + "\\\n" + power.substr(69) + "\n"});

  std::string groups;  // 10^30 - 1 in base 1000: ten groups of four characters
  for (int i = 0; i < 10; ++i) groups += " 999";
  expect_run({"1000o " + std::string(30, '9') + "dpdPP",
              groups + "\n" + groups + groups.substr(0, 29) + "\\\n" + groups.substr(29)});
}

const pilk_case stack_and_register_cases[] = {
    {"1 2 c z p", "0\n"},
    {"z p c 1 2 z p", "0\n2\n"},
    {"d p P", "", "pilk: stack empty\npilk: stack empty\npilk: stack empty\n"},
    {"[xyz]Zp []Zp 0Zp .5Zp 1.50Zp 100Zp", "3\n0\n1\n2\n3\n3\n"},
    {"1.25Xp [ab]Xp", "2\n0\n"},
    {"5 sa la la +p", "10\n"},
    {"1 Sa 2 Sa La La + p La", "3\n", "pilk: stack register 'a' (0141) is empty\n"},
    {"1 sa 2 sa la p", "2\n"},
    {"1 Sa 2 sa La La f", "2\n", "pilk: stack register 'a' (0141) is empty\n"},
    {"lb", "", "pilk: register 'b' (0142) is empty\n"},
    {"l ", "", "pilk: register 040 is empty\n"},
    {"5s\nl\np", "5\n"},  // a newline names a register
    {"5s l  p", "5\n"},   // and so does a blank
    {"5s\0l\0p 6s\xffl\xffp"sv, "5\n6\n"},
    {"sa Sa", "", "pilk: stack empty\npilk: stack empty\n"},
    {"1s", "", "pilk: unexpected EOF\n"},  // and the program ends
    {"1 2 3l", "", "pilk: unexpected EOF\n"},
    {"[1s]x f", "1\n", "pilk: unexpected EOS\n"},  // nothing popped; the string stops
    {"[1 2<]x f 9p", "2\n1\n9\n", "pilk: unexpected EOS\n"},
};

TEST(pilk_stack, registers_and_queries) {
  expect_runs(stack_and_register_cases);
}

// Inside a string, "l r +", "l r -" and "d s r", and a number read before
// and then "+", "-", "<", "=" or ">", run as one when both commands
// succeed; each must do what its two commands do. Numbers are kept from a
// string's first run, so the cases with one run their string twice or more.
const pilk_case command_pair_cases[] = {
    {"0si [li1+dsi li3>a]sa lax lip", "3\n"},
    {"9si [li2-dsi li3<a]sa lax lip", "3\n"},
    {"0si [li1+dsi li2=b]sa [[two]P]sb lax lax lax lip", "two3\n"},
    {"0si [li1+dsi li3>ali p]sa lax f", "3\n3\n3\n3\n3\n3\n3\n2\n1\n"},  // the string runs from inside another
    {"[1+]sa lax lax p", "2\n", "pilk: stack empty\n"},
    {"[[s] 1+]sa lax lax f", "1\ns\n1\ns\n", "pilk: non-numeric value\npilk: non-numeric value\n"},
    {"[[s] 1>b]sa lax lax f", "1\ns\n1\ns\n", "pilk: non-numeric value\npilk: non-numeric value\n"},
    {"[1 2>]sa lax lax f", "2\n1\n2\n1\n", "pilk: unexpected EOS\npilk: unexpected EOS\n"},
    {"[5sa 3 la+ p 3 la- p]x", "8\n-2\n"},
    {"[7sa 2 3+ la+ p la p]x", "12\n7\n"},
    {"[2 3+ dsb lb+ p lb p]x", "10\n5\n"},  // b shares the top's record
    {"[5dsa p la p [t]dsb lbP P]x", "5\n5\ntt"},
    {"[la+]x f", "", "pilk: register 'a' (0141) is empty\npilk: stack empty\n"},
    {"[3sa la+]x f", "3\n", "pilk: stack empty\n"},
    {"[3sa [x] la+]x f", "3\nx\n", "pilk: non-numeric value\n"},
    {"[[y]sa 3 la-]x f", "y\n3\n", "pilk: non-numeric value\n"},
    {"[dsa]x la", "", "pilk: stack empty\npilk: stack empty\npilk: register 'a' (0141) is empty\n"},
    {"[1 la]x f", "1\n", "pilk: register 'a' (0141) is empty\n"},  // cut off at the end
    {"[1 ds]x f", "1\n1\n", "pilk: unexpected EOS\n"},
    // 20000 values left on the stack, past its and the records' first memory
    {"0si [li1+dsi li20000>m]sm lmx zp [+z1<a]sa lax p", "20000\n200030000\n"},
    // numbers and strings by the ten thousand, on the main stack and on a
    // register's, past the stacks' growth from small to large steps
    {"0si [li1+dsi [x]li20000>m]sm lmx zp P p [s. z1<a]sa lax p", "40000\n40000x\n1\n"},
    {"0si [li1+si li Sr li40000>m]sm lmx zp 0 [Lr+ li1-si li0<a]sa lax p Lr", "0\n800020000\n",
     "pilk: stack register 'r' (0162) is empty\n"},
};

TEST(pilk_stack, command_pairs_act_as_their_commands) {
  expect_runs(command_pair_cases);
}

// Inside a string, "l r", a kept number and then "+", "-", "<", "=" or ">"
// run as one when r holds a number: the number is kept from the string's
// first run, so each string runs twice or more.
const pilk_case load_and_number_cases[] = {
    {"5si [li2-p]sa lax lax", "3\n3\n"},
    {"5si [li7-p]sa lax lax lax", "-2\n-2\n-2\n"},
    {"1.5si 2k [li1.25+p]sa lax lax", "2.75\n2.75\n"},
    {"_3si [li_2-p li_4<a]sb [[lt]p]sa lbx lbx", "-1\nlt\n-1\nlt\n"},
    {"0si [li1+dsi li3>m]sm lmx f", "3\n2\n1\n"},
    {"3si [li2<a]sb [[yes]p]sa lbx lbx 1si lbx", "yes\nyes\n"},  // the register is the lower one
    {"3si [li4>a]sb [[yes]p]sa lbx lbx 5si lbx", "yes\nyes\n"},
    {"3si [li3=a]sb [[yes]p]sa lbx lbx", "yes\nyes\n"},
    {"10si [li10+p 16i]sa lax lax Ai lax", "20\n26\n20\n",  // read again in the new base
     "pilk: input base must be a number between 2 and 16 (inclusive)\n"},
    {"[li1+p]sa lax lax f", "1\n2\n2\n",
     "pilk: register 'i' (0151) is empty\npilk: stack empty\npilk: register 'i' (0151) is empty\n"},
    {"[x]si [li1+p]sa lax lax f", "1\n1\n1\nx\n1\nx\n",
     "pilk: non-numeric value\npilk: non-numeric value\n"},
    {"3si [li3=a]sb 4sa lbx lbx", "",
     "pilk: eval called with non-string argument\npilk: eval called with non-string argument\n"},
    {"3si [li3=]sb lbx lbx f", "3\n3\n3\n3\n", "pilk: unexpected EOS\npilk: unexpected EOS\n"},
    // A string that runs itself again from its last comparison stands for
    // one level more each time: Q counts them.
    {"0si [li1+dsi li3=q li5>m]sm [3Q]sq lmx f 9p", "3\n2\n1\n9\n"},
    {"0si [li1+dsi li3=q li5>m]sm [4Q]sq lmx f 9p", "3\n2\n1\n9\n",
     "pilk: Q command argument exceeded string execution depth\n"},
    {"0si [li1+dsi li3>n]sm [li1+dsi li3>n]sn lmx f", "3\n2\n1\n"},  // the same text in another string
    {"0si [li1+dsi li3>m]sm [lmx 7p]x f", "7\n7\n3\n2\n1\n"},  // inside another string
    {"[1-d3=q d0<a]sa [3Q]sq 6 lax f 9p", "3\n9\n"},  // a number and its comparison
};

TEST(pilk_stack, a_load_and_a_number_act_as_their_commands) {
  expect_runs(load_and_number_cases);
}

// Inside a string, "l a l b OP s c" (blanks between the commands) runs as
// one when both registers hold numbers and OP cannot fail: the result goes
// to c, whose record it may reuse. Each must do what its commands do.
const pilk_case register_operation_cases[] = {
    {"2sa 3sb [la lb*sa]x lap", "6\n"},  // the result replaces an operand
    {"3sa [la la*sa]x lap", "9\n"},
    {"2sa 3sb [la lb*sb]x lbp lap", "6\n2\n"},
    {"5sa la sc 4sb [la lb+sc]x lcp lap", "9\n5\n"},  // c shares a's record
    {"2sa 3sb 1sc lc [la lb*sc]x p lcp", "1\n6\n"},   // and c's is on the stack
    {"[s]sc 2sa 3sb [la lb-sc]x lcp", "-1\n"},        // a string in c
    {"1Sc 2Sc 3sa 4sb [la lb*sc]x lcp Lcp Lcp", "12\n12\n1\n"},
    {"_7sa 2sb [la lb%sc la lb/sd]x lcp ldp", "-1\n-3\n"},
    {"1.5sa 2.25sb 1k [la lb*sc]x lcp", "3.37\n"},
    {"2sa 3sb [la\tlb\n* sc]x lcp", "6\n"},
    {"2s 3sl [l l ll*s ]x l p", "6\n"},  // names are the bytes after the commands
    {"10sa 3sb 0si [la lb/sc lcp li1+si K1+k li3>m]sm lmx", "3\n3.3\n3.33\n"},  // scale set in the loop
    {"4k 2sa 3sb [la lb/sc]x lcp", ".6666\n"},
    {"2sa 0sb [la lb/sc]x f lcp", "2\n0\n", "pilk: divide by zero\n"},  // b stays, then goes to c
    {"7sa 0sb [la lb%sc]x f lcp", "7\n0\n", "pilk: remainder by zero\n"},
    {"7sa 2sb 5k [la lb^sc]x lcp", "49\n"},
    {"[la lb*sc]x f", "",
     "pilk: register 'a' (0141) is empty\npilk: register 'b' (0142) is empty\n"
     "pilk: stack empty\npilk: stack empty\n"},
    {"[x]sa 2sb [la lb*sc]x f", "x\n", "pilk: non-numeric value\n"},
    {"2sa [y]sb [la lb*sc]x f", "2\n", "pilk: non-numeric value\n"},
    {"2sa 3sb [la lb*s]x f", "6\n", "pilk: unexpected EOS\n"},
    {"2sa 3sb [la lb*]x f", "6\n"},
};

TEST(pilk_stack, register_operations_act_as_their_commands) {
  expect_runs(register_operation_cases);
}

const pilk_case conditional_cases[] = {
    {"[7p]sa 1 2>a 1 2<a 2 2=a", "7\n7\n"},
    {"[7p]sa 2 1<a 3 3>a 3 3<a z p", "7\n1\n"},
    {"=a", "", "pilk: stack empty\n"},
    {"1=a f", "1\n", "pilk: stack empty\n"},  // nothing popped
    {"1 [x]<a f", "x\n1\n", "pilk: non-numeric value\n"},
    {"3 2<a z p", "0\n", "pilk: register 'a' (0141) is empty\n"},  // both are gone
    {"[3]sa 1 1=a p", "3\n"},
    {"3sa 1 1=a", "", "pilk: eval called with non-string argument\n"},
    {"1 1=", "", "pilk: unexpected EOF\n"},
    // A Q that passes the top level leaves the register name used up.
    {"[1Q]sp 5 1 1=p f", "5\n", "pilk: Q command argument exceeded string execution depth\n"},
};

TEST(pilk_conditionals, compare_and_run_a_register) {
  expect_runs(conditional_cases);
}

const pilk_case string_cases[] = {
    {"[a[b]c]P", "a[b]c"},
    {"[]p []x [x\\]P", "\nx\\"},
    {"[a\0b]dPZp"sv, "a3\n"},  // P stops at the NUL, Z counts it
    {"5x p c x", "5\n", "pilk: stack empty\n"},
    {"[1 2+p]x", "3\n"},
    {"[[nested]P]x", "nested"},
    {"[0sa 5p]sa lax la p", "5\n0\n"},  // a running string outlives its register
    {"[0sa 5p]sa 1 1=a c la p", "5\n0\n"},
    {"[[ab]x", ""},       // an unclosed string runs to the end of the input
    {"?[ab\nf", "ab\n"},  // inside a running string "[" runs to its end
    {"?[\nf", "\n"},
    {"[2p # 3p\n4p]x # 5p\n6p #", "2\n4\n6\n"},
    {"# only a comment", ""},
};

TEST(pilk_strings, reading_and_running) {
  expect_runs(string_cases);
  std::string long_string = "[" + std::string(5000, 'y') + "]Zp";
  expect_run({long_string, "5000\n"});
}

const pilk_case line_cases[] = {
    {"?1 2+p\n3p\n", "3\n3\n"},   // ? runs the rest of its own line
    {"?\n\n5p\n6p\n", "5\n6\n"},  // or the next line that is not empty
    {"[?]x\n7p\n8p\n", "7\n8\n"},
    {"?q\n7p\n", ""},
    {"? 1Q\n7p\n", "7\n", "pilk: Q command argument exceeded string execution depth\n"},
    {"?1Q\n7p\n", "7\n", "pilk: Q command argument exceeded string execution depth\n"},  // 1 is not read again
    {"?", ""},
};

TEST(pilk_strings, question_mark_reads_a_line) {
  expect_runs(line_cases);
}

const pilk_case shell_cases[] = {
    {"1p!echo hi\n2p", "1\nhi\n2\n"},  // output so far comes first
    {"[!echo a\n3p]x [!echo b]x 4p", "a\n3\nb\n4\n"},
    {"!", ""},
};

TEST(pilk_strings, shell_lines_run_after_pending_output) {
  expect_runs(shell_cases);
}

const pilk_case quit_cases[] = {
    {"q7p", ""},
    {"[q]x 7p", ""},
    {"[[q]x]x 7p", ""},
    {"[[[q]x 4p]x 5p]x 6p", "6\n"},
    {"[[[q]x]x 5p]x 6p", "6\n"},        // the inner x is a tail call
    {"[[[[q]x]x]x 5p]x 6p", "5\n6\n"},  // three levels in one frame, q stops them
    {"[[[[q]x 3p]x]x 5p]x 6p", "5\n6\n"},
    {"[[1Q]x 5p]x 6p", "6\n"},
    {"[[[2Q]x 3p]x 4p]x 5p", "5\n"},
    {"[[[2Q]x]x]x 5p", "5\n"},
    {"0Q [xyz]Q _1Q Q", "",
     "pilk: Q command requires a positive number\npilk: Q command requires a positive number\n"
     "pilk: Q command requires a positive number\npilk: stack empty\n"},
    {"[1Q]x 7p", "7\n", "pilk: Q command argument exceeded string execution depth\n"},
    {"3Q 7p", "7\n", "pilk: Q command argument exceeded string execution depth\n"},
    {"[[[3Q]x 3p]x 4p]x 5p", "5\n", "pilk: Q command argument exceeded string execution depth\n"},
    {"[[[3Q]x]x]x 5p", "5\n", "pilk: Q command argument exceeded string execution depth\n"},
    {"[[4Q]x]x 5p", "5\n", "pilk: Q command argument exceeded string execution depth\n"},
    // b runs itself in tail position a thousand times, then d quits from
    // inside the innermost b: the reused frame still counts 1000 levels.
    {"[lc1+dsc1000=d lc1000>b]sb [1000Q]sd 0sc [lbx 7p]x 8p", "7\n8\n"},
    {"[lc1+dsc1000=d lc1000>b]sb [1001Q]sd 0sc [lbx 7p]x 8p", "8\n"},
    {"[lc1+dsc1000=d lc1000>b]sb [1002Q]sd 0sc [lbx 7p]x 8p", "8\n",
     "pilk: Q command argument exceeded string execution depth\n"},
    {"[lc1+dsc1000=d lc1000>b]sb [1000q]sd 0sc [lbx 7p]x 8p", "7\n8\n"},  // q stops 3
};

TEST(pilk_macros, q_and_Q_unwind_by_levels) {
  expect_runs(quit_cases);
}

const pilk_case settings_cases[] = {
    {"17i Ip", "10\n", "pilk: input base must be a number between 2 and 16 (inclusive)\n"},
    {"1i [x]i zp", "0\n",
     "pilk: input base must be a number between 2 and 16 (inclusive)\n"
     "pilk: input base must be a number between 2 and 16 (inclusive)\n"},
    {"1o [x]o Op", "10\n",
     "pilk: output base must be a number greater than 1\n"
     "pilk: output base must be a number greater than 1\n"},
    {"_1k [x]k Kp", "0\n",
     "pilk: scale must be a nonnegative number\npilk: scale must be a nonnegative number\n"},
    {"2.7k Kp 99999999999o Op 2.9i Ip", "2\n10\n2\n",
     "pilk: output base must be a number greater than 1\n"},  // too large reads as 0
    {"i k o", "", "pilk: stack empty\npilk: stack empty\npilk: stack empty\n"},
    {"16i Ip 5k Kp 20o Op", "16\n5\n 01 00\n"},
};

TEST(pilk_settings, checks_and_queries) {
  expect_runs(settings_cases);
}

const pilk_case array_cases[] = {
    {"1 0:a 2 5:a 5;a p 3;a p", "2\n0\n"},
    {"7 2000000000:z 2000000000;z p", "7\n"},
    {"[xyz] 3:a 3;a P 3;a P", "xyzxyz"},  // a fetch leaves the element
    {"1 0:a 2 0:a 0;a p", "2\n"},
    {"1 0:a 5 Sa La 0;a p", "1\n"},  // register stacks leave arrays alone
    {"9 1.9:a 1;a p 9 _.5:b 0;b p", "9\n9\n"},
    {"9 99999999999:a 0;a p", "9\n"},  // too large for 32 bits: index 0
    {"5 _1:a z p", "0\n", "pilk: array index must be a nonnegative integer\n"},
    {"5 [x]:a _1;a [x];a z p", "0\n",
     "pilk: array index must be a nonnegative integer\n"
     "pilk: array index must be a nonnegative integer\n"
     "pilk: array index must be a nonnegative integer\n"},
    {"1:a z p c ;a", "0\n", "pilk: stack empty\npilk: stack empty\n"},
    {"3 4 1:a 1;a f", "4\n3\n"},
    {"4 0:\n 0;\np 0;a p", "4\n0\n"},  // any byte names an array
    {"1 0:", "", "pilk: unexpected EOF\n"},
};

TEST(pilk_arrays, store_and_fetch) {
  expect_runs(array_cases);
}

TEST(pilk_arrays, many_stores_and_fetches_at_scattered_indexes) {
  // b stores i at index 7919 i mod 2^31 for i below 200000; c fetches every
  // one back and z counts those that match.
  expect_run(
      {"[li d7919*2147483648%:a li1+dsi 200000>b]sb "
       "[li d7919*2147483648%;a - 0=z li1+dsi 200000>c]sc [ln1+sn]sz "
       "0si 0sn lbx 0si lcx lnp",
       "200000\n"});
}

const pilk_case unimplemented_cases[] = {
    {"G", "", "pilk: 'G' (0107) unimplemented\n"},
    {"a", "", "pilk: 'a' (0141) unimplemented\n"},
    {"]", "", "pilk: ']' (0135) unimplemented\n"},
    {"\r\v", "", "pilk: 015 unimplemented\npilk: 013 unimplemented\n"},
    {"\0"sv, "", "pilk: 0 unimplemented\n"},
    {"\x80\xff", "", "pilk: 0200 unimplemented\npilk: 0377 unimplemented\n"},
};

// Every byte that is not a command, in one run: one message each, in order.
TEST(pilk_diagnostics, unimplemented_bytes) {
  expect_runs(unimplemented_cases);
  std::string input, expected;
  auto add = [&](int b) {
    input += static_cast<char>(b);
    char line[64];
    if (b > ' ' && b < 127) {
      std::snprintf(line, sizeof line, "pilk: '%c' (%#o) unimplemented\n", b, b);
    } else {
      std::snprintf(line, sizeof line, "pilk: %#o unimplemented\n", b);
    }
    expected += line;
  };
  for (int b = 0; b <= 8; ++b) add(b);
  for (int b = 11; b <= 31; ++b) add(b);
  for (char c : "\"$&'(),@GHJMNRTUVWY\\]`abeghjmnrtuwy{|}~"sv) add(static_cast<unsigned char>(c));
  for (int b = 127; b <= 255; ++b) add(b);
  test_support::program_result r = run_pilk(input);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(r.status, 0);
}

// The recursion that is not a tail call keeps one frame per level on the
// heap: a million of them complete.
TEST(pilk_macros, recursion_a_million_levels_deep) {
  expect_run({"[1-d0<a1+]sa 1000000 lax p", "1000000\n"});
}

#ifndef SANITIZED_BUILD
// Runs pilk with its address space limited to kilobytes (sanitizers need far
// more, so these tests run only in plain builds).
test_support::program_result run_limited(std::string_view input, int kilobytes) {
  std::string limit = "ulimit -v ";
  limit += std::to_string(kilobytes);  // not "..." + to_string(): a false -Wrestrict on i386
  return test_support::run_program("/bin/sh", {"-c", limit + " && exec \"$0\"", PILK_PATH}, input);
}

// Without frame reuse these loops would need hundreds of megabytes of frames.
const pilk_case tail_loop_cases[] = {
    {"[1-d0<a]sa 10000000 lax p", "0\n"},           // ten million turns of <a
    {"[1-d0=e lbx]sb [q]se 3000000 lbx p", "0\n"},  // x in tail position, left by q
};

TEST(pilk_macros, tail_loops_run_in_constant_memory) {
  if (test_support::programs_emulated) GTEST_SKIP() << "the emulator's buffers exceed the limit";
  for (const pilk_case &c : tail_loop_cases) {
    SCOPED_TRACE(std::string(c.input));
    test_support::program_result r = run_limited(c.input, 60000);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(pilk_macros, running_out_of_memory_ends_with_the_message) {
  if (test_support::programs_emulated) GTEST_SKIP() << "the emulator's buffers exceed the limit";
  test_support::program_result r = run_limited("[1-d0<a1+]sa 10000000 lax p", 60000);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pilk: out of memory\n");
  EXPECT_EQ(r.status, 1);
}
#endif

// Every way out flushes standard output; output that could not be written
// makes the run fail with a message, and no output at all is no failure.
TEST(pilk_command_line, lost_output_fails_on_every_way_out) {
  constexpr std::string_view lost = "pilk: cannot write standard output\n";
  const test_support::lost_output_case cases[] = {
      {{}, "1p", lost, 1},  // the end of input, with the output still buffered
      {{}, "1p q 2p", lost, 1},
      {{}, "[1p q]x 2p", lost, 1},  // q inside a string
      {{}, "2 100000^p", lost, 1},  // the buffer fills while printing
      {{}, "1 2+ q", "", 0},
      {{}, "1 2+", "", 0},
      {{"--version"}, "", lost, 1},
      {{"--help"}, "", lost, 1},
  };
  test_support::expect_lost_output_runs(PILK_PATH, cases);
}

}  // namespace

// vorn's command line, inputs, reports, fixed texts and the scanner's
// tokens, seen through whole runs.

#include <string>

#include "tests/support/scratch_file.h"
#include "tests/vorn/front/vorn_case.h"

namespace {

using namespace std::literals;
using vorn_test::expect_run;
using vorn_test::expect_runs;
using vorn_test::run_vorn;
using vorn_test::vorn_case;
using test_support::scratch_file;

const std::vector<std::string> compile = {"-c"};
// The text that -v prints, that -i prints before its welcome and that the warranty statement
// repeats after a blank line. The tests below build their expected output from it.
const std::string banner = "vorn 1.0\nCopyright (C) 2026 the pilk and vorn authors\n";

// Tokens are not printed anywhere, so each case reads them back from the code that -c writes. For
// "a+++b" the code is l4:i4: and then l5:+, which shows that "++" was taken first and belongs to
// a; split as "+ ++" it would have incremented b.
TEST(scanner, operators_and_numbers) {
  constexpr vorn_case cases[] = {
      {"a=-1\n", "@i1ns4:p@r\n@i\n"},  // "=" then "-"
      {"a-=1\n", "@il4:1-s4:p@r\n@i\n"},
      {"a==1\n", "@il4:1=W@r\n@i\n"},
      {"a+++b\n", "@il4:i4:l5:+W@r\n@i\n"},  // ++ then +
      {"a=--b\n", "@id5:l5:s4:p@r\n@i\n"},
      {"1\\\n2\n", "@iK12:W@r\n@i\n"},     // a line continuation inside a number
      {"x = \\\n1\n", "@i1s4:p@r\n@i\n"},  // and between tokens
      {"007; 000; 0.50; 5.; 1.; .5\n", "@iK7:W0WK.50:WK5:W1WK.5:W@r\n@i\n"},
      {"ACE; 1.2\n", "@iKACE:WK1.2:W@r\n@i\n"},
      {"0\\\n\n", "@iK:W@r\n@i\n"},  // zeros and a continuation: the empty constant
      {"ifx; whilex\n", "@il4:Wl5:W@r\n@i\n"},  // longest match: names
      {"1 /* a\n */ ; 2\n", "@i1WK2:W@r\n@i\n"},   // a comment joins the lines
      {"/* * ** */ 1 /***/\n", "@i1W@r\n@i\n"},
      {"\"a\nb\"\n", "@iw\"a\nb\"@r\n@i\n"},
      {"1\n/* open", "@i1W@r\n@i\n", "EOF encountered in a comment.\n"},
      {"1..\n", "@i1Wl3:W@i\n", "(standard_in) 1: parse error\n"},  // the number 1, then last
      {"1.2.3\n", "@iK1.2:WK.3:W@i\n", "(standard_in) 1: parse error\n"},
      {"Ab\n", "@iKA:Wl4:W@i\n", "(standard_in) 1: parse error\n"},
  };
  expect_runs(compile, cases);
}

// An illegal character is reported and dropped, and scanning goes on after it, so "1 # 2" reaches
// the parser as "1 2" and gives a parse error as well. The report also keeps the item from
// running: its code stays, but "@r" is missing.
TEST(scanner, illegal_characters) {
  // The inputs that hold a NUL need the sv suffix, which keeps the full length of the literal.
  // Converted from a plain character pointer, they would end at the NUL and the character under
  // test would be lost.
  constexpr vorn_case cases[] = {
      {"$\n", "@i\n", "(standard_in) 1: illegal character: $\n"},
      {"1 # 2\n", "@i1WK2:W@i\n", "(standard_in) 1: illegal character: #\n(standard_in) 1: parse error\n"},
      {"X\n", "@i\n", "(standard_in) 1: illegal character: X\n"},
      {"_x\n", "@il4:W@i\n", "(standard_in) 1: illegal character: _\n"},
      {"1\r\n", "@i1W@i\n", "(standard_in) 1: illegal character: ^M\n"},
      {"\x01\n", "@i\n", "(standard_in) 1: illegal character: ^A\n"},
      {"\0\n"sv, "@i\n", "(standard_in) 1: illegal character: ^@\n"},
      {"\x7f\x80\xff\n", "@i\n",
       "(standard_in) 1: illegal character: \\127\n(standard_in) 1: illegal character: \\128\n"
       "(standard_in) 1: illegal character: \\255\n"},
      {"\\ 1\n", "@i1W@i\n", "(standard_in) 1: illegal character: \\\n"},  // the blank is skipped
      {"a & b\n", "@il4:Wl5:W@i\n", "(standard_in) 1: illegal character: &\n(standard_in) 1: parse error\n"},
      {"\"abc\n", "@il4:W@i\n", "(standard_in) 1: illegal character: \"\n"},  // no closing quote
      {"\"a\0b\"\n"sv, "@iw\"a@i\n", "(standard_in) 1: NUL character in string.\n"},
      {"1\\\n2\n$\n", "@iK12:W@r\n@i\n", "(standard_in) 3: illegal character: $\n"},  // lines counted
      {"\"a\nb\"\n$\n", "@iw\"a\nb\"@r\n@i\n", "(standard_in) 3: illegal character: $\n"},
      {"/*\n\n*/ $\n", "@i\n", "(standard_in) 3: illegal character: $\n"},
  };
  expect_runs(compile, cases);
}

// Each construct outside the POSIX language, silent by default, as a
// warning under -w (the item runs) and as an error under -s (it does not).
struct nonstandard_case {
  std::string_view input;
  std::string_view code;     // the code between "@i" and "@r"
  std::string_view reports;  // the messages after the location prefix, one a line
  // It is 2 for a one-line input when the report comes only after the newline has been read and
  // counted, as for "x < 1", and 1 when the construct is reported earlier, as for "print 1".
  int line;                  // the line in the prefix
};

// Several reports in one case are joined by newlines with none after the last, because
// reports_with_prefix ends each line itself. The code must stay short enough that -c does not
// break the line, since the test puts "@r" right behind it.
constexpr nonstandard_case nonstandard_cases[] = {
    {"x < 1\n", "l4:1<W", "comparison in expression", 2},  // reported at the newline
    {"for (i = 0; i < 1; i++) continue\n", "0s4:pN2:l4:1<B3:J1:N4:l4:i4:pJ2:N3:J4:J4:N1:", "Continue statement", 1},
    {"for (;;) break\n", "N2:1B3:J1:N4:J2:N3:J1:J4:N1:",
     "Missing expression in for statement\nMissing expression in for statement\n"
     "Missing expression in for statement", 1},
    {"for (i < 1; 1; i < 2) i\n", "l4:1<pN2:1B3:J1:N4:l4:K2:<pJ2:N3:l4:WJ4:N1:",
     "Comparison in first for expression\nComparison in third for expression", 1},
    {"if (x) 1 else 2\n", "l4:Z1:1WJ2:N1:K2:WN2:", "else clause in if statement", 1},
    {"print 1\n", "1P", "print statement", 1},
    {"return (1 < 2)\n", "1K2:<R", "comparison in return expresion", 1},
    {"x && 1\n", "l4:DZ1:p1DZ1:p1N1:W", "&& operator", 1},
    {"x || 1\n", "l4:B1:1B1:0J2:N1:1N2:W", "|| operator", 1},
    {"!x\n", "l4:!W", "! operator", 2},
    {"x = (1 < 2)\n", "1K2:<s4:p", "comparison in assignment", 2},
    {"f(1 < 2)\n", "1K2:<C1,0:W", "comparison in argument", 1},
    {"a[1 < 2]\n", "1K2:<L1:W", "comparison in subscript", 1},
    {"read()\n", "cIW", "read function", 1},
    {"last\n", "l3:W", "Last variable", 1},
    {"xy\n", "l4:W", "multiple letter name - xy", 2},
    {"define f(a[]) {\n}\n", "F1,-1.[0R]", "Array parameter", 2},
    {"define fn() {\n}\n", "F1,.[0R]", "multiple letter name - fn", 2},
};

// Turns the bare messages of a case into the exact error output, one located line for each. The
// three messages of "for (;;) break" become three lines, all with the same line number and prefix.
std::string reports_with_prefix(const nonstandard_case &c, const std::string &prefix) {
  std::string out, text(c.reports);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // For the last message end is npos, and substr cuts the oversized length down to what is left
    // of the text.
    out += "(standard_in) " + std::to_string(c.line) + ": " + prefix + text.substr(start, end - start) + "\n";
    // This check comes after the append, so that the last message, which has no newline behind it,
    // is still written.
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The code is the same in all five runs. What changes is whether "@r" follows it, and whether the
// reports are absent, marked as warnings or plain.
TEST(nonstandard, silent_warned_or_refused) {
  for (const nonstandard_case &c : nonstandard_cases) {
    SCOPED_TRACE(std::string(c.input));
    const std::string ran = "@i" + std::string(c.code) + "@r\n@i\n";
    const std::string refused = "@i" + std::string(c.code) + "@i\n";
    const std::string error = reports_with_prefix(c, ""), warning = reports_with_prefix(c, "(Warning) ");
    expect_run({"-c"}, {c.input, ran, "", 0});
    expect_run({"-c", "-w"}, {c.input, ran, warning, 0});
    expect_run({"-c", "-s"}, {c.input, refused, error, 0});
    expect_run({"-c", "-w", "-s"}, {c.input, refused, error, 0});  // -s governs
    // Option letters grouped behind one dash must act like the separate options in the run before.
    expect_run({"-cws"}, {c.input, refused, error, 0});
  }
}

// Only halt is run with -c, as its code can be compared. The other three act while they are
// parsed, so they run without -c and only their error output is checked; what limits and warranty
// print does not matter here.
TEST(nonstandard, keywords_that_are_not_reported) {
  expect_run({"-c", "-s"}, {"halt\n", "@ih@r\n@i\n"});
  for (const char *input : {"limits\n", "warranty\n", "quit\n"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(run_vorn({"-s"}, input).err, "");
  }
}

TEST(driver, options) {
  test_support::program_result r = run_vorn({"-v"}, "");
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(r.status, 0);
  // The report starts with the path the program was started by, so the expected text is built from
  // VORN_PATH.
  r = run_vorn({"-x", "-c"}, "1\n");  // reported and ignored; -c still counts
  EXPECT_EQ(r.err, std::string(VORN_PATH) + ": illegal option -- x\n");
  EXPECT_EQ(r.out, "@i1W@r\n@i\n");
  EXPECT_EQ(r.status, 0);
  r = run_vorn({"-vlc"}, "e(0)\n");  // -v goes on with the options: -l binds e
  EXPECT_EQ(r.out, banner + "@i0C1,0:W@r\n@i\n");
  EXPECT_EQ(r.status, 0);
  r = run_vorn({"-l"}, "scale\n");  // the library's first item sets scale
  EXPECT_EQ(r.out, "20\n");
  EXPECT_EQ(r.status, 0);
  r = run_vorn({"-ic"}, "1\n");
  EXPECT_EQ(r.out, "@i" + banner +  // the banner comes when the parser starts
                       "vorn is free software and comes with no warranty.\n"
                       "Type warranty for the details, quit to leave.\n"
                       "1W@r\n@i\n");
  EXPECT_EQ(r.status, 0);
}

TEST(driver, inputs_in_order_then_standard_input) {
  // This input ends inside a comment and without a newline. The assignment is finished only by the
  // newline in the second file, so the test fails if a change of input ends the comment or the
  // item.
  const scratch_file first("first", ".vorn", "x = 1 /* a comment that goes on");
  const scratch_file second("second", ".vorn", " in the next input */\nx + 1\n");
  const scratch_file bad("bad", ".vorn", "1\n2\n)\n");
  // x keeps its value from one input to the next: the second file prints 1 + 1 and standard input
  // prints 1 + 2.
  test_support::program_result r = run_vorn({first.path, second.path}, "x + 2\n");
  EXPECT_EQ(r.out, "2\n3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = run_vorn({"-c", bad.path}, ")\n");
  // The third "@i" opens the item that fails in the file, the fourth follows that recovery and
  // opens the one that fails on standard input, and the fifth follows the second recovery. Line
  // numbers start again at 1 with the new input.
  EXPECT_EQ(r.out, "@i1W@r\n@iK2:W@r\n@i@i@i\n");
  EXPECT_EQ(r.err, bad.path + " 3: parse error\n(standard_in) 1: parse error\n");
  EXPECT_EQ(r.status, 0);
  const scratch_file warned("warned", ".vorn", "1\nx < 1\n");
  r = run_vorn({"-w", warned.path}, "x < 2\n");  // a report in a file names the file
  // x was never set and counts as 0, so both comparisons print 1 after the 1 of the file's first
  // line. Under -s below, neither comparison runs and only that first 1 is left.
  EXPECT_EQ(r.out, "1\n1\n1\n");
  EXPECT_EQ(r.err, warned.path + " 3: (Warning) comparison in expression\n"
                   "(standard_in) 2: (Warning) comparison in expression\n");
  EXPECT_EQ(r.status, 0);
  r = run_vorn({"-s", warned.path}, "x < 2\n");
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(r.err, warned.path + " 3: comparison in expression\n(standard_in) 2: comparison in expression\n");
  EXPECT_EQ(r.status, 0);
}

TEST(driver, unavailable_file_ends_vorn) {
  const scratch_file good("good", ".vorn", "1\n");
  // Files are opened one after another, not checked in advance, so the first has already run when
  // the second turns out to be missing. The 2 on standard input is never reached.
  test_support::program_result r = run_vorn({good.path, "missing.vorn"}, "2\n");
  EXPECT_EQ(r.out, "1\n");  // what the first file printed stays
  EXPECT_EQ(r.err, "File missing.vorn is unavailable.\n");
  EXPECT_EQ(r.status, 1);
  r = run_vorn({good.path, "-c"}, "");  // after a file operand a dash is a file name
  EXPECT_EQ(r.err, "File -c is unavailable.\n");
  EXPECT_EQ(r.status, 1);
}

TEST(driver, fixed_texts) {
  const std::string limits =
      "VORN_BASE_MAX     = 2147483647\n"
      "VORN_DIM_MAX      = 65535\n"
      "VORN_SCALE_MAX    = 2147483647\n"
      "VORN_STRING_MAX   = 2147483647\n"
      "MAX Exponent    = 2147483647\n"
      "MAX code        = 16384\n"
      "multiply digits = 23860929\n"
      "Number of vars  = 32767\n";
  const std::string notice =
      "\n" + banner +
      "\n"
      "    You may use, copy, change and share this program freely, under\n"
      "    the 2-clause BSD licence: each copy keeps the copyright notice,\n"
      "    the licence and the disclaimer (the file LICENSE).\n"
      "\n"
      "    It is provided as it is, without any warranty: nothing is\n"
      "    promised about what it does or what it is good for.\n"
      "\n";
  // This holds std::string because some expected texts are put together at run time, such as
  // limits + "1\n", which a constexpr table could not do.
  struct text_case {
    std::string input, out;
  };
  const text_case cases[] = {
      {"limits\n", limits},
      {"warranty\n", notice},
      {"print 1; quit\n", ""},                  // quit ends vorn before the line runs
      {"1\nif (0) { quit }\n2\n", "1\n"},       // also where it would never run
      {"x = 1; limits; x\n", limits + "1\n"},  // limits prints while the line is read
  };
  for (const text_case &c : cases) expect_run({}, {c.input, c.out});
}

// The last name of each input is the one that goes over the limit. New variables are numbered from
// 4, after ibase, obase, scale and last, so v32764 would be number 32764 + 4 = 32768. Arrays and
// functions are numbered from 1, so a32766 and f32766 would be number 32767.
TEST(driver, name_limits_end_vorn) {
  std::string variables, arrays, functions;
  for (int i = 0; i <= 32766; ++i) {
    const std::string n = std::to_string(i);
    if (i <= 32764) variables.append("v").append(n).append("\n");
    arrays.append("a").append(n).append("[0]\n");
    functions.append("f").append(n).append("()\n");
  }
  struct limit_case {
    const std::string &input;
    std::string err;
  };
  const limit_case cases[] = {
      {variables, "(standard_in) 32766: Too many variables\n"},  // numbered at the next newline
      {arrays, "(standard_in) 32767: Too many array variables\n"},
      {functions, "(standard_in) 32767: Too many functions\n"},
  };
  for (const limit_case &c : cases) {
    // With -c nothing is executed, so the calls to functions that were never defined cause no
    // reports of their own.
    test_support::program_result r = run_vorn({"-c"}, c.input);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

// With the broken pipe signal ignored, a program that prints forever ends
// when its reader has gone.
TEST(output, closed_output_ends_vorn) {
  // The ignored signal is inherited by vorn, so writing to the closed pipe returns an error
  // instead of killing it, and vorn has to end by itself. Without the trap the signal would end
  // the loop and the test would show nothing.
  test_support::program_result r = test_support::run_program(
      "/bin/sh", {"-c", "trap '' PIPE; echo 'while (1) 1' | " VORN_PATH " | head -n 1"}, "");
  EXPECT_EQ(r.out, "1\n");
  // This is the real check: head prints its one line even if vorn then loops until the time limit.
  EXPECT_FALSE(r.timed_out);
}

TEST(output, program_lines_break_after_69_characters) {
  // 75 characters split into 69 and 6. The backslash comes on top of the 69, and no newline
  // follows the rest because a string statement adds none.
  const std::string input = "\"" + std::string(75, 'x') + "\"\n";
  const std::string out = std::string(69, 'x') + "\\\n" + std::string(6, 'x');
  expect_run({}, {input, out});
}

}  // namespace

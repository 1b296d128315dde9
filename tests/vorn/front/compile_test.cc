// vorn -c: source text in, intermediate code out, for every statement and
// expression form, the label scheme, definitions, line breaking and the
// recovery from syntax errors.

#include <string>

#include "tests/vorn/front/vorn_case.h"

namespace {

using namespace std::literals;
using vorn_test::expect_runs;
using vorn_test::vorn_case;

const std::vector<std::string> compile = {"-c"};

TEST(compile, simple_statements) {
  constexpr vorn_case cases[] = {
      {"x = 2 + 3; x\n", "@iK2:K3:+s4:pl4:W@r\n@i\n"},
      {"x = 5\n", "@iK5:s4:p@r\n@i\n"},           // an assignment is not printed
      {"(x = 5)\n", "@iK5:s4:W@r\n@i\n"},         // in parentheses it is
      {"\"hello\"\n", "@iw\"hello\"@r\n@i\n"},   // the quotes stay
      {"print 1, \"a\"\n", "@i1PO\"a\"@r\n@i\n"},  // no newline added
      {"print x, 2 + 3, \"b\\n\"\n", "@il4:PK2:K3:+PO\"b\\n\"@r\n@i\n"},
      {"halt\n", "@ih@r\n@i\n"},
      {"return\n", "@i0R@r\n@i\n"},
      {"return ()\n", "@i0R@r\n@i\n"},
      {"return (x)\n", "@il4:R@r\n@i\n"},
      {"{ 1; 2 }\n", "@i1WK2:W@r\n@i\n"},       // braces make no code
      {"{\n1\n}\n", "@i1W@r\n@i\n"},            // an item may span lines in braces
      {"\n", "@i\n"},                           // an empty item writes nothing
      {";;;\n", "@i\n"},
      {"\n\n1\n", "@i1W@r\n@i\n"},  // the pending @i serves the next item
  };
  expect_runs(compile, cases);
}

TEST(compile, expressions) {
  constexpr vorn_case cases[] = {
      {"a[i] += 2\n", "@il4:DL1:K2:+S1:p@r\n@i\n"},  // i is read before a is numbered
      {"x++\n", "@il4:i4:W@r\n@i\n"},
      {"x--\n", "@il4:d4:W@r\n@i\n"},
      {"++x\n", "@ii4:l4:W@r\n@i\n"},
      {"--x\n", "@id4:l4:W@r\n@i\n"},
      {"a[0]++\n", "@i0DL1:xA1:W@r\n@i\n"},
      {"a[0]--\n", "@i0DL1:xM1:W@r\n@i\n"},
      {"++a[1]\n", "@i1DA1:L1:W@r\n@i\n"},
      {"--a[1]\n", "@i1DM1:L1:W@r\n@i\n"},
      {"scale++; ++ibase; obase--; --last\n", "@il2:i2:Wi0:l0:Wl1:d1:Wd3:l3:W@r\n@i\n"},
      {"x += y; x -= y; x *= y; x /= y; x %= y; x ^= y\n",
       "@il4:l5:+s4:pl4:l5:-s4:pl4:l5:*s4:pl4:l5:/s4:pl4:l5:%s4:pl4:l5:\n^s4:p@r\n@i\n"},
      {"x = y = z\n", "@il6:s5:s4:p@r\n@i\n"},       // right to left
      {"a[1] = a[2] = 3\n", "@i1K2:K3:S1:S1:p@r\n@i\n"},
      {"x && y\n", "@il4:DZ1:pl5:DZ1:p1N1:W@r\n@i\n"},
      {"x || y\n", "@il4:B1:l5:B1:0J2:N1:1N2:W@r\n@i\n"},
      {"x || y && z\n", "@il4:B1:l5:DZ2:pl6:DZ2:p1N2:B1:0J3:N1:1N3:W@r\n@i\n"},  // && binds tighter
      {"x == y; x != y; x < y; x <= y; x > y; x >= y\n",
       "@il4:l5:=Wl4:l5:#Wl4:l5:<Wl4:l5:{Wl4:l5:>Wl4:l5:}W@r\n@i\n"},
      {"x - y * z / w % v\n", "@il4:l5:l6:*l7:/l8:%-W@r\n@i\n"},
      {"2^3^2\n", "@iK2:K3:K2:^^W@r\n@i\n"},  // ^ groups to the right
      {"-2^2\n", "@iK2:nK2:^W@r\n@i\n"},      // (-2)^2
      {"- -x\n", "@il4:nnW@r\n@i\n"},
      {"x < y < z\n", "@il4:l5:<l6:<W@r\n@i\n"},
      {"x = y < z\n", "@il5:s4:l6:<W@r\n@i\n"},        // (x = y) < z
      {"x = y + z\n", "@il5:l6:+s4:p@r\n@i\n"},        // x = (y + z)
      {"x = y && z\n", "@il5:s4:DZ1:pl6:DZ1:p1N1:W@r\n@i\n"},  // (x = y) && z
      {"!x < y\n", "@il4:l5:<!W@r\n@i\n"},             // !(x < y)
      {"!x && y\n", "@il4:!DZ1:pl5:DZ1:p1N1:W@r\n@i\n"},  // (!x) && y
      {"-x = 3\n", "@iK3:s4:np@r\n@i\n"},    // -(x = 3), whose flags are the assignment's
      {"2 * x = 3 + 4\n", "@iK2:K3:K4:+s4:*W@r\n@i\n"},  // 2 * (x = (3 + 4))
      {"0.5; 1.0; 0; 1; 10\n", "@iK.5:WK1.0:W0W1WK10:W@r\n@i\n"},
      {"scale(x); scale; scale = 10\n", "@il4:cSWl2:WK10:s2:p@r\n@i\n"},
      {"length(x); sqrt(2); read()\n", "@il4:cLWK2:cRWcIW@r\n@i\n"},
      {".; last; ibase; obase\n", "@il3:Wl3:Wl0:Wl1:W@r\n@i\n"},
      {"x; x[1]; x\n", "@il4:W1L1:Wl4:W@r\n@i\n"},  // x and x[] are two things
  };
  expect_runs(compile, cases);
}

TEST(compile, calls) {
  constexpr vorn_case cases[] = {
      {"f(x, y[])\n", "@il4:K1:C1,10:W@r\n@i\n"},  // kinds from the last argument
      {"f()\n", "@iC1:W@r\n@i\n"},
      {"f(a[1], b[], 2)\n", "@i1L1:K2:K2:C1,010:W@r\n@i\n"},
      {"f(g(x))\n", "@il4:C1,0:C2,0:W@r\n@i\n"},   // the inner call is numbered first
      {"f(x = 1, y++)\n", "@i1s4:l5:i5:C1,00:W@r\n@i\n"},
      {"f(a[x] + 1)\n", "@il4:L1:1+C1,0:W@r\n@i\n"},
      {"f(x) + f(y)\n", "@il4:C1,0:l5:C1,0:+W@r\n@i\n"},
  };
  expect_runs(compile, cases);
}

TEST(compile, loops_and_labels) {
  constexpr vorn_case cases[] = {
      {"for (i = 0; i < 3; i++) i\n", "@i0s4:pN2:l4:K3:<B3:J1:N4:l4:i4:pJ2:N3:l4:WJ4:N1:@r\n@i\n"},
      {"for (;;) break\n", "@iN2:1B3:J1:N4:J2:N3:J1:J4:N1:@r\n@i\n"},
      {"while (x) x = x - 1\n", "@iN1:l4:Z2:l4:1-s4:pJ1:N2:@r\n@i\n"},
      {"if (x) 1\n", "@il4:Z1:1WN1:@r\n@i\n"},
      {"if (x) 1 else 2\n", "@il4:Z1:1WJ2:N1:K2:WN2:@r\n@i\n"},
      {"if (x) 1 else if (y) 2 else 3\n", "@il4:Z1:1WJ2:N1:l5:Z3:K2:WJ4:N3:K3:WN4:N2:@r\n@i\n"},
      {"if (x) if (y) 1 else 2\n", "@il4:Z1:l5:Z2:1WJ3:N2:K2:WN3:N1:@r\n@i\n"},  // else to the inner if
      // break leaves the for, and after it the while again
      {"while (x) { for (;;) break; break }\n",
       "@iN1:l4:Z2:N4:1B5:J3:N6:J4:N5:J3:J6:N3:J2:J1:N2:@r\n@i\n"},
      // continue in a while inside a for goes to the for's step; past 60 columns
      {"for (i = 0; i < 2; i++) while (x) continue\n",
       "@i0s4:pN2:l4:K2:<B3:J1:N4:l4:i4:pJ2:N3:N5:l5:Z6:J4:J5:N6:J4:N1:\n@r\n@i\n"},
      {"for (i = 0; i < 2; i++) { if (i) continue; break }\n",
       "@i0s4:pN2:l4:K2:<B3:J1:N4:l4:i4:pJ2:N3:l4:Z5:J4:N5:J1:J4:N1:@r\n@i\n"},  // 60 columns: no break
      // labels start at 1 in every item
      {"while (1) break\nwhile (1) break\n", "@iN1:1Z2:J2:J1:N2:@r\n@iN1:1Z2:J2:J1:N2:@r\n@i\n"},
      {"while (x) {\nif (x) break\nx = x - 1\n}\n", "@iN1:l4:Z2:l4:Z3:J2:N3:l4:1-s4:pJ1:N2:@r\n@i\n"},
  };
  expect_runs(compile, cases);
}

TEST(compile, loop_errors) {
  constexpr vorn_case cases[] = {
      {"break\n", "@i\n", "(standard_in) 1: Break outside a for/while\n"},
      {"continue\n", "@i\n", "(standard_in) 1: Continue outside a for\n"},
      // the code stays without "@r"
      {"while (x) continue\n", "@iN1:l4:Z2:J1:N2:@i\n", "(standard_in) 1: Continue outside a for\n"},
      {"while (x) 1\nbreak\n", "@iN1:l4:Z2:1WJ1:N2:@r\n@i\n", "(standard_in) 2: Break outside a for/while\n"},
  };
  expect_runs(compile, cases);
}

TEST(compile, functions) {
  constexpr vorn_case cases[] = {
      {"define f() {\n}\n", "@iF1,.[0R]@r\n@i\n"},
      {"define f(x, y[], z) {\nauto a, b[]\nreturn (x)\n}\n", "@iF1,4,-1,5.6,-2[l4:R0R]@r\n@i\n"},
      {"define f(x) {\nauto a; return (x + a)\n}\n", "@iF1,4.5[l4:l5:+R0R]@r\n@i\n"},
      {"define f() {\nwhile (1) break\n}\nwhile (1) break\n",  // its own labels, then the item's
       "@iF1,.[N1:1Z2:J2:J1:N2:0R]@r\n@iN1:1Z2:J2:J1:N2:@r\n@i\n"},
      {"define f() {\nreturn\n}\nf()\n", "@iF1,.[0R0R]@r\n@iC1:W@r\n@i\n"},
      {"g(1)\ndefine f(a[]) {\nreturn (g(a[]))\n}\n",  // f is numbered after its parameters
       "@i1C1,0:W@r\n@iF2,-1.[K1:C1,1:R0R]@r\n@i\n"},
      {"define f() {\nquit\n}\n", "@iF1,.["},  // quit acts while parsing
      {"define f(a, a) {\n}\n", "@iF1,4,4.[0R]@i\n", "(standard_in) 2: duplicate parameter names\n"},
      {"define f(a, a, a) {\n}\n", "@iF1,4,4,4.[0R]@i\n",
       "(standard_in) 2: duplicate parameter names\n(standard_in) 2: duplicate parameter names\n"
       "(standard_in) 2: duplicate parameter names\n"},
      {"define f(a, a[]) {\n}\n", "@iF1,4,-1.[0R]@r\n@i\n"},  // a and a[] do not collide
      {"define f() {\nauto a, b, a\n}\n", "@iF1,.4,5,4[0R]@i\n",
       "(standard_in) 3: duplicate auto variable names\n"},
      {"define f(a) {\nauto a\n}\n", "@iF1,4.4[0R]@i\n",
       "(standard_in) 3: variable in both parameter and auto lists\n"},
      // "{" must end its line
      {"define f() { return }\n1\n", "@i0R@i1W@r\n@i\n", "(standard_in) 1: parse error\n"},
  };
  expect_runs(compile, cases);
}

TEST(compile, library_functions_under_l) {
  constexpr vorn_case cases[] = {
      {"e(1)\ndefine e(x) {\n}\ne(1)\nf()\n", "@i1C1,0:W@r\n@iF7,4.[0R]@r\n@i1C7,0:W@r\n@iC8:W@r\n@i\n"},
      {"s(x); c(x); a(x); l(x); j(n, x)\n", "@il4:C3,0:Wl4:C5,0:Wl4:C4,0:Wl4:C2,0:Wl5:l4:C6,00:W@r\n@i\n"},
  };
  expect_runs({"-l", "-c"}, cases);
}

TEST(compile, lines_break_after_60_columns) {
  const std::string digits(70, '7');
  std::string sum = "1";
  for (int i = 0; i < 40; ++i) sum += "+1";
  std::string first_line = "@i1", second_line;
  for (int i = 0; i < 29; ++i) first_line += "1+";
  for (int i = 0; i < 11; ++i) second_line += "1+";
  struct text_case {
    std::string input, out;
  };
  const text_case cases[] = {
      // the newline falls between the digits and their ":"
      {"x = " + digits + "\n", "@iK" + digits + "\n:s4:p@r\n@i\n"},
      {"\"" + digits + "\"\n", "@iw\"" + digits + "\"\n@r\n@i\n"},
      // one-character pieces: the first line ends at column 61
      {sum + "\n", first_line + "\n" + second_line + "W@r\n@i\n"},
  };
  for (const text_case &c : cases) vorn_test::expect_run(compile, {c.input, c.out});
}

TEST(recovery, syntax_errors_at_the_top_level) {
  constexpr vorn_case cases[] = {
      // error NEWLINE abandons the item
      {"x = \n1\n", "@i@i1W@r\n@i\n", "(standard_in) 2: parse error\n"},
      // the rest of the line is translated silently and does not run
      {"x = ; y = 2\nz\n", "@iK2:s5:p@il6:W@r\n@i\n", "(standard_in) 1: parse error\n"},
      // a second error within three tokens is not reported
      {"x = ; y = = 3\n", "@iK3:W@i\n", "(standard_in) 1: parse error\n"},
      // after three tokens it is
      {"x = ; y = 1 = 2\n", "@i1s5:pK2:W@i\n",
       "(standard_in) 1: parse error\n(standard_in) 1: parse error\n"},
      // an error after a finished statement recovers at the start of the item
      {"1; 2 = \n3\n", "@i1WK2:W@iK3:W@r\n@i\n", "(standard_in) 1: parse error\n"},
      // inside a statement after ";" the recovery may not take the newline
      {"1; x = \n3\n4\n", "@i1WK3:W@iK4:W@r\n@i\n", "(standard_in) 2: parse error\n"},
      {"1; )\n2\n3\n", "@i1WK2:W@iK3:W@r\n@i\n", "(standard_in) 1: parse error\n"},  // at the ";" too
      {")\n1\n", "@i@i1W@r\n@i\n", "(standard_in) 1: parse error\n"},
      {"5 = x\n", "@iK5:Wl4:W@i\n", "(standard_in) 1: parse error\n"},
      {"++x++\n", "@ii4:l4:W@i\n", "(standard_in) 1: parse error\n"},
      {"return 1\n", "@i0R1W@i\n", "(standard_in) 1: parse error\n"},
      {"a=+1\n", "@i1W@i\n", "(standard_in) 1: parse error\n"},  // no unary plus
      // a newline after the header of if, while, for or after else
      {"if (x)\n1\n", "@il4:Z1:@i1W@r\n@i\n", "(standard_in) 2: parse error\n"},
      {"while (x)\n1\n", "@iN1:l4:Z2:@i1W@r\n@i\n", "(standard_in) 2: parse error\n"},
      {"if (x) 1 else\n2\n", "@il4:Z1:1WJ2:N1:@iK2:W@r\n@i\n", "(standard_in) 2: parse error\n"},
      {"if (x) { 1 }\nelse 2\n", "@il4:Z1:1WN1:@r\n@iK2:W@i\n", "(standard_in) 2: parse error\n"},
      // the end of input inside an item
      {"x = 1 +", "@i1\n", "(standard_in) 1: parse error\n"},
      {"1\n2", "@i1W@r\n@iK2:W\n", "(standard_in) 2: parse error\n"},
  };
  expect_runs(compile, cases);
}

TEST(recovery, syntax_errors_inside_braces) {
  constexpr vorn_case cases[] = {
      {"{ x = ; y }\nz\n", "@il5:W@il6:W@r\n@i\n", "(standard_in) 1: parse error\n"},
      // newlines and the closing brace are skipped up to a statement
      {"{ x = \n }\n y\n", "@il5:W\n", "(standard_in) 2: parse error\n"},
      {"{ 1 2 }\n3\n", "@i1WK2:W@iK3:W@r\n@i\n", "(standard_in) 1: parse error\n"},
      {"define f() {\nx = \n}\n1\n", "@iF1,.[1W\n", "(standard_in) 3: parse error\n"},
      {"define f() {\n1 2\n}\n3\n", "@iF1,.[1WK2:W0R]@iK3:W@r\n@i\n", "(standard_in) 2: parse error\n"},
      // an error in a header abandons the definition
      {"define f(x,) {\n}\n", "@i\n", "(standard_in) 1: parse error\n"},
      {"define f() {\nauto x,\nx\n}\n", "@i@il4:W@r\n@i@i\n",
       "(standard_in) 3: parse error\n(standard_in) 4: parse error\n"},
  };
  expect_runs(compile, cases);
}

// Within a 1 MiB stack, as the sanitizer build's larger frames need too.
TEST(recovery, nesting_too_deep_is_reported_once) {
  std::string negations, assignments, ifs, calls, elements;
  for (int i = 0; i < 100000; ++i) {
    negations += "- ";  // "--" would be a decrement
    assignments += "a=";
    ifs += "if(1)";
    calls += "f(";
    elements += "f(a[";
  }
  const std::string inputs[] = {
      std::string(100000, '(') + "1" + std::string(100000, ')'),
      negations + "1",
      std::string(100000, '!') + "1",
      assignments + "1",
      std::string(100000, '{'),
      ifs + "1",
      calls,
      elements,
  };
  for (const std::string &input : inputs) {
    SCOPED_TRACE(input.substr(0, 10));
    test_support::program_result r = test_support::run_program(
        "/bin/sh", {"-c", "ulimit -s 1024 && exec " VORN_PATH " -c"}, input + "\n2\n");
    EXPECT_EQ(r.err, "(standard_in) 1: nesting too deep\n");
    EXPECT_TRUE(r.out.ends_with("@iK2:W@r\n@i\n")) << r.out.substr(0, 200);  // the next line is normal
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace

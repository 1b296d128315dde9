// Whole programs through the built vorn: what runs, what it prints and
// reports with the function and code address, and the exit status. The
// addresses come from the code each line translates to, noted per row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_file.h"

namespace {

using test_support::cli_case;

void check_rows(const cli_case *begin, const cli_case *end,
                const std::vector<std::string> &args = {}) {
  for (const cli_case *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    test_support::program_result r = test_support::run_program(VORN_PATH, args, c->input);
    EXPECT_EQ(r.out, c->out);
    EXPECT_EQ(r.err, c->err);
    EXPECT_EQ(r.status, c->status);
  }
}

constexpr cli_case error_rows[] = {
    // 10/W
    {"1/0\n2\n", "2\n", "Runtime error (func=(main), adr=3): Divide by zero\n", 0},
    // K5:0%W
    {"5%0\n", "", "Runtime error (func=(main), adr=5): Modulo by zero\n", 0},
    // 01n^W
    {"0^-1\n", "", "Runtime error (func=(main), adr=4): divide by zero\n", 0},
    // K4:ncRW
    {"sqrt(-4)\n", "", "Runtime error (func=(main), adr=6): Square root of a negative number\n", 0},
    // 0R
    {"return\n", "", "Runtime error (func=(main), adr=2): Return from main program.\n", 0},
    // 1C1,0:W
    {"f(1)\n", "", "Runtime error (func=(main), adr=3): Function f not defined.\n", 0},
    // K65536:1S1:p, 1nL1:W, K.5:L1:W
    {"a[65536]=1\na[-1]\na[.5]\na[65535]=7;a[65535];a[1.9]=2;a[1]\n", "7\n2\n",
     "Runtime error (func=(main), adr=10): Array a subscript out of bounds.\n"
     "Runtime error (func=(main), adr=4): Array a subscript out of bounds.\n"
     "Runtime error (func=(main), adr=6): Array a subscript out of bounds.\n",
     0},
    // f: F1,4.[1l4:/R0R]
    {"define f(x) {\nreturn (1/x)\n}\nf(0)\nf(4)\n", "0\n",
     "Runtime error (func=f, adr=4): Divide by zero\n", 0},
    // C1:W, 1K2:C1,00:W, K1:C1,1:W
    {"define f(x) {\nreturn (x)\n}\nf()\nf(1,2)\nf(a[])\n", "",
     "Runtime error (func=(main), adr=3): Parameter number mismatch\n"
     "Runtime error (func=(main), adr=8): Parameter number mismatch\n"
     "Runtime error (func=(main), adr=6): Parameter type mismatch, parameter x.\n",
     0},
    // 1C1,0:W
    {"define f(a[]) {\nreturn (0)\n}\nf(1)\n", "",
     "Runtime error (func=(main), adr=4): Parameter type mismatch parameter a.\n", 0},
};

TEST(vorn_run, run_time_errors_with_function_and_address) {
  check_rows(std::begin(error_rows), std::end(error_rows));
}

constexpr cli_case warning_rows[] = {
    {"ibase=1;ibase\n", "2\n", "Runtime warning (func=(main), adr=3): ibase too small, set to 2\n", 0},
    {"ibase=17\n", "", "Runtime warning (func=(main), adr=6): ibase too large, set to 16\n", 0},
    {"ibase=-5\n", "", "Runtime warning (func=(main), adr=6): negative ibase, set to 2\n", 0},
    {"(ibase=20)\n", "20\n", "Runtime warning (func=(main), adr=6): ibase too large, set to 16\n", 0},
    {"obase=0\n", "", "Runtime warning (func=(main), adr=3): obase too small, set to 2\n", 0},
    {"scale=-1;scale\n", "0\n", "Runtime warning (func=(main), adr=4): negative scale, set to 0\n", 0},
    {"scale=2147483648\n", "",
     "Runtime warning (func=(main), adr=14): scale too large, set to 2147483647\n", 0},
    // K16:s0:pl0:i0:W prints the old value
    {"ibase=16;ibase++\n", "16\n", "Runtime warning (func=(main), adr=11): ibase too big in ++\n", 0},
    // l2:d2:W
    {"scale--\n", "0\n", "Runtime warning (func=(main), adr=4): scale can not be negative in -- \n", 0},
};

TEST(vorn_run, settings_warn_and_stay_in_range) {
  check_rows(std::begin(warning_rows), std::end(warning_rows));
}

constexpr cli_case language_rows[] = {
    {"scale=2;7/3;sqrt(2);1.5*1.25;2^-1;-7%3\n", "2.33\n1.41\n1.87\n.50\n-.01\n", "", 0},
    {"length(0.00123);scale(1.50);length(100);length(0)\n", "5\n2\n3\n1\n", "", 0},
    {"ibase=16;12;A;.8;.1\n", "18\n10\n.5\n0\n", "", 0},
    {"ibase=2;9;12\n", "9\n3\n", "", 0},
    {"obase=16;255;-.5\nobase=1000;1234567\n", "FF\n-.8\n 001 234 567\n", "", 0},
    {"2^300\n",
     "203703597633448608626844568840937816105146839366593625063614044935438\\\n"
     "1299763336706183397376\n",
     "", 0},
    {"5\n.+1\nlast*2\n", "5\n6\n12\n", "", 0},
    {"x=5;x;++x;x++;x;--x;x--;x\n", "5\n6\n6\n7\n6\n6\n5\n", "", 0},
    {"a[3]=4;a[3]+=2;a[3];a[3]++;a[3];a[4]\n", "6\n6\n7\n0\n", "", 0},
    {"print \"a\\tb\\n\", 5, \"\\q\\z\\\\\"\n", "a\tb\n5\"\\", "", 0},
    {"\"hi\\n\"\n", "hi\\n", "", 0},
    {"for(i=0;i<3;i++) i\ni=0;while(i<3) {i=i+1;if(i==2) break;i}\n", "0\n1\n2\n1\n", "", 0},
    {"1 && 0;2 || 0;!0\n", "0\n1\n1\n", "", 0},
    {"1\nhalt\n2\n", "1\n", "", 0},
    {"define f() {\nhalt\n}\nf()\n3\n", "", "", 0},
    {"1\nquit\n2\n", "1\n", "", 0},
};

TEST(vorn_run, language_through_the_engine) {
  check_rows(std::begin(language_rows), std::end(language_rows));
}

constexpr cli_case call_rows[] = {
    // g sees the a of its caller f; the caller's own a is back afterwards.
    {"define g() {\nreturn (a)\n}\ndefine f(a) {\nreturn (g())\n}\na=5\nf(7)\na\n", "7\n5\n", "", 0},
    // An error three calls deep: every parameter and auto is removed. h is
    // F1,4.5[K3:s5:p10/R0R].
    {"define h(z) {\nauto y\ny = 3\nreturn (1/0)\n}\n"
     "define g(y) {\nauto x\nx = 2\nreturn (h(y))\n}\n"
     "define f(x) {\nreturn (g(x))\n}\n"
     "x=10;y=20;z=30\nf(1)\nx;y;z\n",
     "10\n20\n30\n", "Runtime error (func=h, adr=9): Divide by zero\n", 0},
    // A binding that fails ends the run before the callee's auto y exists:
    // unwinding must leave the caller's y and x. K1:C1,1:W
    {"define f(x) {\nauto y\nreturn (1)\n}\ny=5;x=3\nf(a[])\ny;x\n", "5\n3\n",
     "Runtime error (func=(main), adr=6): Parameter type mismatch, parameter x.\n", 0},
    // Arrays by reference, also when the store deepens the tree.
    {"define f(a[]) {\na[300] = 9\nreturn (0)\n}\nf(b[])\nb[300];b[299]\nf(a[]);a[300]\n",
     "0\n9\n0\n0\n9\n", "", 0},
    // m is array 12: the argument names it whatever ibase is.
    {"define f(p[]) {\np[0]=5\nreturn (0)\n}\n"
     "b[0]=0;c[0]=0;d[0]=0;e[0]=0;g[0]=0;h[0]=0;i[0]=0;j[0]=0;k[0]=0;l[0]=0;m[0]=0\n"
     "ibase=16;f(m[]);ibase=A\nm[0];l[0]\n",
     "0\n5\n0\n", "", 0},
    // Constants in a function use the ibase of the call; its own ibase
    // assignment changes its caller's base only.
    {"define f() {\nreturn (12)\n}\ndefine g() {\nibase=2\nreturn (12)\n}\n"
     "ibase=16;f()\nibase=A;g()\n12\nf()\n",
     "18\n12\n3\n3\n", "", 0},
    {"define f(n) {\nif (n == 0) return (0)\nreturn (f(n-1)+1)\n}\nf(100000)\n", "100000\n", "", 0},
};

TEST(vorn_run, calls_scope_dynamically) {
  check_rows(std::begin(call_rows), std::end(call_rows));
}

TEST(vorn_run, read_takes_the_input_after_the_running_line) {
  constexpr cli_case rows[] = {
      {"x=read()\n5\nx\n", "5\n", "", 0},
      {"x=read();y=read();x+y\n3\n4\n", "7\n", "", 0},
      {"read()\n", "0\n", "", 0},  // the end of input gives 0
      {"ibase=16;read()\nff\n", "255\n", "", 0},
  };
  check_rows(std::begin(rows), std::end(rows));
}

TEST(vorn_files, read_takes_standard_input_after_the_files) {
  test_support::scratch_file first("first", ".vorn", "x=read()\n");
  test_support::scratch_file second("second", ".vorn", "y=read()\nx+y\n");
  test_support::program_result r =
      test_support::run_program(VORN_PATH, {first.path, second.path}, "3\n4\nx*y\n");
  EXPECT_EQ(r.out, "7\n12\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(vorn_run, failed_redefinition_leaves_the_function_undefined) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "x=1\n";  // 1s4:p, stored in 4 bytes
  test_support::program_result r = test_support::run_program(
      VORN_PATH, {}, "define f() {\nreturn (1)\n}\nf()\ndefine f() {\n" + body + "}\nf()\n");
  EXPECT_EQ(r.out, "1\n");
  std::string tail = "Runtime error (func=(main), adr=2): Function f not defined.\n";
  ASSERT_GE(r.err.size(), tail.size());
  EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
  EXPECT_EQ(r.err.find("Function too big."), r.err.rfind("Function too big."));  // once
  EXPECT_NE(r.err.find("Function too big.\n"), std::string::npos);
  EXPECT_EQ(r.status, 0);
}

}  // namespace

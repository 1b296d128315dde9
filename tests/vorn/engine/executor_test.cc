// The executor through code text: every instruction's effect, constants in
// each base, calls with dynamic scope, the run-time errors with their
// function and address, read(), halt and interrupts.

#include "vorn/engine/executor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/scratch_file.h"
#include "tests/vorn/engine/engine_double.h"
#include "vorn/engine/storage.h"

namespace {

using engine_test::run_text;

struct code_case {
  const char *code;
  const char *out;
  const char *err;
};

void check_cases(const code_case *begin, const code_case *end) {
  for (const code_case *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->code);
    engine_test::run_result r = run_text(c->code);
    EXPECT_EQ(r.out, c->out);
    EXPECT_EQ(r.err, c->err);
  }
}

constexpr code_case instruction_cases[] = {
    {"0W1W@r", "0\n1\n", ""},
    {"K2:K3:+W@r", "5\n", ""},
    {"K7:K9:-W@r", "-2\n", ""},
    {"K1.5:K1.25:*W@r", "1.87\n", ""},                 // scale 0 keeps the larger operand scale
    {"K2:s2:pK7:K3:/W@r", "2.33\n", ""},                // truncated at scale
    {"K7:K3:%W@r", "1\n", ""},
    {"K2:s2:pK7:K3:%W@r", ".01\n", ""},                  // the remainder of the scaled quotient
    {"K2:K10:^W@r", "1024\n", ""},
    {"K2:s2:pK2:1n^W@r", ".50\n", ""},                   // negative exponent works at scale
    {"K5:nW@r", "-5\n", ""},
    {"K5:D+W@r", "10\n", ""},
    {"K1:K2:x-W@r", "1\n", ""},                        // 2 - 1 after the exchange
    {"K5:ppp@r", "", ""},                               // p on an empty stack does nothing
    {"K2:K3:<WK3:K3:{WK3:K2:>WK3:K3:}W@r", "1\n1\n1\n1\n", ""},
    {"K3:K2:<WK3:K2:=WK3:K2:#WK2:K3:}W@r", "0\n0\n1\n0\n", ""},
    {"K1.0:1=W@r", "1\n", ""},                          // compares values, not scales
    {"K2:n1<W@r", "1\n", ""},                           // signs count
    {"10&W11&W10|W00|W@r", "0\n1\n1\n0\n", ""},
    {"K5:!W0!WK5:TW0TW@r", "0\n1\n0\n1\n", ""},
    {"J1:K1:WN1:K2:W@r", "2\n", ""},
    {"1B1:K1:WN1:K2:W@r", "2\n", ""},
    {"0B1:K1:WN1:K2:W@r", "1\n2\n", ""},
    {"0Z1:K1:WN1:K2:W@r", "2\n", ""},
    {"1Z1:K1:WN1:K2:W@r", "1\n2\n", ""},
    {"K5:PK6:W@r", "56\n", ""},
    {"K5:Wl3:WK7:Pl3:W@r", "5\n5\n77\n", ""},            // P and W set last
    {"K5:s4:pl4:Wl5:W@r", "5\n0\n", ""},                 // never assigned reads 0
    {"i4:i4:l4:Wd4:d4:d4:l4:W@r", "2\n-1\n", ""},
    {"K3:K7:S1:WK3:L1:WK4:L1:W@r", "7\n7\n0\n", ""},      // S leaves the value
    {"K2:A1:K2:A1:K2:L1:WK2:M1:K2:L1:WK2:M1:K2:M1:K2:L1:W@r", "2\n1\n-1\n", ""},
    {"w\"a\\nb\"w\"\"@r", "a\\nb", ""},                  // w is verbatim
    {"O\"a\\tb\\qc\\zd\\\\e\\n\"@r", "a\tb\"cd\\e\n", ""},
    {"O\"\\a\\b\\f\\r\"@r", "\a\b\f\r", ""},
    {"O\"ab\\\"K1:W@r", "ab1\n", ""},                    // a backslash before the quote ends it
    {"K1.50:cSWK1.50:cLWK.00123:cLWK123.45:cLW0cLWK100:cLW@r", "2\n3\n5\n5\n1\n3\n", ""},
    {"K16:cRWK2:s2:pK2:cRWK.0004:cRW@r", "4\n1.41\n.0200\n", ""},  // max(scale, own scale)
    {"K4:cXW@r", "4\n", ""},                              // an unknown builtin does nothing
    {"K1.5:s4:pl4:Wl0:Wl1:Wl2:W@r", "1.5\n10\n10\n0\n", ""},
    {"K16:s1:pK255:WK2:s1:pK5:W@r", "FF\n101\n", ""},    // printed in obase
};

TEST(execute_code, each_instruction) {
  check_cases(std::begin(instruction_cases), std::end(instruction_cases));
}

// Sequences the loop runs as one: a comparison and the branch after it, a
// store and its pop, a load, step and pop of one variable, and an operation
// on two loads. Each must do exactly what its instructions do one by one: a
// "|" marks where a sequence's instructions meet. Each case runs without the
// marks, giving the output shown, and with "0p" (a zero pushed and popped,
// which nothing sees) at each mark, which keeps the instructions apart; the
// two runs must print and report the same, but for the reports' addresses,
// which the inserted pairs move.
constexpr code_case sequence_cases[] = {
    {"K2:K3:<|B1:K9:WN1:K2:W@r", "2\n", ""},
    {"K3:K2:<|B1:K9:WN1:K2:W@r", "9\n2\n", ""},
    {"K2:K3:<|Z1:K9:WN1:K2:W@r", "9\n2\n", ""},
    {"K3:K2:<|Z1:K9:WN1:K2:W@r", "2\n", ""},
    {"K7:K1:K1:=|B1:N1:W@r", "7\n", ""},  // the number below stays
    {"1<|B1:@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"K1:K1:=|B7:@r", "", "Runtime error (func=(main), adr=10): Jump to undefined label 7.\n"},
    {"K5:K6:s4:|pWl4:W@r", "5\n6\n", ""},
    {"K5:s4:|pl4:s4:|pl4:W@r", "5\n", ""},
    {"K5:s4:|pl4:|i4:pl4:Wl4:|d4:pl4:|d4:pl4:W@r", "6\n4\n", ""},
    {"K5:s4:|pK9:l4:|i5:pWl5:W@r", "9\n1\n", ""},  // a step of another variable
    {"K5:s200:|pK9:l200:|i456:pWl200:Wl456:W@r", "9\n5\n1\n", ""},
    {"l6:|i6:pl6:W@r", "1\n", ""},
    {"l2:|i2:pl2:W@r", "1\n", ""},
    {"K2147483647:s2:|pl2:|i2:p@r", "", "Runtime warning (func=(main), adr=19): Scale too big in ++\n"},
    {"K9:K5:s4:|pK3:s5:|pl4:|l5:+Wpl4:|l5:-Wpl4:|l5:*WpW@r", "8\n2\n15\n9\n", ""},
    {"K2:s2:|pK1.25:s4:|pK1.5:s5:|pl4:|l5:*Wl4:|l2:+W@r", "1.87\n3.25\n", ""},
    {"K5:s200:|pK7:s456:|pl200:|l456:-Wl456:|l6:+W@r", "-2\n7\n", ""},
    // an operation on two loads stored back into the first as a statement
    {"K9:s4:|pK5:s5:|pl4:|l5:+|s4:|pl4:Wl4:|l5:-|s4:|pl4:Wl4:|l5:*|s4:|pl4:W@r", "14\n9\n45\n", ""},
    {"K5:s4:|pl4:|l4:+|s4:|pl4:Wl4:|l4:-|s4:|pl4:W@r", "10\n0\n", ""},
    {"K3:s5:|pl4:|l5:+|s4:|pl4:Wl4:|l5:+|s5:|pl4:Wl5:W@r", "3\n3\n6\n", ""},  // 4 unset, then 5 stored
    {"K5:s4:|pl4:|s5:|pK1:s6:|pl4:|l6:+|s4:|pl4:Wl5:W@r", "6\n5\n", ""},      // 5 shares 4's record
    {"K999999999:s4:|pl4:|l4:+|s4:|pl4:WK999999999999999999:s4:|pl4:|l4:+|s4:|pl4:W@r",
     "1999999998\n1999999999999999998\n", ""},
    {"K1.5:s4:|pK2:s5:|pl4:|l5:-|s4:|pl4:W@r", "-.5\n", ""},
    // quotients and remainders, and results stored into another variable
    {"K7:s4:|pK2:s5:|pl4:|l5:/|s6:|pl6:Wl4:|l5:%|s6:|pl6:Wl4:|l5:/W@r", "3\n1\n3\n", ""},
    {"K2:s2:|pK7:s4:|pK3:s5:|pl4:|l5:/|s6:|pl6:Wl4:|l5:%|s7:|pl7:Wl6:W@r", "2.33\n.01\n2.33\n", ""},
    {"K7:s4:|pK3:s5:|pl4:|l5:/|s4:|pl4:Wl4:|l5:%|s4:|pl4:W@r", "2\n2\n", ""},  // into the first
    {"K7:s4:|pK3:s5:|pl4:|l5:-|s5:|pl5:Wl4:|l5:/|s5:|pl5:Wl5:|l5:*|s5:|pl5:W@r", "4\n1\n1\n", ""},
    {"K5:s4:|pl4:|s6:|pK3:s5:|pl4:|l5:*|s6:|pl6:Wl4:W@r", "15\n5\n", ""},  // 6 shared 4's record
    {"K3:s5:|pl4:|l5:/|s6:|pl6:W@r", "0\n", ""},                              // 4 and 6 unset
    {"K6:s4:|pK3:s5:|pl4:|l5:/|s2:|pK10:K3:/W@r", "3.33\n", ""},            // into the scale
    {"K7:s4:|pl4:|l5:/|s6:|pl6:W@r", "", "Runtime error (func=(main), adr=11): Divide by zero\n"},
    {"K7:s4:|pl4:|l5:%|s6:|pl6:W@r", "", "Runtime error (func=(main), adr=11): Modulo by zero\n"},
    // a load compared with a load or a converted constant, then a branch
    {"K0:s4:|pN1:l4:|K3:|<|Z2:l4:|i4:|pJ1:N2:l4:W@r", "3\n", ""},
    {"K3:s5:|pN1:l4:|l5:|}|B2:l4:|i4:|pJ1:N2:l4:W@r", "3\n", ""},
    {"K2:ns5:|pN1:l4:|l5:|>|Z2:l4:|d4:|pJ1:N2:l4:W@r", "-2\n", ""},
    {"l4:|l5:|=|B7:@r", "", "Runtime error (func=(main), adr=8): Jump to undefined label 7.\n"},
    {"K16:s7:|pK0:s4:|pN1:l4:|K10:|<|Z2:l4:|i4:|pl7:s0:pJ1:N2:l4:W@r", "16\n", ""},  // the base changes
};

// text with each "|" replaced by between.
std::string at_marks(std::string_view text, std::string_view between) {
  std::string result;
  for (char c : text) {
    if (c == '|') {
      result += between;
    } else {
      result += c;
    }
  }
  return result;
}

// reports with the digits after each "adr=" dropped.
std::string without_addresses(std::string_view reports) {
  std::string result;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    result += reports[i];
    if (!result.ends_with("adr=")) continue;
    while (i + 1 < reports.size() && reports[i + 1] >= '0' && reports[i + 1] <= '9') ++i;
  }
  return result;
}

TEST(execute_code, sequences_act_as_their_instructions) {
  for (const code_case &c : sequence_cases) {
    SCOPED_TRACE(c.code);
    engine_test::run_result as_one = run_text(at_marks(c.code, ""));
    EXPECT_EQ(as_one.out, c.out);
    EXPECT_EQ(as_one.err, c.err);
    engine_test::run_result apart = run_text(at_marks(c.code, "0p"));
    EXPECT_EQ(apart.out, as_one.out);
    EXPECT_EQ(without_addresses(apart.err), without_addresses(as_one.err));
  }
}

constexpr code_case constant_cases[] = {
    {"K12.50:WK.5:WK:WK007:W@r", "12.50\n.5\n0\n7\n", ""},  // normal form after leading zeros
    {"KA:WKF:WK1A:W@r", "10\n15\n19\n", ""},                 // base ten: a digit above 9 is 9
    {"K16:s0:pK12:WKA:WK1F:W@r", "18\n10\n31\n", ""},        // converted when they run
    {"K2:s0:pK9:WK12:WK101:W@r", "9\n3\n5\n", ""},           // a lone digit keeps its value
    {"K16:s0:pK.1:WK.8:WK1.F:W@r", "0\n.5\n1.9\n", ""},       // as many places as digits
    {"K16:s0:pK1\n2:W@r", "18\n", ""},                        // a newline in a constant
};

TEST(execute_code, constants_in_the_input_base) {
  check_cases(std::begin(constant_cases), std::end(constant_cases));
}

constexpr code_case setting_cases[] = {
    {"1s0:pl0:W@r", "2\n", "Runtime warning (func=(main), adr=3): ibase too small, set to 2\n"},
    {"K17:s0:pl0:W@r", "16\n", "Runtime warning (func=(main), adr=6): ibase too large, set to 16\n"},
    {"K5:ns0:pl0:W@r", "2\n", "Runtime warning (func=(main), adr=6): negative ibase, set to 2\n"},
    {"K.5:s0:pl0:W@r", "16\n", "Runtime warning (func=(main), adr=6): ibase too large, set to 16\n"},
    {"K2.9:s0:pl0:W@r", "2\n", ""},
    {"K20:s0:W@r", "20\n", "Runtime warning (func=(main), adr=6): ibase too large, set to 16\n"},
    {"K2147483648:s2:pl2:W@r", "2147483647\n",
     "Runtime warning (func=(main), adr=14): scale too large, set to 2147483647\n"},
    {"1ns2:pl2:W@r", "0\n", "Runtime warning (func=(main), adr=4): negative scale, set to 0\n"},
    {"1s1:pl1:W@r", "10\n", "Runtime warning (func=(main), adr=3): obase too small, set to 2\n"},  // 2 in base 2
    {"K2147483648:s1:p@r", "",
     "Runtime warning (func=(main), adr=14): obase too large, set to 2147483647\n"},
    {"1ns1:pl1:W@r", "10\n", "Runtime warning (func=(main), adr=4): negative obase, set to 2\n"},
    {"K16:s0:pi0:l0:W@r", "16\n", "Runtime warning (func=(main), adr=9): ibase too big in ++\n"},
    {"K2:s0:pd0:l0:W@r", "2\n", "Runtime warning (func=(main), adr=8): ibase too small in --\n"},
    {"i0:i1:i2:l0:Wl1:Wl2:W@r", "10\n10\n1\n", ""},  // 11 printed in base 11
    {"K2:s1:pd1:@r", "", "Runtime warning (func=(main), adr=8): obase too small in --\n"},
    {"K2147483647:s1:pi1:@r", "", "Runtime warning (func=(main), adr=17): obase too big in ++\n"},
    {"d2:l2:W@r", "0\n", "Runtime warning (func=(main), adr=2): scale can not be negative in -- \n"},
    {"K2147483647:s2:pi2:@r", "", "Runtime warning (func=(main), adr=17): Scale too big in ++\n"},
};

TEST(var_store, settings_stay_in_range_with_warnings) {
  check_cases(std::begin(setting_cases), std::end(setting_cases));
}

constexpr code_case error_cases[] = {
    {"K1:W10/K2:W@r", "1\n", "Runtime error (func=(main), adr=7): Divide by zero\n"},
    {"K5:0%@r", "", "Runtime error (func=(main), adr=5): Modulo by zero\n"},
    {"0K1:n^W@r", "", "Runtime error (func=(main), adr=6): divide by zero\n"},
    {"1ncR@r", "", "Runtime error (func=(main), adr=4): Square root of a negative number\n"},
    {"R@r", "", "Runtime error (func=(main), adr=1): Return from main program.\n"},
    {"K1:W K2:W@r", "1\n", "Runtime error (func=(main), adr=5): bad instruction: inst= \n"},
    {"C1:@r", "", "Runtime error (func=(main), adr=2): Function f not defined.\n"},
    {"J7:@r", "", "Runtime error (func=(main), adr=3): Jump to undefined label 7.\n"},
    {"K65536:L1:W@r", "", "Runtime error (func=(main), adr=9): Array a subscript out of bounds.\n"},
    {"1nL1:@r", "", "Runtime error (func=(main), adr=4): Array a subscript out of bounds.\n"},
    {"K.5:K9:S2:@r", "", "Runtime error (func=(main), adr=9): Array b subscript out of bounds.\n"},
    {"K99999999999:A1:@r", "",
     "Runtime error (func=(main), adr=15): Array a subscript out of bounds.\n"},
    {"1x@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"+@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"1=@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"1|@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"1S1:@r", "", "Runtime error (func=(main), adr=3): Stack error.\n"},
    {"L1:@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"M1:@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    // The generator never reads an empty stack with these; they fail the same way.
    {"D@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"n@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"s4:@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"P@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"W@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"!@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"Z1:@r", "", "Runtime error (func=(main), adr=1): Stack error.\n"},
    {"cR@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
    {"cL@r", "", "Runtime error (func=(main), adr=2): Stack error.\n"},
};

TEST(execute_code, run_time_errors_name_function_and_address) {
  check_cases(std::begin(error_cases), std::end(error_cases));
}

TEST(run_main, error_ends_only_the_run) {
  engine_test::reset_engine();
  engine_test::run_result r = engine_test::load_pieces({"K5:s4:p10/K6:s4:p@r@il4:W@r"});
  EXPECT_EQ(r.out, "5\n");
  EXPECT_EQ(r.err, "Runtime error (func=(main), adr=9): Divide by zero\n");
  EXPECT_TRUE(vorn::engine::eval_stack.empty());
}

// f (1) squares its parameter x; g (2) reads the auto y of its caller h (3).
constexpr const char *scope_functions =
    "F1,4.[l4:l4:*R0R]"
    "F2,.[l5:R0R]"
    "F3,.5[K3:s5:pC2:R0R]";

constexpr code_case call_cases[] = {
    {"K7:C1,0:W@r", "49\n", ""},
    {"K9:s5:pC3:Wl5:W@r", "3\n9\n", ""},                  // the callee sees its caller's auto
    {"K2:s4:pK7:C1,0:Wl4:W@r", "49\n2\n", ""},            // the parameter is restored
    {"C1:@r", "", "Runtime error (func=(main), adr=3): Parameter number mismatch\n"},
    {"K1:K2:C1,00:@r", "", "Runtime error (func=(main), adr=10): Parameter number mismatch\n"},
    {"K1:C1,1:@r", "", "Runtime error (func=(main), adr=6): Parameter type mismatch, parameter x.\n"},
    {"C3,0:@r", "", "Runtime error (func=(main), adr=3): Parameter number mismatch\n"},
    {"C4:@r", "", "Runtime error (func=(main), adr=2): Function k not defined.\n"},
};

TEST(execute_call, binds_parameters_and_autos_dynamically) {
  for (const code_case &c : call_cases) {
    SCOPED_TRACE(c.code);
    engine_test::run_result r = run_text(std::string(scope_functions) + c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(execute_call, type_mismatch_of_an_array_parameter) {
  engine_test::run_result r = run_text("F1,-1.[0R]K5:C1,0:@r");
  EXPECT_EQ(r.err, "Runtime error (func=(main), adr=6): Parameter type mismatch parameter a.\n");
  r = run_text("F1,-1.[0R]K99:C1,1:@r");  // a number that names no array
  EXPECT_EQ(r.err, "Runtime error (func=(main), adr=7): Parameter type mismatch parameter a.\n");
}

TEST(execute_call, failed_binding_removes_only_its_own_instances) {
  // y binds before x fails, so only y's new instance may go.
  engine_test::run_result r =
      run_text("F1,4,5.[0R]K7:s4:pK8:s5:pK1:K2:C1,01:@r@il4:Wl5:W@r");
  EXPECT_EQ(r.out, "7\n8\n");
  EXPECT_EQ(r.err, "Runtime error (func=(main), adr=22): Parameter type mismatch, parameter x.\n");
}

TEST(execute_call, error_three_calls_deep_restores_every_instance) {
  engine_test::run_result r = run_text(
      "F1,.5[K10:s5:pC2:R0R]"
      "F2,.6[K20:s6:pK5:C3,0:R0R]"
      "F3,4.7[K30:s7:p10/R0R]"
      "K4:s4:pK1:s5:pK2:s6:pK3:s7:p@r"
      "@iC1:W@r"
      "@il4:Wl5:Wl6:Wl7:W@r");
  EXPECT_EQ(r.out, "4\n1\n2\n3\n");
  EXPECT_EQ(r.err, "Runtime error (func=h, adr=10): Divide by zero\n");
}

TEST(execute_call, function_constants_use_the_ibase_of_the_call) {
  // f returns 12; g sets ibase to 2 and then returns its own 12.
  constexpr const char *functions = "F1,.[K12:R0R]F2,.[K2:s0:pK12:R0R]";
  engine_test::run_result r = run_text(std::string(functions) +
                                       "K16:s0:pC1:WKA:s0:pC2:WK12:WC1:W@r");
  EXPECT_EQ(r.out, "18\n12\n3\n3\n");
}

TEST(execute_call, arrays_pass_by_reference) {
  // f stores 9 into element 300 of its array parameter a.
  constexpr const char *store_300 = "F1,-1.[K300:K9:S1:p0R]";
  engine_test::run_result r =
      run_text(std::string(store_300) + "K2:C1,1:pK300:L2:WK299:L2:W1C1,1:pK300:L1:W@r");
  EXPECT_EQ(r.out, "9\n0\n9\n");  // also when the parameter is the array passed
  EXPECT_EQ(r.err, "");
}

TEST(execute_call, array_argument_names_its_array_in_any_ibase) {
  engine_test::run_result r =
      run_text("F1,-12.[0K5:S12:p0R]K2:s0:pK12:C1,1:pKA:s0:p0L12:W0L3:W@r");
  EXPECT_EQ(r.out, "5\n0\n");
}

TEST(execute_call, array_parameter_reaches_through_nested_calls) {
  // g passes its parameter b on to f, which stores into it.
  engine_test::run_result r =
      run_text("F1,-1.[K7:K4:S1:p0R]F2,-2.[K2:C1,1:p0R]K3:C2,1:pK7:L3:W@r");
  EXPECT_EQ(r.out, "4\n");
}

TEST(execute_call, recursion_is_not_native) {
  // f(n) = n == 0 ? 0 : f(n - 1) + 1, 100000 calls deep.
  engine_test::run_result r =
      run_text("F1,4.[l4:0=Z1:0RN1:l4:1-C1,0:1+R0R]K100000:C1,0:W@r");
  EXPECT_EQ(r.out, "100000\n");
  EXPECT_EQ(r.err, "");
}

TEST(execute_code, halt_ends_the_program) {
  EXPECT_EXIT(run_text("K1:WhK2:W@r"), testing::ExitedWithCode(0), "");
}

// Standard input read from a file of the test's own.
class read_test : public testing::Test {
 protected:
  void feed(const char *input) {
    file.emplace("read_input", "", input);
    ASSERT_NE(std::freopen(file->path.c_str(), "r", stdin), nullptr);
  }
  std::optional<test_support::scratch_file> file;
};

TEST_F(read_test, reads_numbers_then_zero_at_the_end) {
  feed("-1.5\nx\n 12\n1\\\n2\n");
  EXPECT_EQ(run_text("cIWcIWcIWcIWcIWcIW@r").out, "-1.5\n0\n12\n12\n0\n0\n");
}

TEST_F(read_test, reads_in_the_current_ibase) {
  feed("ff.8\n");
  EXPECT_EQ(run_text("K16:s0:pcIW@r").out, "255.5\n");
}

TEST(run_main, interrupt_ends_the_run) {
  vorn::engine::executor_init(true);
  engine_test::interrupt_after('!');
  testing::internal::CaptureStdout();
  engine_test::run_result r = run_text("w\"!\"N1:J1:@r");
  std::string stdout_text = testing::internal::GetCapturedStdout();
  engine_test::interrupt_after('\0');
  vorn::engine::executor_init(false);
  EXPECT_EQ(r.out, "!\n");
  EXPECT_EQ(r.err, "Runtime error (func=(main), adr=3): interrupted execution\n");
  EXPECT_EQ(stdout_text, "Interruption completed.\n");
  // The handler was the run's own: the default one is back.
  struct sigaction action;
  sigaction(SIGINT, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

}  // namespace

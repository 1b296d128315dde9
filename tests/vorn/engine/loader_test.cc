// The loader through code text: the stored bytes of each form, pieces that
// split constants and strings, definition headers, directives, and the
// limits of labels and of a function's size.

#include "vorn/engine/loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/engine/engine_double.h"
#include "vorn/engine/storage.h"
#include "vorn/console/report.h"

namespace {

using bytes = std::vector<unsigned char>;
namespace engine = vorn::engine;

// Function 0 is the main program. The bytes are copied, so the result outlives the next reset.
bytes main_code() {
  return engine::functions[0].code;
}

// Without an "@r" in the text nothing runs, and the code stays as it was loaded.
bytes stored(std::string_view text) {
  engine_test::reset_engine();
  engine::load_text(text);
  return main_code();
}

struct stored_case {
  const char *text;
  bytes code;
};

// A name number below 128 takes one byte. A larger one takes its high part plus 128, then its low
// byte: 300 = 1 * 256 + 44 gives 129, 44. Labels always take two bytes, low first, so 300 gives
// 44, 1. Digits of a constant are stored as values (A is 10), but the argument kinds after a
// call's comma stay characters.
const stored_case stored_cases[] = {
    {"l4:s127:", {'l', 4, 's', 127}},
    {"l200:s300:", {'l', 128, 200, 's', 129, 44}},          // two bytes from 128 up
    {"J300:B0:Z65535:", {'J', 44, 1, 'B', 0, 0, 'Z', 255, 255}},  // low byte first
    {"K1A.F:", {'K', 1, 10, '.', 15, ':'}},
    {"K1\n2:K12:", {'K', 1, 2, ':', 'K', 1, 2, ':'}},          // a newline in a constant is dropped
    {"w\"a\nb\"1\n2", {'w', 'a', '\n', 'b', '"', '1', '2'}},    // kept only inside the string
    {"C1:C2,10:", {'C', 1, ':', 'C', 2, '1', '0', ':'}},
    {"cIcX", {'c', 'I', 'c', 'X'}},
    {"N5:@xp", {'p'}},                                           // labels and unknown directives store nothing
    {"K1: ", {'K', 1, ':', ' '}},                                // a space is stored, to fail when run
};

TEST(load_text, stores_each_form) {
  for (const stored_case &c : stored_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stored(c.text), c.code);
  }
}

// The cuts fall after 'K', inside the number, between 'w' and its quote, and inside the string, so
// the loader must keep its state from one load_text call to the next.
TEST(load_text, pieces_split_constants_and_strings) {
  engine_test::reset_engine();
  engine_test::run_result r = engine_test::load_pieces({"K", "12", ".5", ":W", "w", "\"ab", "c\"@r"});
  EXPECT_EQ(r.out, "12.5\nabc");
  EXPECT_EQ(main_code(), stored("K12.5:Ww\"abc\""));
}

// Parameters stand before the '.', autos between it and the '[', and a minus marks an array. Each
// list is reversed: autos 5,6,7 are held as 7, 6, 5.
TEST(load_text, definition_header_lists_hold_last_entry_first) {
  engine_test::reset_engine();
  engine::load_text("F1,4.5,6,7[0R]F2,4,-2,5.-3,8[0R]F3,.[0R]");
  EXPECT_EQ(engine::functions[1].params, (engine::name_list{4}));
  EXPECT_EQ(engine::functions[1].autos, (engine::name_list{7, 6, 5}));
  EXPECT_EQ(engine::functions[2].params, (engine::name_list{5, -2, 4}));
  EXPECT_EQ(engine::functions[2].autos, (engine::name_list{8, -3}));
  EXPECT_TRUE(engine::functions[3].params.empty());
  EXPECT_TRUE(engine::functions[3].autos.empty());
  EXPECT_TRUE(engine::functions[3].defined);
  EXPECT_EQ(engine::functions[3].code, (bytes{'0', 'R'}));
  EXPECT_TRUE(main_code().empty());  // loading went back to the main program
}

// "@r" keeps the code, so the second run starts again from the top and prints 1 and 2. "@i"
// discards it, so the third run prints only 3.
TEST(load_text, directives_run_and_discard_the_main_program) {
  EXPECT_EQ(engine_test::run_text("K1:W@rK2:W@r@iK3:W@r").out, "1\n1\n2\n3\n");
}

// 65535 is the largest number the two label bytes can hold. The jump passes over the code that
// would print 1.
TEST(load_text, labels_up_to_65535) {
  EXPECT_EQ(engine_test::run_text("J65535:K1:WN65535:K2:W@r").out, "2\n");
}

// Tested for a jump and for a label's definition. EXPECT_EXIT runs each in a child process, so the
// exit does not end the test program.
TEST(load_text, label_above_65535_ends_the_program) {
  EXPECT_EXIT(stored("J65536:"), testing::ExitedWithCode(1), "^Program too big.\n$");
  EXPECT_EXIT(stored("N65536:"), testing::ExitedWithCode(1), "^Program too big.\n$");
}

// Number 200 needs 201 slots, rounded up to 7 * 32 = 224. Number 300 needs 301, rounded up to 10 *
// 32 = 320.
TEST(load_text, tables_grow_to_hold_the_numbers_stored) {
  engine_test::run_result r = engine_test::run_text("K1:s200:pl200:WK2:K3:S300:pK2:L300:W@r");
  EXPECT_EQ(r.out, "1\n3\n");
  EXPECT_EQ(engine::variable_names.size(), 224u);  // grown in steps of 32
  EXPECT_EQ(engine::array_names.size(), 320u);
}

// The two-byte form leaves 7 + 8 = 15 bits for the number, so 32767 is the last that fits. The
// error also keeps the rest of the text from running.
TEST(load_text, name_number_beyond_two_bytes_is_an_error) {
  engine_test::run_result r = engine_test::run_text("l32768:K1:W@r");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: Name number out of range.\n");
}

// The size limit is inclusive. The body is only stored, never called, so any one-byte instruction
// would do as filler.
TEST(emit_byte, function_holds_16384_bytes) {
  engine_test::reset_engine();
  engine_test::run_result r =
      engine_test::load_pieces({"F1,.[", std::string(engine::CODE_MAX, 'p'), "]"});
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(engine::functions[1].defined);
  EXPECT_EQ(engine::functions[1].code.size(), 16384u);
}

// "K1:W" stores 4 bytes, and CODE_MAX - 3 more make exactly one too many. The code after that must
// not report the error again.
TEST(emit_byte, one_byte_more_is_too_big_once) {
  engine_test::reset_engine();
  engine_test::run_result r =
      engine_test::load_pieces({"K1:W", std::string(engine::CODE_MAX - 3, 'p'), "K2:W@r"});
  EXPECT_EQ(r.out, "");  // "@r" is ignored with the rest of the item
  EXPECT_EQ(r.err, "Error: Function too big.\n");
}

// The old body must not survive a failed replacement. The 5 comes from the call made before it,
// since the collected output is not emptied in between.
TEST(emit_byte, failed_redefinition_leaves_the_function_undefined) {
  engine_test::reset_engine();
  engine_test::load_pieces({"F1,.[K5:R0R]C1:W@r"});
  engine_test::load_pieces({"F1,.[", std::string(engine::CODE_MAX + 1, 'p'), "]"});
  vorn::console::compile_error_flag = false;  // the next item starts clean
  // Drops the first piece's main code, which "@r" left in place, so the new call starts at address
  // 0 and its error names address 2.
  engine::reset_main();
  engine_test::run_result r = engine_test::load_pieces({"C1:@r"});
  EXPECT_EQ(r.out, "5\n");
  EXPECT_EQ(r.err,
            "Error: Function too big.\n"
            "Runtime error (func=(main), adr=2): Function f not defined.\n");
}

// Label 3 exists only in the first body, so finding it would mean the old labels were kept. The
// call passes no argument, which fits only the new, empty parameter list.
TEST(load_text, redefinition_replaces_code_labels_and_lists) {
  engine_test::run_result r =
      engine_test::run_text("F1,4.5[N3:l4:R0R]F1,.[J3:0R]C1:@r");
  EXPECT_EQ(r.err, "Runtime error (func=f, adr=3): Jump to undefined label 3.\n");
}

}  // namespace

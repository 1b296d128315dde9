// Storage through code text: sparse arrays at their bounds and as they
// deepen, array autos, and tables that grow under live values.

#include "vorn/engine/storage.h"

#include <gtest/gtest.h>

#include "tests/vorn/engine/engine_double.h"

namespace {

struct code_case {
  const char *code;
  const char *out;
};

constexpr code_case array_cases[] = {
    {"K65535:K9:S1:pK65535:L1:W@r", "9\n"},                  // the last index
    {"0K4:S1:p0L1:W@r", "4\n"},
    {"K1:K8:S1:pK1.9:L1:W@r", "8\n"},                        // the fraction is dropped
    {"K300:K5:S1:pK299:L1:WK300:L1:W0L1:W@r", "0\n5\n0\n"},   // depth 3 from empty
    {"K5:1S1:pK65535:K2:S1:pK5:L1:WK65535:L1:W@r", "1\n2\n"},  // deepening keeps elements
    {"K3:K7:S1:pK3:L2:W@r", "0\n"},                           // arrays are separate
};

TEST(element_slot, sparse_tree_keeps_every_index) {
  for (const code_case &c : array_cases) {
    SCOPED_TRACE(c.code);
    engine_test::run_result r = engine_test::run_text(c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(instance_push_list, array_auto_starts_empty_and_goes_away) {
  engine_test::run_result r =
      engine_test::run_text("F1,.-1[K1:L1:WK1:K6:S1:p0R]K1:K5:S1:pC1:pK1:L1:W@r");
  EXPECT_EQ(r.out, "0\n5\n");
}

TEST(grow_variable_table, live_values_survive_growth) {
  engine_test::reset_engine();
  engine_test::load_pieces({"F1,4.[l4:R0R]K5:s4:pK1:K6:S1:p@r"});
  vorn::engine::grow_function_table();
  vorn::engine::grow_variable_table();
  vorn::engine::grow_array_table();
  EXPECT_EQ(vorn::engine::variable_names[4], "x");
  EXPECT_EQ(vorn::engine::function_names[0], "(main)");
  engine_test::run_result r = engine_test::load_pieces({"@il4:C1,0:WK1:L1:W@r"});
  EXPECT_EQ(r.out, "5\n6\n");
}

}  // namespace

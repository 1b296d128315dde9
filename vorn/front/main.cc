// The entry point of vorn: start-up in order, then the parser over all
// inputs.

#include <cstdio>
#include <new>

#include "number/number.h"
#include "vorn/console/input.h"
#include "vorn/console/output.h"
#include "vorn/console/report.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"
#include "vorn/engine/storage.h"
#include "vorn/front/codegen.h"
#include "vorn/front/driver.h"
#include "vorn/front/names.h"
#include "vorn/front/parser.h"
#include "vorn/front/scanner.h"

// Reads the options first, since executor_init and init_gen depend on the mode flags, then readies
// storage, console and names before the parser pulls tokens through next_token.
int main(int argc, char **argv) {
  using namespace vorn;
  std::set_new_handler(number::out_of_memory);
  front::parse_options(argc, argv);
  engine::storage_init();
  // These are pointers, so the console sees later changes; function_names stays valid as the table
  // grows because it points at the vector itself.
  console::run = {.function = &engine::position.function,
                  .address = &engine::position.address,
                  .function_names = &engine::function_names,
                  .stop_flag = &engine::stop_flag};
  engine::reset_main();
  engine::executor_init(console::mode.interactive);
  console::input_init(front::complete_word);
  // Must precede open_first_input: numbering restarts at 1 here, which gives the library's
  // functions 1 to 6.
  front::init_names();
  front::init_gen();
  front::open_first_input();
  front::parse_program(front::next_token);
  // Ends the line that init_gen's last "@i" left open.
  if (console::mode.emit_code_only) std::putchar('\n');
  console::exit_flushed();  // output still buffered may fail to arrive too
}

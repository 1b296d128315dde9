// The entry point of vorn: start-up in order, then the parser over all
// inputs.

#include <csignal>
#include <cstdio>
#include <new>

#include "number/number.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"
#include "vorn/engine/storage.h"
#include "vorn/front/codegen.h"
#include "vorn/front/driver.h"
#include "vorn/front/names.h"
#include "vorn/front/parser.h"

int main(int argc, char **argv) {
  using namespace vorn;
  std::set_new_handler(number::out_of_memory);
  front::parse_options(argc, argv);
  engine::storage_init();
  engine::reset_main();
  engine::executor_init(front::mode.interactive);
  if (front::mode.interactive) std::signal(SIGINT, front::interrupt_notice);
  front::init_names();
  front::init_gen();
  front::open_next_input();
  front::parse_program();
  if (front::mode.emit_code_only) std::putchar('\n');
  // Output still buffered may fail to arrive too: then the run failed.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

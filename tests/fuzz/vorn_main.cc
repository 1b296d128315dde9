// vorn's main as vorn_main, which the harness calls once per input.
#define main vorn_main
#include "vorn/front/main.cc"

// pilk's main as pilk_main, which the harness calls once per input.
#define main pilk_main
#include "pilk/main.cc"

#pragma once
// Included first into the harness's copy of the product sources
// (-include): their exit() becomes harness_exit(), which throws inside a
// run so that the product's stack unwinds back to the harness. The C
// library's exit is declared noexcept, so an exception from a wrapped exit
// could not pass the product's frames; this function is not.

#include <cstdlib>

[[noreturn]] void harness_exit(int status);

namespace std {
using ::harness_exit;
}  // namespace std

#define exit harness_exit

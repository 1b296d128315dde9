// The banner, welcome, licence and limits texts.

#include "vorn/front/texts.h"

#include <cstdio>

#include "vorn/console/output.h"

namespace vorn::front {

// The extern declaration in texts.h gives this const external linkage; without that include it
// would be private to this file.
const std::string_view version_banner =
    "vorn 1.0\n"
    "Copyright (C) 2026 the pilk and vorn authors";

void welcome() {
  std::fputs(
      "vorn is free software and comes with no warranty.\n"
      "Type warranty for the details, quit to leave.\n",
      stdout);
}

void warranty(std::string_view prefix) {
  // The text below goes straight to stdout through stdio, so the console module is told first.
  console::line_ended_elsewhere();
  // A string_view need not end in a NUL, so each length is passed as the int precision that %.*s
  // takes.
  std::printf("\n%.*s%.*s\n\n", static_cast<int>(prefix.size()), prefix.data(),
              static_cast<int>(version_banner.size()), version_banner.data());
  std::fputs(
      "    You may use, copy, change and share this program freely, under\n"
      "    the 2-clause BSD licence: each copy keeps the copyright notice,\n"
      "    the licence and the disclaimer (the file LICENSE).\n"
      "\n"
      "    It is provided as it is, without any warranty: nothing is\n"
      "    promised about what it does or what it is good for.\n"
      "\n",
      stdout);
}

void print_limits() {
  console::line_ended_elsewhere();
  std::printf("VORN_BASE_MAX     = %d\n", 2147483647);
  // The L suffix makes the argument a long, as %ld requires; change both together.
  std::printf("VORN_DIM_MAX      = %ld\n", 65535L);
  std::printf("VORN_SCALE_MAX    = %d\n", 2147483647);
  std::printf("VORN_STRING_MAX   = %d\n", 2147483647);
  std::printf("MAX Exponent    = %ld\n", 2147483647L);
  std::printf("MAX code        = %ld\n", 16384L);
  // Integer division drops the remainder, so this prints 23860929.
  std::printf("multiply digits = %ld\n", 2147483647L / 90);
  std::printf("Number of vars  = %ld\n", 32767L);
}

}  // namespace vorn::front

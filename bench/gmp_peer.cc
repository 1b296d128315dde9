// The physical-limit peer of the whole-program runner: each workload of
// run_peers.py done with binary big integers. Built only for bench/, never
// linked into the calculators.
//
// Usage: gmp_peer WORKLOAD N < input; the input is what the workload reads.
// For the repeated workloads (mulrep, divrep) N is the count of repetitions.

#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string read_all() {
  std::string s;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) s.append(buf, n);
  return s;
}

// The whitespace-separated words of the input, as numbers.
void read_numbers(mpz_t a, mpz_t b) {
  std::string s = read_all();
  size_t sp = s.find_first_of(" \n");
  std::string second = sp == std::string::npos ? "" : s.substr(sp + 1);
  second.erase(second.find_last_not_of(" \n") + 1);
  mpz_set_str(a, s.substr(0, sp).c_str(), 10);
  if (b) mpz_set_str(b, second.c_str(), 10);
}

// The first three whitespace-separated words of the input, as numbers.
void read_three(mpz_t a, mpz_t b, mpz_t c) {
  std::string s = read_all();
  mpz_ptr out[] = {a, b, c};
  size_t at = 0;
  for (mpz_ptr x : out) {
    size_t start = s.find_first_not_of(" \n", at);
    at = s.find_first_of(" \n", start);
    mpz_set_str(x, s.substr(start, at - start).c_str(), 10);
  }
}

void print(const mpz_t x, int base) {
  mpz_out_str(stdout, base, x);
  std::putchar('\n');
}

// Fixed-point arctangent of 1/k scaled by 10^digits: the alternating series.
void arctan_inverse(mpz_t r, unsigned long k, const mpz_t one) {
  mpz_t term, t;
  mpz_inits(term, t, nullptr);
  mpz_tdiv_q_ui(term, one, k);
  mpz_set(r, term);
  unsigned long k2 = k * k;
  for (unsigned long n = 3; mpz_sgn(term) != 0; n += 2) {
    mpz_tdiv_q_ui(term, term, k2);
    mpz_tdiv_q_ui(t, term, n);
    if ((n / 2) % 2) mpz_sub(r, r, t);
    else mpz_add(r, r, t);
  }
  mpz_clears(term, t, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gmp_peer WORKLOAD N < input\n");
    return 2;
  }
  const char *w = argv[1];
  unsigned long n = std::strtoul(argv[2], nullptr, 10);
  mpz_t a, b, r;
  mpz_inits(a, b, r, nullptr);
  if (!std::strcmp(w, "mul")) {
    read_numbers(a, b);
    mpz_mul(r, a, b);
    print(r, 10);
  } else if (!std::strcmp(w, "div")) {
    read_numbers(a, b);
    mpz_tdiv_q(r, a, b);
    print(r, 10);
  } else if (!std::strcmp(w, "inv7")) {  // 10^n / 7
    mpz_ui_pow_ui(a, 10, n);
    mpz_tdiv_q_ui(r, a, 7);
    print(r, 10);
  } else if (!std::strcmp(w, "sqrt2")) {  // sqrt(2 * 10^2n)
    mpz_ui_pow_ui(a, 10, 2 * n);
    mpz_mul_ui(a, a, 2);
    mpz_sqrt(r, a);
    print(r, 10);
  } else if (!std::strcmp(w, "pow")) {  // N = base, exponent and output base read
    read_numbers(a, b);
    mpz_pow_ui(r, a, mpz_get_ui(b));
    print(r, static_cast<int>(n));
  } else if (!std::strcmp(w, "pi")) {  // Machin: 16 atan(1/5) - 4 atan(1/239)
    mpz_t one, x, y;
    mpz_inits(one, x, y, nullptr);
    mpz_ui_pow_ui(one, 10, n + 10);
    arctan_inverse(x, 5, one);
    arctan_inverse(y, 239, one);
    mpz_mul_ui(x, x, 16);
    mpz_submul_ui(x, y, 4);
    mpz_ui_pow_ui(one, 10, 10);
    mpz_tdiv_q(r, x, one);
    print(r, 10);
    mpz_clears(one, x, y, nullptr);
  } else if (!std::strcmp(w, "sum")) {
    for (unsigned long i = 1; i <= n; ++i) mpz_add_ui(r, r, i);
    print(r, 10);
  } else if (!std::strcmp(w, "fact")) {
    mpz_set_ui(r, 1);
    for (unsigned long i = 2; i <= n; ++i) mpz_mul_ui(r, r, i);
    print(r, 10);
  } else if (!std::strcmp(w, "mulrep")) {  // N repetitions of A * B
    read_numbers(a, b);
    for (unsigned long i = 0; i < n; ++i) mpz_mul(r, a, b);
    print(r, 10);
  } else if (!std::strcmp(w, "divrep")) {  // N repetitions of (A * C) / B
    mpz_t c;
    mpz_init(c);
    read_three(a, c, b);
    mpz_mul(a, a, c);
    for (unsigned long i = 0; i < n; ++i) mpz_tdiv_q(r, a, b);
    print(r, 10);
    mpz_clear(c);
  } else if (!std::strcmp(w, "echo")) {
    read_numbers(a, nullptr);
    print(a, 10);
  } else {
    std::fprintf(stderr, "gmp_peer: unknown workload %s\n", w);
    return 2;
  }
  mpz_clears(a, b, r, nullptr);
  return 0;
}

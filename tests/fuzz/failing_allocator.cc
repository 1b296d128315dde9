// An allocator that fails once, at the k-th allocation of the program, for
// the allocation-failure tests: FAIL_ALLOCATION_AT=k in the environment. It
// counts malloc, calloc and realloc of the program's own objects (linked
// with --wrap) and every operator new, which follows the new-handler
// protocol as the standard one does. With FAIL_ALLOCATION_COUNT=path the
// count reached is written to path at exit.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" {
void *__real_malloc(std::size_t size);
void *__real_calloc(std::size_t count, std::size_t size);
void *__real_realloc(void *block, std::size_t size);
}

namespace {

long fail_at = -2;  // -2 until the environment is read; -1 for never
long allocation_count = 0;

bool this_one_fails() {
  if (fail_at == -2) {
    const char *text = std::getenv("FAIL_ALLOCATION_AT");
    fail_at = text == nullptr ? -1 : std::atol(text);
  }
  return ++allocation_count == fail_at;
}

__attribute__((destructor)) void write_count() {
  const char *path = std::getenv("FAIL_ALLOCATION_COUNT");
  if (path == nullptr) return;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char text[32];
  int length = std::snprintf(text, sizeof text, "%ld\n", allocation_count);
  [[maybe_unused]] ssize_t written = write(fd, text, static_cast<std::size_t>(length));
  close(fd);
}

void *new_block(std::size_t size) {
  bool failing = this_one_fails();
  for (;;) {
    void *p = failing ? nullptr : __real_malloc(size == 0 ? 1 : size);
    if (p != nullptr) return p;
    failing = false;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

extern "C" {

void *__wrap_malloc(std::size_t size) { return this_one_fails() ? nullptr : __real_malloc(size); }

void *__wrap_calloc(std::size_t count, std::size_t size) {
  return this_one_fails() ? nullptr : __real_calloc(count, size);
}

void *__wrap_realloc(void *block, std::size_t size) {
  return this_one_fails() ? nullptr : __real_realloc(block, size);
}

}  // extern "C"

void *operator new(std::size_t size) { return new_block(size); }
void *operator new[](std::size_t size) { return new_block(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return this_one_fails() ? nullptr : __real_malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return this_one_fails() ? nullptr : __real_malloc(size == 0 ? 1 : size);
}
void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }

// Key decoding over a buffer of the bytes read from standard input. Bytes
// after the line's Enter stay in the buffer for the next line.

#include "line_editor/keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "line_editor/terminal.h"

namespace line_editor {
namespace {

// How long the rest of a sequence may take to arrive after its first byte:
// an Escape alone is told from the start of a sequence by the wait.
constexpr int SEQUENCE_WAIT_MS = 50;

enum byte_mark : int { BYTE_TIMEOUT = -1, BYTE_INTERRUPTED = -2, BYTE_END = -3 };

std::string buffer;
std::size_t buffer_pos = 0;

// The next byte, waiting for it up to wait_ms (-1: for ever).
int next_byte(int wait_ms) {
  if (buffer_pos == buffer.size()) {
    struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signal_fd(), POLLIN, 0}};
    int ready = poll(p, 2, wait_ms);
    if (ready < 0) return errno == EINTR ? BYTE_INTERRUPTED : BYTE_END;
    if (ready == 0) return BYTE_TIMEOUT;
    if (p[1].revents) {
      terminal_signals_seen();
      return BYTE_INTERRUPTED;
    }
    char bytes[4096];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) return BYTE_INTERRUPTED;
    if (n <= 0) return BYTE_END;
    buffer.assign(bytes, static_cast<std::size_t>(n));
    buffer_pos = 0;
  }
  return static_cast<unsigned char>(buffer[buffer_pos++]);
}

// A byte within a sequence, whose bytes come together: a signal does not
// break it off.
int sequence_byte() {
  int b;
  while ((b = next_byte(SEQUENCE_WAIT_MS)) == BYTE_INTERRUPTED) {
  }
  return b;
}

void put_back() {
  --buffer_pos;
}

key_kind tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return KEY_HOME;
    case 3: return KEY_DELETE;
    case 4:
    case 8: return KEY_END;
    case 200: return KEY_PASTE_START;
    case 201: return KEY_PASTE_END;
  }
  return KEY_NONE;
}

key_kind letter_key(int letter, int modifier) {
  bool ctrl_or_alt = modifier == 3 || modifier == 5;
  switch (letter) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return ctrl_or_alt ? KEY_WORD_RIGHT : KEY_RIGHT;
    case 'D': return ctrl_or_alt ? KEY_WORD_LEFT : KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
  }
  return KEY_NONE;
}

// After ESC [: parameters, then the final byte.
key control_sequence() {
  int params[2] = {0, 0}, count = 0, b;
  while ((b = sequence_byte()) >= 0x20 && b < 0x40) {
    if (b >= '0' && b <= '9' && params[count] < 10000)
      params[count] = params[count] * 10 + (b - '0');
    if (b == ';' && count < 1) ++count;
  }
  if (b < 0x40 || b > 0x7E) {  // broken off: what came is dropped
    if (b >= 0) put_back();
    return {};
  }
  if (b == 'R' && count == 1) return {KEY_CURSOR_REPORT, static_cast<char32_t>(params[1])};
  return {b == '~' ? tilde_key(params[0]) : letter_key(b, params[1]), 0};
}

key_kind alt_key(int b) {
  switch (b) {
    case 'b':
    case 'B': return KEY_WORD_LEFT;
    case 'f':
    case 'F': return KEY_WORD_RIGHT;
    case 'd':
    case 'D': return KEY_DELETE_WORD;
    case 0x7F:
    case 0x08: return KEY_RUB_WORD;
  }
  return KEY_NONE;
}

key escape_sequence() {
  int b = sequence_byte();
  if (b < 0) return {KEY_ESCAPE, 0};
  if (b == '[') return control_sequence();
  if (b == 'O') {
    int letter = sequence_byte();
    return {letter < 0 ? KEY_NONE : letter_key(letter, 0), 0};
  }
  return {alt_key(b), 0};
}

// A character of two to four bytes, or KEY_NONE for bytes that are not
// UTF-8 (dropped, so that the line stays valid UTF-8).
key utf8_key(int lead) {
  int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead >= 0xF5) return {};
  char32_t code = static_cast<char32_t>(lead & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    int b = sequence_byte();
    if (b < 0 || (b & 0xC0) != 0x80) {
      if (b >= 0) put_back();
      return {};
    }
    code = (code << 6) | static_cast<char32_t>(b & 0x3F);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0) return {};
  return {KEY_TEXT, code};
}

}  // namespace

key key_read(int wait_ms) {
  int b = next_byte(wait_ms);
  if (b == BYTE_INTERRUPTED) return {KEY_INTERRUPTED, 0};
  if (b == BYTE_TIMEOUT) return {KEY_TIMEOUT, 0};
  if (b < 0) return {KEY_INPUT_END, 0};
  if (b == 0x1B) return escape_sequence();
  if (b < 0x20 || b == 0x7F) return {KEY_CONTROL, static_cast<char32_t>(b)};
  if (b < 0x80) return {KEY_TEXT, static_cast<char32_t>(b)};
  return utf8_key(b);
}

bool key_waiting() {
  if (buffer_pos < buffer.size()) return true;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace line_editor

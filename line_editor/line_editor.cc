// Standard input through the line editor at a terminal, or straight from
// the stream. Built without the editor (-DLINE_EDITING=OFF), only the
// stream path remains.

#include "line_editor/line_editor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#ifdef LINE_EDITING
#include "line_editor/editor.h"
#endif

namespace line_editor {
namespace {

bool editing_flag = false;

// The stream path: a read that a signal breaks off clears the error, so that
// the stream can be read again.
int read_stream() {
  int c = std::getc(stdin);
  if (c != EOF) return c;
  if (!std::ferror(stdin)) return INPUT_END;
  bool interrupted = errno == EINTR;
  std::clearerr(stdin);
  return interrupted ? INPUT_INTERRUPTED : INPUT_END;
}

#ifdef LINE_EDITING

struct input_state {
  editor_options options;
  std::string line;     // the line being handed out, its newline included
  std::size_t pos = 0;  // the next byte of line to hand out
  bool ended = false;   // Ctrl-D, or the terminal went away
};
input_state state;

int read_edited() {
  while (state.pos == state.line.size()) {
    if (state.ended) return INPUT_END;
    switch (edit_line(state.options, &state.line)) {
      case EDIT_LINE:
        state.line += '\n';
        state.pos = 0;
        break;
      case EDIT_END:
        state.ended = true;
        return INPUT_END;
      case EDIT_INTERRUPTED: return INPUT_INTERRUPTED;
      case EDIT_UNAVAILABLE:
        editing_flag = false;
        return read_stream();
    }
  }
  return static_cast<unsigned char>(state.line[state.pos++]);
}

#endif  // LINE_EDITING

}  // namespace

bool input_setup(const editor_options &options) {
#ifdef LINE_EDITING
  state.options = options;
  editing_flag = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
#else
  (void)options;
  editing_flag = false;
#endif
  return editing_flag;
}

int read_byte() {
#ifdef LINE_EDITING
  if (editing_flag) return read_edited();
#endif
  return read_stream();
}

}  // namespace line_editor

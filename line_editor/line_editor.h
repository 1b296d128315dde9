#pragma once
// Standard input, a byte at a time, for both programs: through the line
// editor of line_editor/ when standard input and standard output are both
// terminals, otherwise straight from the stream. The editor writes no
// prompt, keeps its history in memory only and reads no configuration file.

#include <string>
#include <string_view>
#include <vector>

namespace line_editor {

// What read_byte gives besides a byte 0 to 255.
enum input_mark : int {
  INPUT_END = -1,          // standard input has ended; it stays ended
  INPUT_INTERRUPTED = -2,  // a signal handler ran while the read waited
};

// Fills *matches with every completion of word, the letters, digits and
// underscores just before the cursor. The order and repeats do not matter.
using completer = void (*)(std::string_view word, std::vector<std::string> *matches);

// The text that the program has written on the terminal's current line, so
// far as it knows it (for instance "x? " before a read), or "".
using line_source = const char *(*)();

struct editor_options {
  const char *program_name = "";   // names the editor's instance
  completer complete = nullptr;    // Tab completes through it; nullptr: Tab inserts itself
  line_source written = nullptr;   // nullptr: the line is taken to start at column 0
  void (*line_ended)() = nullptr;  // told when Enter has ended an edited line on the screen
};

// Decides how standard input is read: edited when the build has the line
// editor and the streams stdin and stdout are both terminals. The editor
// itself starts at the first read. Returns whether lines will be edited.
// Call once, before the first read_byte.
bool input_setup(const editor_options &options);

// The next byte of standard input, or a mark. Edited, a line is taken when
// Enter is pressed, its newline included, and given byte by byte; an
// interrupt while it is edited discards it and gives INPUT_INTERRUPTED, as
// does a read of the stream that a signal breaks off (the stream stays
// usable). Ctrl-D on an empty line, like the end of the stream, gives
// INPUT_END from then on.
int read_byte();

}  // namespace line_editor

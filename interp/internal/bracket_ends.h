// Where the brackets nested in a bracketed command end. The scan that finds
// the end of a deeply nested "[...]" passes every bracket inside it; it notes
// their ends, and the evaluations of the inner texts look them up instead of
// scanning their own text again. Without this each level of nesting scanned
// the whole rest of the text, so the work grew with the square of the depth.
#pragma once

#include <memory>
#include <unordered_map>

struct korvaBracketEnds {
  // Offset of a nested "[" -> offset of its "]", both counted from the first
  // character inside the outermost bracket that was scanned.
  std::unordered_map<long, long> close_of;
};

// What the evaluation of a bracketed command's text receives from the one
// around it: the table, and the offset in it where its own text starts.
struct korvaBracketHint {
  std::shared_ptr<const korvaBracketEnds> ends;
  long base = 0;
};

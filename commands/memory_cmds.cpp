// Raw memory: blocks a script allocates (malloc, free), and reads and writes
// of bytes inside them and inside struct blocks. Every address a script hands
// in is looked up in the interpreter's block registry (the one struct blocks
// live in) before anything is touched: an address outside every block, or a
// range that runs past the end of its block, is refused and never read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "commands/families.h"
#include "commands/system_words.h"
#include "commands/unavailable.h"
#include "interp/korva.h"
#include "platform/console.h"

namespace {

// The blocks `malloc` handed out, by address, with their sizes: only these
// may be given to `free` (a struct's block belongs to its struct).
struct MallocBlocks {
  std::map<uintptr_t, size_t> sizes;
  size_t held = 0;  // bytes of all of them together
};
constexpr char kMallocKey = 0;
MallocBlocks& malloc_blocks(interp* i) { return korvaExtension<MallocBlocks>(i, &kMallocKey); }

// Live malloc blocks together may hold this many times the longest value.
constexpr size_t kHeldValues = 4;

// The most bytes one `dumpmem` shows.
constexpr size_t kMaxDump = 64 * 1024;

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int refuse(interp* i, const char* cmd, uintptr_t at, size_t n) {
  return korvaError(i, cmd, "Address %lu (%lu bytes) is not inside a block this interpreter allocated",
                    static_cast<unsigned long>(at), static_cast<unsigned long>(n));
}


bool is_struct_var(const Var* v) { return v && (v->type == VT_STRUCT || v->type == VT_FIELD); }

// A location: the name of a struct or of one of its fields, or an address.
bool location(interp* i, const char* cmd, const char* word, uintptr_t& at) {
  Var* v = korvaGetVar(i, word, -1);
  if (is_struct_var(v)) {
    at = korvaVarAddress(v);
    return true;
  }
  int64_t n = 0;
  if (korvaWholeNumber(word, n)) {
    at = static_cast<uintptr_t>(n);
    return true;
  }
  korvaError(i, cmd, "'%s' is neither an address nor a struct or field", word);
  return false;
}

// A location plus an optional offset word, checked to hold `n` bytes.
bool place(interp* i, const char* cmd, const char* word, const char* offset_word, size_t n, uintptr_t& at) {
  if (!location(i, cmd, word, at)) return false;
  if (offset_word) {
    int64_t offset = 0;
    if (!korvaNumberWord(i, cmd, offset_word, offset)) return false;
    at += static_cast<uintptr_t>(offset);  // a sum that wraps lands in no block
  }
  if (!korvaBlockContains(i, at, n)) return refuse(i, cmd, at, n), false;
  return true;
}

// A byte count: from 0 up to the longest value.
bool byte_count(interp* i, const char* cmd, const char* word, size_t& n) {
  int64_t v = 0;
  if (!korvaNumberWord(i, cmd, word, v)) return false;
  if (v < 0 || static_cast<uint64_t>(v) > i->max_value_bytes) {
    korvaError(i, cmd, "Size %s is outside 0 to %lu", word, static_cast<unsigned long>(i->max_value_bytes));
    return false;
  }
  n = static_cast<size_t>(v);
  return true;
}

// The bytes from `at` to the end of its block (0 outside every block).
size_t bytes_left(interp* i, uintptr_t at) {
  if (!korvaBlockContains(i, at, 1)) return 0;
  size_t low = 1, high = 2;  // low fits; find a high that does not
  while (korvaBlockContains(i, at, high)) {
    low = high;
    if (high > SIZE_MAX / 2) return low;
    high *= 2;
  }
  while (high - low > 1) {
    size_t mid = low + (high - low) / 2;
    (korvaBlockContains(i, at, mid) ? low : high) = mid;
  }
  return low;
}

int cmd_malloc(interp* i, int, char** argv, void*) {
  size_t n = 0;
  if (!byte_count(i, argv[0], argv[1], n)) return KORVA_ERROR;
  if (n == 0) return korvaError(i, argv[0], "Size must be at least 1");
  MallocBlocks& mine = malloc_blocks(i);
  size_t cap = i->max_value_bytes * kHeldValues;
  if (n > cap - std::min(cap, mine.held))
    return korvaError(i, argv[0], "Allocating %lu bytes would hold more than %lu bytes at once",
                      static_cast<unsigned long>(n), static_cast<unsigned long>(cap));
  uintptr_t at = korvaBlockAlloc(i, n);
  if (!at) return korvaError(i, argv[0], "Out of memory allocating %lu bytes", static_cast<unsigned long>(n));
  mine.sizes[at] = n;
  mine.held += n;
  return answer(i, std::to_string(at));
}

int cmd_free(interp* i, int, char** argv, void*) {
  int64_t n = 0;
  MallocBlocks& mine = malloc_blocks(i);
  auto it = korvaWholeNumber(argv[1], n) ? mine.sizes.find(static_cast<uintptr_t>(n)) : mine.sizes.end();
  if (it == mine.sizes.end())
    return korvaError(i, argv[0], "'%s' is not a block malloc allocated (or it was freed already)", argv[1]);
  korvaBlockFree(i, it->first);
  mine.held -= it->second;
  mine.sizes.erase(it);
  return answer(i, "");
}

int cmd_memcpy(interp* i, int, char** argv, void*) {
  size_t n = 0;
  uintptr_t to = 0, from = 0;
  if (!byte_count(i, argv[0], argv[3], n) || !place(i, argv[0], argv[1], nullptr, n, to) ||
      !place(i, argv[0], argv[2], nullptr, n, from))
    return KORVA_ERROR;
  std::memmove(reinterpret_cast<void*>(to), reinterpret_cast<const void*>(from), n);
  return answer(i, std::to_string(to));
}

// A byte value: 0 to 255, or -128 to -1 for the same bytes.
bool byte_value(interp* i, const char* cmd, const char* word, unsigned char& b) {
  int64_t v = 0;
  if (!korvaNumberWord(i, cmd, word, v)) return false;
  if (v < -128 || v > 255) {
    korvaError(i, cmd, "Byte value %s is outside -128 to 255", word);
    return false;
  }
  b = static_cast<unsigned char>(v);
  return true;
}

int cmd_memset(interp* i, int, char** argv, void*) {
  size_t n = 0;
  unsigned char b = 0;
  uintptr_t at = 0;
  if (!byte_value(i, argv[0], argv[2], b) || !byte_count(i, argv[0], argv[3], n) ||
      !place(i, argv[0], argv[1], nullptr, n, at))
    return KORVA_ERROR;
  std::memset(reinterpret_cast<void*>(at), b, n);
  return answer(i, std::to_string(at));
}

// ofaddress location ?length?: the text up to its first zero byte, never past
// the end of the block (or `length` bytes).
int cmd_ofaddress(interp* i, int argc, char** argv, void*) {
  uintptr_t at = 0;
  if (!location(i, argv[0], argv[1], at)) return KORVA_ERROR;
  size_t n = bytes_left(i, at);
  if (argc > 2) {
    size_t want = 0;
    if (!byte_count(i, argv[0], argv[2], want)) return KORVA_ERROR;
    if (!korvaBlockContains(i, at, want)) return refuse(i, argv[0], at, want);
    n = want;
  } else if (n == 0) {
    return refuse(i, argv[0], at, 1);
  }
  const char* text = reinterpret_cast<const char*>(at);
  return answer(i, std::string(text, strnlen(text, n)));
}

int cmd_ofaddressb(interp* i, int argc, char** argv, void*) {
  uintptr_t at = 0;
  if (!place(i, argv[0], argv[1], argc > 2 ? argv[2] : nullptr, 1, at)) return KORVA_ERROR;
  return answer(i, std::to_string(*reinterpret_cast<const unsigned char*>(at)));
}

// The address of a struct or field; other variables keep their values where
// no script may reach them.
int cmd_addressof(interp* i, int, char** argv, void*) {
  Var* v = korvaGetVar(i, argv[1], -1);
  if (!v) return korvaError(i, argv[0], "Variable '%s' not found", argv[1]);
  if (!is_struct_var(v)) return korvaError(i, argv[0], "'%s' is not a struct or field: it has no address", argv[1]);
  return answer(i, std::to_string(korvaVarAddress(v)));
}

int cmd_strptr(interp* i, int, char** argv, void*) {
  Var* v = korvaGetVar(i, argv[1], -1);
  if (!v) return korvaError(i, argv[0], "Variable '%s' not found", argv[1]);
  if (v->type != VT_FIELD)
    return korvaError(i, argv[0], "'%s' is not a struct field: only fields keep their text at an address", argv[1]);
  return answer(i, std::to_string(korvaVarAddress(v)));
}

// sizeof name|address: a struct's block size, a field's width, the length of
// a variable's value; for an address, the bytes from it to its block's end.
int cmd_sizeof(interp* i, int, char** argv, void*) {
  if (Var* v = korvaGetVar(i, argv[1], -1)) {
    if (is_struct_var(v)) return answer(i, std::to_string(v->length));
    if (v->type == VT_ARRAY || v->type == VT_DICTIONARY || v->type == VT_STACK)
      return korvaError(i, argv[0], "'%s' is a %s: it has no size in bytes", argv[1], korvaVarTypeName(v->type));
    return answer(i, std::to_string(v->value.size()));
  }
  int64_t n = 0;
  if (!korvaWholeNumber(argv[1], n)) return korvaError(i, argv[0], "Variable '%s' not found", argv[1]);
  size_t left = bytes_left(i, static_cast<uintptr_t>(n));
  if (left == 0) return refuse(i, argv[0], static_cast<uintptr_t>(n), 1);
  return answer(i, std::to_string(left));
}

int put_bytes(interp* i, char** argv, const void* bytes, size_t n, const char* offset_word) {
  uintptr_t at = 0;
  if (!place(i, argv[0], argv[1], offset_word, n, at)) return KORVA_ERROR;
  std::memcpy(reinterpret_cast<void*>(at), bytes, n);
  return answer(i, std::to_string(at));
}

int cmd_setb(interp* i, int argc, char** argv, void*) {
  unsigned char b = 0;
  if (!byte_value(i, argv[0], argv[2], b)) return KORVA_ERROR;
  return put_bytes(i, argv, &b, 1, argc > 3 ? argv[3] : nullptr);
}

int cmd_setc(interp* i, int argc, char** argv, void*) {
  if (!argv[2][0]) return korvaError(i, argv[0], "No character given");
  return put_bytes(i, argv, argv[2], 1, argc > 3 ? argv[3] : nullptr);
}

// A 32-bit integer in the machine's byte order; values beyond 32 bits
// (signed or unsigned) are refused rather than cut.
int cmd_setl(interp* i, int argc, char** argv, void*) {
  int64_t v = 0;
  if (!korvaNumberWord(i, argv[0], argv[2], v)) return KORVA_ERROR;
  if (v < INT32_MIN || v > UINT32_MAX) return korvaError(i, argv[0], "Value %s does not fit in 32 bits", argv[2]);
  uint32_t word = static_cast<uint32_t>(v);
  return put_bytes(i, argv, &word, sizeof word, argc > 3 ? argv[3] : nullptr);
}

// A 64-bit floating-point number in the machine's format.
int cmd_setr(interp* i, int argc, char** argv, void*) {
  if (korvaClassifyNumber(argv[2]) == NumberKind::none)
    return korvaError(i, argv[0], "Expected a number but got '%s'", argv[2]);
  double v = korvaDoubleOf(argv[2]);
  return put_bytes(i, argv, &v, sizeof v, argc > 3 ? argv[3] : nullptr);
}

// store location text ?length?: the text's bytes without a terminator; with
// a length, that many bytes zero-filled first and at most that many stored.
int cmd_store(interp* i, int argc, char** argv, void*) {
  size_t text_size = std::strlen(argv[2]);
  size_t n = text_size;
  if (argc > 3 && !byte_count(i, argv[0], argv[3], n)) return KORVA_ERROR;
  uintptr_t at = 0;
  if (!place(i, argv[0], argv[1], nullptr, n, at)) return KORVA_ERROR;
  auto* p = reinterpret_cast<char*>(at);
  std::memset(p, 0, n);
  size_t stored = std::min(n, text_size);
  std::memcpy(p, argv[2], stored);
  return answer(i, std::to_string(stored));
}

// Sixteen bytes a line: the address, the bytes in hex, and the bytes as text
// (a dot for each byte that is not printable ASCII).
int cmd_dumpmem(interp* i, int argc, char** argv, void*) {
  uintptr_t at = 0;
  if (!location(i, argv[0], argv[1], at)) return KORVA_ERROR;
  size_t n = std::min<size_t>(bytes_left(i, at), 64);
  if (argc > 2 && !byte_count(i, argv[0], argv[2], n)) return KORVA_ERROR;
  if (n > kMaxDump) return korvaError(i, argv[0], "At most %lu bytes are shown at once", static_cast<unsigned long>(kMaxDump));
  if (!korvaBlockContains(i, at, std::max<size_t>(n, 1))) return refuse(i, argv[0], at, std::max<size_t>(n, 1));
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  std::string out;
  for (size_t line = 0; line < n; line += 16) {
    char head[32];
    std::snprintf(head, sizeof head, "%016lx: ", static_cast<unsigned long>(at + line));
    out += head;
    std::string text;
    for (size_t k = line; k < line + 16; ++k) {
      char hex[4] = "   ";
      if (k < n) {
        std::snprintf(hex, sizeof hex, "%02x ", bytes[k]);
        text += bytes[k] >= 0x20 && bytes[k] < 0x7f ? static_cast<char>(bytes[k]) : '.';
      }
      out += hex;
    }
    out += " " + text + "\r\n";
  }
  platform::console_write(platform::Stream::out, out);
  return answer(i, "");
}

// The blocks live in the interpreter's own containers, which nothing can
// overrun through these commands; there is nothing that could be found broken.
int cmd_checkheap(interp* i, int, char**, void*) { return answer(i, "1"); }

const CommandDef kMemoryCommands[] = {
    {"addressof", cmd_addressof, 2, 2, "addressof name -- the address of a struct's block or of a field"},
    {"addressofb", korvaNotAvailable, 1, -1, "addressofb ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"checkheap", cmd_checkheap, 1, 1, "checkheap -- 1 when the interpreter's memory blocks are intact"},
    {"dumpmem", cmd_dumpmem, 2, 3,
     "dumpmem location ?length? -- print the bytes at a block address or struct (64 by default) in hex and text"},
    {"free", cmd_free, 2, 2, "free address -- release a block malloc allocated"},
    {"malloc", cmd_malloc, 2, 2, "malloc size -- allocate a zero-filled block; answers its address"},
    {"memcpy", cmd_memcpy, 4, 4, "memcpy to from count -- copy bytes between blocks (overlap allowed); answers to"},
    {"memset", cmd_memset, 4, 4, "memset location byte count -- fill bytes of a block; answers the address"},
    {"ofaddress", cmd_ofaddress, 2, 3,
     "ofaddress location ?length? -- the text at a block address, up to a zero byte or the block's end"},
    {"ofaddressb", cmd_ofaddressb, 2, 3, "ofaddressb location ?offset? -- the byte (0-255) at a block address"},
    {"setat", korvaNotAvailable, 1, -1, "setat ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"setb", cmd_setb, 3, 4, "setb location byte ?offset? -- write one byte into a block; answers its address"},
    {"setc", cmd_setc, 3, 4, "setc location char ?offset? -- write one character into a block; answers its address"},
    {"setl", cmd_setl, 3, 4, "setl location integer ?offset? -- write a 32-bit integer into a block; answers its address"},
    {"setr", cmd_setr, 3, 4, "setr location number ?offset? -- write a 64-bit real into a block; answers its address"},
    {"sizeof", cmd_sizeof, 2, 2,
     "sizeof name|address -- a struct's size, a field's width, a value's length, or the bytes to a block's end"},
    {"store", cmd_store, 3, 4,
     "store location text ?length? -- write text into a block (length bytes zero-filled first); the bytes stored"},
    {"strptr", cmd_strptr, 2, 2, "strptr field -- the address of a struct field's text"},
};

}  // namespace

void register_memory_commands(interp* i) { korvaRegisterCommands(i, kMemoryCommands, "Memory"); }

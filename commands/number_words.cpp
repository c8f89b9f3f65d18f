#include "commands/number_words.h"

#include <cerrno>
#include <cstdlib>

#include "commands/strings_internal.h"
#include "support/trim.h"

bool integer_word(const std::string& word, int64_t& value) {
  std::string text(korva::trimmed(word, " \t\r\n"));
  bool negative = false;
  // A sign before a prefixed form ("-0x10") is allowed here; the rule itself
  // reads signs only on decimal text.
  if (!text.empty() && (text[0] == '-' || text[0] == '+') && text.size() > 2 && (text[1] == '0' || text[1] == '&')) {
    char p = static_cast<char>(text[2] | 0x20);
    if (p == 'x' || p == 'b' || p == 'o' || p == 'h') {
      negative = text[0] == '-';
      text.erase(0, 1);
    }
  }
  if (!text_int_operand(text, value)) return false;
  if (negative) value = static_cast<int64_t>(~static_cast<uint64_t>(value) + 1);
  return true;
}

bool double_word(const std::string& word, double& value) {
  int64_t whole = 0;
  if (integer_word(word, whole)) {
    value = static_cast<double>(whole);
    return true;
  }
  std::string text(korva::trimmed(word, " \t\r\n"));
  if (text.empty()) return false;
  // Hexadecimal floats are no number form of this language.
  if (text.find_first_of("xXpP") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

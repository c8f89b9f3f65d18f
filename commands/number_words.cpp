#include "commands/number_words.h"

#include <cmath>
#include <string_view>

#include "commands/number_operands.h"
#include "commands/strings_internal.h"
#include "support/ascii_compare.h"
#include "support/trim.h"

namespace {

bool plain_decimal(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool integer_word(const std::string& word, int64_t& value) {
  std::string text(korva::trimmed(word, " \t\r\n"));
  bool negative = false;
  // A sign before a prefixed form ("-0x10") is allowed here; the rule itself
  // reads signs only on decimal text.
  if (text.size() > 2 && (text[0] == '-' || text[0] == '+') && (text[1] == '0' || text[1] == '&')) {
    char p = static_cast<char>(text[2] | 0x20);
    if (p == 'x' || p == 'b' || p == 'o' || p == 'h') {
      negative = text[0] == '-';
      text.erase(0, 1);
    }
  }
  // A decimal past 64 bits wraps, as integer arithmetic does, so that
  // `format %u` reads back what it wrote for -1.
  if (!read_integer(text, value) && !(plain_decimal(text) && text_int_operand(text, value))) return false;
  if (negative) value = static_cast<int64_t>(~static_cast<uint64_t>(value) + 1);
  return true;
}

bool double_word(const std::string& word, double& value) {
  int64_t whole = 0;
  if (integer_word(word, whole)) {
    value = static_cast<double>(whole);
    return true;
  }
  std::string_view text = korva::trimmed(word, " \t\r\n");
  if (read_decimal_number(text, value)) return true;
  // Tcl's spellings of the values that are not finite.
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::string name(text);
  if (korva::text_equal(name.c_str(), "inf", 0, true) || korva::text_equal(name.c_str(), "infinity", 0, true)) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (korva::text_equal(name.c_str(), "nan", 0, true)) {
    value = NAN;
    return true;
  }
  return false;
}

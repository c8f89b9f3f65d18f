// Texts converted to other forms: character codes (asc, chr), URL and
// base64 encodings, MD5 digests of a text or a file, numbers written for
// people (ftoa, comma) and truth values written as words (sbool).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "commands/number_words.h"
#include "commands/strings_internal.h"
#include "commands/unavailable.h"
#include "expr/numbers.h"
#include "platform/files.h"
#include "support/ascii_compare.h"
#include "support/base64.h"
#include "support/md5.h"

namespace {

int set_text(interp* i, std::string_view text) {
  korvaSetResult(i, std::string(text));
  return KORVA_OK;
}

// A value cannot carry a zero byte: decoded data that holds one is refused
// rather than cut short without a word.
int zero_byte(interp* i, const std::string& label) {
  return korvaError(i, label.c_str(), "The decoded text holds a zero byte, which a value cannot carry");
}

// ---- Character codes ----

int text_asc(interp* i, const std::string& label, const Operands& ops) {
  if (ops[0].empty()) return text_invalid_argument(i, label);
  return set_text(i, std::to_string(static_cast<unsigned char>(ops[0][0])));
}

// chr code ?code ...?: the characters with those codes (1 to 255).
int text_chr(interp* i, const std::string& label, const Operands& ops) {
  std::string out;
  for (const std::string& word : ops) {
    int64_t code = 0;
    if (!integer_word(word, code) || code < 1 || code > 255) return text_invalid_argument(i, label);
    out += static_cast<char>(code);
  }
  return set_text(i, out);
}

// ---- URL encoding ----

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = korva::ascii_lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Every byte but the unreserved characters of RFC 3986 as %XX.
int text_urlencode(interp* i, const std::string& label, const Operands& ops) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : ops[0]) {
    if (unreserved(c)) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  if (out.size() > text_limit(i)) return text_too_large(i, label);
  return set_text(i, out);
}

// %XX becomes its byte and "+" a space, as form data is written; a "%" not
// followed by two hex digits stays as it is.
int text_urldecode(interp* i, const std::string& label, const Operands& ops) {
  const std::string& text = ops[0];
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    int hi = -1, lo = -1;
    if (c == '%' && k + 2 < text.size() && (hi = hex_value(text[k + 1])) >= 0 && (lo = hex_value(text[k + 2])) >= 0) {
      if (hi == 0 && lo == 0) return zero_byte(i, label);
      out += static_cast<char>(hi * 16 + lo);
      k += 2;
    } else {
      out += c == '+' ? ' ' : c;
    }
  }
  return set_text(i, out);
}

// base64 ?-encode|-decode? text
int text_base64(interp* i, const std::string& label, const Operands& ops) {
  bool decode = false;
  if (ops.size() == 2) {
    if (ops[0] == "-decode") decode = true;
    else if (ops[0] != "-encode") return text_invalid_argument(i, label);
  }
  const std::string& text = ops.back();
  if (!decode) {
    if ((text.size() + 2) / 3 * 4 > text_limit(i)) return text_too_large(i, label);
    return set_text(i, korva::base64_encode(text));
  }
  std::string out;
  if (!korva::base64_decode(text, out)) return korvaError(i, label.c_str(), "Invalid base64 text");
  if (out.find('\0') != std::string::npos) return zero_byte(i, label);
  return set_text(i, out);
}

// ---- Digests ----

int text_md5(interp* i, const std::string&, const Operands& ops) {
  return set_text(i, korva::md5_hex(ops[0].data(), ops[0].size()));
}

// The file is read in pieces, so its size does not matter.
int cmd_md5_file(interp* i, int, char** argv, void*) {
  std::string path = script_path(argv[1]), reason;
  korva::Md5 digest;
  if (!platform::read_file_pieces(path, [&](const char* data, size_t n) { digest.update(data, n); }, reason))
    return korvaError(i, argv[0], "Can't read '%s': %s", path.c_str(), reason.c_str());
  return set_text(i, digest.hex_digest());
}

// ---- Numbers for people ----

// ftoa number ?places?: the number in the float format of the language
// ("%.15f"), or with that many places after the point (0 to 100).
int text_ftoa(interp* i, const std::string& label, const Operands& ops) {
  double v = 0;
  if (!double_word(ops[0], v)) return text_invalid_argument(i, label);
  if (ops.size() == 1) return set_text(i, korvaFormatFloat(v));
  int64_t places = 0;
  if (!integer_word(ops[1], places) || places < 0 || places > 100) return text_invalid_argument(i, label);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(places), v);
  return set_text(i, buf);
}

// comma number ?separator?: the whole part of a decimal number in groups of
// three digits, separated by a comma (or the separator given).
int text_comma(interp* i, const std::string& label, const Operands& ops) {
  std::string_view text = ops[0];
  std::string_view sep = ops.size() > 1 ? std::string_view(ops[1]) : std::string_view(",");
  size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  size_t dot = text.find('.');
  std::string_view whole = text.substr(sign, dot == std::string_view::npos ? std::string_view::npos : dot - sign);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  if (whole.empty() || !digits(whole) || !digits(fraction) || (dot != std::string_view::npos && fraction.empty()))
    return text_invalid_argument(i, label);
  std::string out(text.substr(0, sign));
  for (size_t k = 0; k < whole.size(); ++k) {
    if (k > 0 && (whole.size() - k) % 3 == 0) out += sep;
    out += whole[k];
  }
  if (dot != std::string_view::npos) out.append(text.substr(dot));
  if (out.size() > text_limit(i)) return text_too_large(i, label);
  return set_text(i, out);
}

// A truth value: the words true/false, yes/no, on/off (any case), or a
// number (0 is false).
bool truth_word(const std::string& word, bool& value) {
  static constexpr const char* kWords[][2] = {{"true", "false"}, {"yes", "no"}, {"on", "off"}};
  for (const auto& pair : kWords) {
    for (int k = 0; k < 2; ++k)
      if (korva::text_equal(word.c_str(), pair[k], 0, true)) return value = k == 0, true;
  }
  double v = 0;
  if (!double_word(word, v) || std::isnan(v)) return false;
  value = v != 0;
  return true;
}

// sbool value: the truth value as the word "true" or "false".
int text_sbool(interp* i, const std::string& label, const Operands& ops) {
  bool value = false;
  if (!truth_word(ops[0], value))
    return korvaError(i, label.c_str(), "Expected a truth value but got '%s'", ops[0].c_str());
  return set_text(i, value ? "true" : "false");
}

const CommandDef kTextConvertCommands[] = {
    text_command_row<text_asc>("asc", 2, 2, "asc text -- the code (0 to 255) of the first character"),
    text_command_row<text_base64>("base64", 2, 3,
        "base64 ?-encode|-decode? text -- the text in base64, or base64 text decoded"),
    {"chartok", korvaNotAvailable, 1, -1, "chartok ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    text_command_row<text_chr>("chr", 2, -1, "chr code ?code ...? -- the characters with those codes (1 to 255)"),
    text_command_row<text_comma>("comma", 2, 3,
        "comma number ?separator? -- the number with its whole part in groups of three digits (1,234,567.5)"),
    {"cvn", korvaNotAvailable, 1, -1, "cvn ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"extract", korvaNotAvailable, 1, -1, "extract ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    text_command_row<text_ftoa>("ftoa", 2, 3,
        "ftoa number ?places? -- the number as text: the float format (15 places) or with 0 to 100 places"),
    text_command_row<text_md5>("md5", 2, 2, "md5 text -- the MD5 digest of the text in 32 hex digits"),
    {"md5_file", cmd_md5_file, 2, 2, "md5_file path -- the MD5 digest of the file's bytes in 32 hex digits",
     KORVA_CMD_OUTSIDE},
    {"mkn", korvaNotAvailable, 1, -1, "mkn ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    text_command_row<text_sbool>("sbool", 2, 2,
        "sbool value -- \"true\" or \"false\" for a truth value (a number, true/false, yes/no, on/off)"),
    {"sc", korvaNotAvailable, 1, -1, "sc ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    text_command_row<text_urldecode>("urldecode", 2, 2, "urldecode text -- %XX and + decoded"),
    text_command_row<text_urlencode>("urlencode", 2, 2,
        "urlencode text -- every byte but letters, digits and - _ . ~ written as %XX"),
    {"wchar_length", korvaNotAvailable, 1, -1, "wchar_length ... -- not available in this build",
     KORVA_CMD_UNAVAILABLE},
    {"wchar_to_string", korvaNotAvailable, 1, -1, "wchar_to_string ... -- not available in this build",
     KORVA_CMD_UNAVAILABLE},
};

}  // namespace

void register_text_convert_commands(interp* i) { korvaRegisterCommands(i, kTextConvertCommands, "Text"); }

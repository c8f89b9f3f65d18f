// INI text reading and editing over one shared line model.
#include "support/ini_text.h"

#include <vector>

#include "support/ascii_compare.h"
#include "support/trim.h"

namespace korva {
namespace {

constexpr std::string_view kBlanks = " \t";

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); ++n)
    if (ascii_lower(a[n]) != ascii_lower(b[n])) return false;
  return true;
}

void strip_trailing(std::string_view& s, std::string_view chars) {
  size_t last = s.find_last_not_of(chars);
  s = last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// One line of the text: [begin, content_end) is its text, [content_end, end)
// its line end ("\n", "\r\n" or nothing on a last line without one).
struct Line {
  size_t begin, content_end, end;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({pos, text.size(), text.size()});
      break;
    }
    size_t content_end = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
    lines.push_back({pos, content_end, nl + 1});
    pos = nl + 1;
  }
  return lines;
}

// The line as the reader sees it: its first kIniLineLimit bytes (line end
// included), with trailing blanks and then line-end characters removed. A
// blank before the line end stays, as the reader always had it.
std::string_view reader_view(std::string_view text, const Line& line) {
  std::string_view v = text.substr(line.begin, line.end - line.begin);
  if (v.size() > kIniLineLimit) v = v.substr(0, kIniLineLimit);
  strip_trailing(v, " ");
  strip_trailing(v, "\n");
  strip_trailing(v, "\r");
  strip_trailing(v, "\r\n");
  return v;
}

// A header begins with "[" and has its "]" at the third character or later;
// its name is what stands between them, blanks cut off.
bool header_name(std::string_view line, std::string_view& name) {
  if (line.empty() || line[0] != '[') return false;
  size_t close = line.find(']');
  if (close == std::string_view::npos || close < 2) return false;
  name = trimmed(line.substr(1, std::min(close - 1, kIniSectionLimit)), kBlanks);
  return true;
}

// Both names are read as a header's name is: the first kIniSectionLimit bytes,
// blanks cut off, so a long name whose cut ends in a blank still finds itself.
bool section_matches(std::string_view name, std::string_view wanted) {
  return iequal(trimmed(name.substr(0, kIniSectionLimit), kBlanks),
                trimmed(wanted.substr(0, kIniSectionLimit), kBlanks));
}

// A key line matches when its first "=" stands right after the key: spaces
// between key and "=" keep it from matching, leading spaces do not.
bool key_matches(std::string_view line, std::string_view key, std::string_view* value = nullptr) {
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  size_t eq = line.find('=');
  if (eq != key.size() || !iequal(line.substr(0, eq), key)) return false;
  if (value) *value = line.substr(eq + 1);
  return true;
}

// Where a section lies: its header line and the line after its last.
struct SectionSpan {
  size_t header, end;
};

// Finds the next section named `wanted` from line `from` on. Its lines run to
// the next line that begins with "[", whether or not that is a header.
bool find_section(std::string_view text, const std::vector<Line>& lines, size_t from, std::string_view wanted,
                  SectionSpan& span) {
  for (size_t n = from; n < lines.size(); ++n) {
    std::string_view name;
    if (!header_name(reader_view(text, lines[n]), name) || !section_matches(name, wanted)) continue;
    size_t end = n + 1;
    while (end < lines.size()) {
      std::string_view v = reader_view(text, lines[end]);
      if (!v.empty() && v[0] == '[') break;
      ++end;
    }
    span = {n, end};
    return true;
  }
  return false;
}

std::string_view line_end_of(std::string_view text) {
  size_t nl = text.find('\n');
  return (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
}

bool has_line_end(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool edit_allowed(IniEdit what, std::string_view section, std::string_view key, std::string_view value,
                  size_t eol_size) {
  if (section.empty() || has_line_end(section) || section.find(']') != std::string_view::npos) return false;
  if (trimmed(section, kBlanks).size() != section.size()) return false;
  if (section.size() + 2 + eol_size > kIniLineLimit) return false;
  if (what == IniEdit::delete_section) return true;
  if (key.empty() || has_line_end(key) || key.find('=') != std::string_view::npos) return false;
  if (key[0] == '[' || key[0] == ' ') return false;
  if (what == IniEdit::delete_key) return true;
  return !has_line_end(value) && key.size() + 1 + value.size() + eol_size <= kIniLineLimit;
}

// Text with the given lines left out.
std::string without_lines(std::string_view text, const std::vector<Line>& lines, const std::vector<bool>& drop) {
  std::string out;
  out.reserve(text.size());
  for (size_t n = 0; n < lines.size(); ++n)
    if (!drop[n]) out.append(text.substr(lines[n].begin, lines[n].end - lines[n].begin));
  return out;
}

std::string set_key(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                    std::string_view key, std::string_view value, std::string_view eol) {
  std::string entry = std::string(key) + "=" + std::string(value);
  SectionSpan span{};
  if (!find_section(text, lines, 0, section, span)) {
    std::string out(text);
    if (!out.empty() && out.back() != '\n') out += eol;
    out += "[" + std::string(section) + "]";
    out += eol;
    return out + entry + std::string(eol);
  }
  size_t last_filled = span.header;
  for (size_t n = span.header + 1; n < span.end; ++n) {
    std::string_view v = reader_view(text, lines[n]);
    if (key_matches(v, key)) {
      const Line& l = lines[n];
      return std::string(text.substr(0, l.begin)) + entry + std::string(text.substr(l.content_end));
    }
    if (!trimmed(v, kBlanks).empty()) last_filled = n;
  }
  // A new key goes after the section's last line that holds anything, so the
  // blank lines that part it from the next section stay where they are.
  const Line& after = lines[last_filled];
  std::string out(text.substr(0, after.end));
  if (after.end == after.content_end) {
    out += eol;
    out += entry;
  } else {
    out += entry + std::string(eol);
  }
  return out + std::string(text.substr(after.end));
}

}  // namespace

bool ini_find(std::string_view text, std::string_view section, std::string_view key, std::string& value) {
  value.clear();
  if (section.empty() || key.empty()) return false;
  std::vector<Line> lines = split_lines(text);
  SectionSpan span{};
  if (!find_section(text, lines, 0, section, span)) return false;
  for (size_t n = span.header + 1; n < span.end; ++n) {
    std::string_view found;
    if (!key_matches(reader_view(text, lines[n]), key, &found)) continue;
    size_t semicolon = found.find(';');
    if (semicolon != std::string_view::npos) found = found.substr(0, semicolon);
    value = trimmed(found, kBlanks);
    return true;
  }
  return false;
}

int ini_truth(std::string_view value) {
  for (std::string_view yes : {"true", "1", "yes"})
    if (iequal(value, yes)) return 1;
  for (std::string_view no : {"false", "0", "no"})
    if (iequal(value, no)) return 0;
  return -1;
}

bool ini_edit(std::string_view text, IniEdit what, std::string_view section, std::string_view key,
              std::string_view value, std::string& out) {
  std::string_view eol = line_end_of(text);
  if (!edit_allowed(what, section, key, value, eol.size())) return false;
  std::vector<Line> lines = split_lines(text);
  if (what == IniEdit::set_key) {
    out = set_key(text, lines, section, key, value, eol);
    return true;
  }
  std::vector<bool> drop(lines.size(), false);
  SectionSpan span{};
  if (what == IniEdit::delete_key) {
    if (find_section(text, lines, 0, section, span))
      for (size_t n = span.header + 1; n < span.end; ++n) drop[n] = key_matches(reader_view(text, lines[n]), key);
  } else {
    for (size_t from = 0; find_section(text, lines, from, section, span); from = span.end)
      for (size_t n = span.header; n < span.end; ++n) drop[n] = true;
  }
  out = without_lines(text, lines, drop);
  return true;
}

}  // namespace korva

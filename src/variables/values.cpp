// values: user variables, their substitution into expressions, and the variables file.
#include "variables/values.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/platform.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

const char *const VARIABLES_FILE = "rkvar.txt";

// Temporary ("_…") and unnamed variables live in memory only.
bool is_persistent(const VALUE &v) { return !v.name.empty() && v.name[0] != u'_'; }

void save_variables(const VALUES &values, const std::string &dir) {
  std::u16string body;
  for (const VALUE &v : values)
    if (is_persistent(v)) body += line_safe(v.name) + u"," + line_safe(v.value) + u"\r\n";
  std::string bytes;
  utf8_encode(bytes, body);
  // Written whole through a replacement file: a failed write keeps the old file intact.
  plat_write_file_atomic(dir + VARIABLES_FILE, "#charset: UTF-8\n" + bytes);
}

// Closes the file and gives the line buffer back also when decoding raises.
struct OPEN_FILE {
  TEXT_FILE *file;
  char *buffer = nullptr;
  ~OPEN_FILE() {
    if (buffer) tracked_free("values", __LINE__, buffer);
    plat_text_close(file);
  }
};

// Positions of the variables by name, so that a long file loads without a search per line.
using VARIABLE_INDEX = std::unordered_map<std::u16string, size_t>;

void load_variable_line(VALUES &values, VARIABLE_INDEX &index, const std::string &raw) {
  std::u16string line;
  utf8_decode(line, raw);
  size_t comma = line.find(u',');
  if (comma == std::u16string::npos) return; // also the "#charset:" line
  std::u16string name = line.substr(0, comma), value = line.substr(comma + 1);
  trim_blanks(name);
  trim_blanks(value);
  auto [at, added] = index.emplace(name, values.size());
  if (added)
    values.push_back(VALUE{name, value});
  else
    values[at->second].value = value;
}

} // namespace

const VALUE *find_variable(const VALUES &values, const std::u16string &name) {
  for (const VALUE &v : values)
    if (v.name == name) return &v;
  return nullptr;
}

void store_variable(VALUES &values, const std::string &dir, const std::u16string &name,
                    const std::u16string &value) {
  auto same_name = [&name](const VALUE &v) { return v.name == name; };
  auto v = std::find_if(values.begin(), values.end(), same_name);
  if (v != values.end())
    v->value = value;
  else
    values.push_back(VALUE{name, value});
  values.unsaved = true;
  values.unsaved_dir = dir;
}

void save_changed_variables(VALUES &values) {
  if (!values.unsaved) return;
  // Cleared also when the write fails: the next assignment tries again, as each one did.
  values.unsaved = false;
  save_variables(values, values.unsaved_dir);
}

void get_variable(const VALUES &values, const std::u16string &name, std::u16string &out) {
  out = u"\uFF1F";
  if (const VALUE *v = find_variable(values, name)) out = v->value;
}

void load_variables(VALUES &values, const std::string &dir) {
  save_changed_variables(values);
  TEXT_FILE *file = plat_text_open(dir + VARIABLES_FILE);
  if (!file) return;
  OPEN_FILE open{file};
  open.buffer = static_cast<char *>(tracked_alloc("values", __LINE__, LINE_BUFFER_SIZE));
  if (!open.buffer) return;
  LINE_READER reader{file, false, open.buffer, {}, {}, {}};
  VARIABLE_INDEX index;
  for (size_t i = 0; i < values.size(); ++i)
    index.emplace(values[i].name, i);
  // A last line without a line end is read like any other.
  std::string line;
  while (read_whole_line(reader, line))
    load_variable_line(values, index, line);
}

std::u16string line_safe(std::u16string text) {
  for (char16_t &c : text)
    if (c == u'\n' || c == u'\r' || c == 0x1A || c == 0) c = u' ';
  return text;
}

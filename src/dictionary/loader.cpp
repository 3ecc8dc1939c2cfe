#include "dictionary/loader.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>

#include "dictionary/condition.h"
#include "dictionary/dictionary.h"
#include "dictionary/index.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/log.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

// The conditions compiled during one load, found again by their text: each is kept as a
// response without text, which new responses copy. Open addressing with the text's hash in
// each slot, and the texts side by side in one pool: a big ghost holds a hundred thousand
// distinct conditions, and a node-based map pays a cache miss for every node it walks.
class CONDITION_TABLE {
public:
  const RESIMP &find_or_compile(const std::u16string &text);

private:
  struct ENTRY {
    size_t hash;
    size_t offset; // of the text in pool
    size_t length;
    RESIMP compiled;
  };
  struct SLOT {
    size_t hash;
    uint32_t entry; // its index + 1; 0 marks a free slot
  };
  void place(size_t hash, uint32_t entry);
  std::vector<SLOT> slots = std::vector<SLOT>(1024, SLOT{0, 0});
  std::vector<ENTRY> entries;
  std::u16string pool;
};

void CONDITION_TABLE::place(size_t hash, uint32_t entry) {
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].entry != 0)
    i = (i + 1) & mask;
  slots[i] = SLOT{hash, entry};
}

const RESIMP &CONDITION_TABLE::find_or_compile(const std::u16string &text) {
  const size_t hash = std::hash<std::u16string>()(text);
  const size_t mask = slots.size() - 1;
  for (size_t i = hash & mask; slots[i].entry != 0; i = (i + 1) & mask) {
    if (slots[i].hash != hash) continue;
    const ENTRY &e = entries[slots[i].entry - 1];
    if (std::u16string_view(pool).substr(e.offset, e.length) == text) return e.compiled;
  }
  entries.push_back(ENTRY{hash, pool.size(), text.size(), RESIMP(text, u"")});
  pool += text;
  if (entries.size() * 2 > slots.size()) { // at most half full: probes stay short
    slots.assign(slots.size() * 2, SLOT{0, 0});
    for (uint32_t e = 0; e < entries.size(); ++e)
      place(entries[e].hash, e + 1);
  } else {
    place(hash, static_cast<uint32_t>(entries.size()));
  }
  return entries.back().compiled;
}

// The main-list entries of one load while its files are read, in blocks of pages of their
// own. A growing array copies itself at every doubling, and for a big ghost the old and the
// new copy side by side are the peak of the whole load; blocks never move, and each goes back
// to the system as soon as its entries have moved into the list.
class ENTRY_BLOCKS {
public:
  ENTRY_BLOCKS() = default;
  ENTRY_BLOCKS(const ENTRY_BLOCKS &) = delete;
  ENTRY_BLOCKS &operator=(const ENTRY_BLOCKS &) = delete;
  ~ENTRY_BLOCKS() {
    for (size_t b = 0; b < blocks.size(); ++b)
      drain(b, nullptr);
  }
  void push_back(AAI entry) {
    if (count == blocks.size() * PER_BLOCK) {
      blocks.push_back(nullptr); // first, so that a block had is never lost
      blocks.back() = static_cast<AAI *>(plat_pages_alloc(BLOCK_BYTES));
      if (!blocks.back()) {
        blocks.pop_back();
        throw std::bad_alloc();
      }
    }
    new (blocks.back() + count % PER_BLOCK) AAI(std::move(entry));
    ++count;
  }
  // Appends the entries to list in the order they came, emptying the blocks.
  void move_into(ARRAYAAI &list) {
    list.reserve(list.size() + count);
    for (size_t b = 0; b < blocks.size(); ++b)
      drain(b, &list);
    blocks.clear();
    count = 0;
  }

private:
  static constexpr size_t PER_BLOCK = 16384;
  static constexpr size_t BLOCK_BYTES = PER_BLOCK * sizeof(AAI);
  // Moves block b's entries to the end of *into (unless null), then frees the block.
  void drain(size_t b, ARRAYAAI *into) {
    AAI *block = blocks[b];
    if (!block) return;
    const size_t n = std::min(PER_BLOCK, count - b * PER_BLOCK);
    for (size_t i = 0; i < n; ++i) {
      if (into) into->push_back(std::move(block[i]));
      block[i].~AAI();
    }
    plat_pages_free(block, BLOCK_BYTES);
    blocks[b] = nullptr;
  }
  std::vector<AAI *> blocks;
  size_t count = 0; // entries in all blocks
};

// What one load builds up beside the engine's lists: key lists by the key text they were
// made from, compiled conditions, and the main-list entries until the files are read.
struct LOAD_STATE {
  std::unordered_map<std::u16string, SHARED_LIST> key_lists;
  CONDITION_TABLE conditions;
  ENTRY_BLOCKS main_entries;
};

// One dictionary file being read. Nothing here outlives the file.
struct DICTIONARY_READER {
  DICTIONARY &dict;
  LOAD_STATE &state;
  const std::string &path;
  LINE_READER lines;
  bool at_end = false;
  bool block_comment = false;
  bool at_line_start = true;
  int line_number = 0;
  int block_comment_line = 0;
  std::u16string entry, pending;
  std::u16string line;
  int entry_line = 0, pending_line = 0;
  ARRAYSTR fields;

  DICTIONARY_READER(DICTIONARY &dict, LOAD_STATE &state, const std::string &path, TEXT_FILE *file,
                    bool scrambled, char *buffer)
      : dict(dict), state(state), path(path), lines{file, scrambled, buffer, {}, {}, {}} {}
};

const SHARED_LIST &key_list(DICTIONARY_READER &r, const std::u16string &key_text) {
  auto [it, added] = r.state.key_lists.try_emplace(key_text);
  if (added) it->second = make_key_list(key_text);
  return it->second;
}

RESIMP make_resimp(DICTIONARY_READER &r, const std::u16string &condition_text,
                   std::u16string text) {
  RESIMP record = r.state.conditions.find_or_compile(condition_text);
  record.text = std::move(text);
  return record;
}

void report(const DICTIONARY_READER &r, int line, bool error, const char *message, const char *code,
            const char *variant = "") {
  report_diagnostic(r.dict, r.path, line, DIAGNOSTIC{"", 0, error, message, code, variant, {}});
}

// Fills the line buffer with the next physical line; at the end of the file it is emptied.
void read_next_line(DICTIONARY_READER &r) {
  char *buffer = r.lines.buffer;
  buffer[0] = 0;
  if (r.at_end) return;
  if (!read_piece(r.lines)) {
    r.at_end = true;
    return;
  }
  // Pieces of an overlong line keep the number of the line they belong to.
  if (r.at_line_start) ++r.line_number;
  size_t n = std::char_traits<char>::length(buffer);
  r.at_line_start = r.lines.scrambled || (n > 0 && buffer[n - 1] == '\n');
}

bool begins_with(const std::u16string &s, std::u16string_view start) {
  return s.size() >= start.size() && std::u16string_view(s).substr(0, start.size()) == start;
}

// Comment lines, block-comment markers and what a block comment hides.
bool is_hidden(DICTIONARY_READER &r, const std::u16string &line) {
  if (begins_with(line, u"//")) return true;
  if (begins_with(line, u"/*")) {
    if (!r.block_comment) r.block_comment_line = r.line_number;
    r.block_comment = true;
    return true;
  }
  if (begins_with(line, u"*/")) {
    r.block_comment = false;
    return true;
  }
  if (r.block_comment && r.at_end) {
    // At the end an open block comment hides nothing more, so the last entry is completed.
    r.block_comment = false;
    report(r, r.block_comment_line, false, "block comment is not closed before the end of the file",
           "comment-open");
  }
  return r.block_comment;
}

ARRAYRESIMP *response_list(DICTIONARY &dict, std::u16string_view tag) {
  if (tag == u"\\re") return &dict.re_list;
  if (tag == u"\\hl") return &dict.hl_list;
  if (tag == u"\\ev") return &dict.ev_list;
  if (tag == u"\\id") return &dict.id_list;
  if (tag == u"\\tc") return &dict.tc_list;
  return nullptr;
}

bool origins_wanted(const DICTIONARY &dict) {
  return dict.diagnostics.sink || dict.diagnostics.keep_origins;
}

// The places of words, chain halves and random talk serve a trace only; lint needs none.
bool entry_origins_wanted(const DICTIONARY &dict) { return dict.diagnostics.keep_origins; }

int32_t new_origin(DICTIONARY_READER &r) {
  std::vector<RECORD_ORIGIN> &origins = r.dict.diagnostics.origins;
  origins.push_back(RECORD_ORIGIN{r.path, r.entry_line});
  return static_cast<int32_t>(origins.size() - 1);
}

void note_entry_origin(DICTIONARY_READER &r, int32_t origin, const AAI &entry) {
  r.dict.diagnostics.entry_origins[entry.text].emplace_back(entry.keys, origin);
}

void make_chain(DICTIONARY_READER &r) {
  const ARRAYSTR &f = r.fields;
  size_t given = f.size() - 1;
  auto filled = [&f](size_t from, size_t to) {
    return std::all_of(f.begin() + from, f.begin() + to + 1,
                       [](const std::u16string &s) { return !s.empty(); });
  };
  if (given >= 4) {
    bool with_cue = given >= 5;
    if (!filled(1, with_cue ? 5 : 4)) {
      report(r, r.entry_line, true, "chain entry skipped: one of its fields is empty",
             "chain-incomplete", "empty");
      return;
    }
    AAI first(key_list(r, f[1]), f[2]), second(key_list(r, f[3]), f[4]);
    if (entry_origins_wanted(r.dict)) {
      const int32_t origin = new_origin(r);
      note_entry_origin(r, origin, first);
      note_entry_origin(r, origin, second);
    }
    r.state.main_entries.push_back(first);
    r.state.main_entries.push_back(second);
    r.dict.chains.emplace_back(std::move(first), std::move(second),
                               with_cue ? f[5] : std::u16string());
    ++r.dict.chain_count;
  } else if (given == 3) {
    if (!filled(1, 2)) {
      report(r, r.entry_line, true, "chain entry skipped: its key or its text is empty",
             "chain-incomplete", "key-or-text");
      return;
    }
    AAI first(key_list(r, f[1]), f[2]);
    if (entry_origins_wanted(r.dict)) note_entry_origin(r, new_origin(r), first);
    r.state.main_entries.push_back(first);
    r.dict.chains.emplace_back(std::move(first), AAI(key_list(r, u""), u""), f[3]);
    ++r.dict.chain_count;
  } else {
    report(r, r.entry_line, true,
           "chain entry skipped: it needs a key and a text, then a cue or a second key and text",
           "chain-incomplete");
  }
}

void make_response(DICTIONARY_READER &r, ARRAYRESIMP &list) {
  if (r.fields.size() < 3) {
    report(r, r.entry_line, true, "response entry skipped: it needs a condition and a text",
           "response-incomplete");
    return;
  }
  list.push_back(make_resimp(r, r.fields[1], std::move(r.fields[2])));
  ++r.dict.response_count;
  if (origins_wanted(r.dict)) list.back().origin = new_origin(r);
}

void make_plain(DICTIONARY_READER &r) {
  const std::u16string &key = r.fields[0];
  const bool random_talk = is_random_talk_key(key);
  const SHARED_LIST &keys = key_list(r, key);
  const int32_t origin = entry_origins_wanted(r.dict) ? new_origin(r) : -1;
  for (size_t i = 1; i < r.fields.size(); ++i) {
    if (origin >= 0) note_entry_origin(r, origin, AAI(keys, r.fields[i]));
    if (random_talk)
      r.dict.ai_random.emplace_back(keys, std::move(r.fields[i]));
    else
      r.state.main_entries.push_back(AAI(keys, std::move(r.fields[i])));
  }
}

void make_records(DICTIONARY_READER &r) {
  std::u16string_view tag = std::u16string_view(r.entry).substr(0, 3);
  if (tag == u"\\ft") return;
  if (r.fields.size() < 2) {
    report(r, r.entry_line, true, "entry skipped: nothing follows its tag or key", "entry-empty");
    return;
  }
  if (tag == u"\\ch") {
    make_chain(r);
  } else if (tag == u"\\nw") {
    if (r.fields.size() >= 3)
      r.dict.news.emplace_back(r.fields[1], r.fields[2]);
    else
      report(r, r.entry_line, true, "news entry skipped: it needs a label and a text",
             "news-incomplete");
  } else if (ARRAYRESIMP *list = response_list(r.dict, tag)) {
    make_response(r, *list);
  } else {
    make_plain(r);
  }
}

// Splits the current entry into fields and makes its records. False when the entry's block
// cannot be had, which ends the whole load.
bool process_entry(DICTIONARY_READER &r) {
  size_t n = r.entry.size();
  auto *copy = static_cast<char16_t *>(tracked_alloc("loader", __LINE__, (n + 1) * 2));
  if (!copy) return false;
  std::copy(r.entry.begin(), r.entry.end(), copy);
  r.fields.clear();
  FIELD_SPLITTER splitter{copy};
  for (char16_t *field = next_field(splitter); field; field = next_field(splitter))
    r.fields.emplace_back(field);
  tracked_free("loader", __LINE__, copy);
  make_records(r);
  r.entry.clear();
  return true;
}

bool is_blank_line(const std::u16string &line) {
  return std::all_of(line.begin(), line.end(), is_blank);
}

// Reads the entries of one open file. False when the load must end.
bool read_dictionary_file(DICTIONARY_READER &r) {
  charset_file_opened(r.lines.charset);
  for (;;) {
    if (!r.pending.empty()) {
      r.entry.swap(r.pending); // both keep their buffers for the lines to come
      r.entry_line = r.pending_line;
      r.pending.clear();
      continue;
    }
    read_next_line(r);
    if (r.lines.buffer[0] == '#') {
      std::string declared;
      if (read_declaration(r.lines, declared)) log_line_bytes(declared);
      continue;
    }
    // The same two strings serve every line of the file.
    std::u16string &line = r.line;
    piece_text(r.lines, line);
    if (is_hidden(r, line)) continue;
    if (!line.empty() && (line[0] == u' ' || line[0] == u'\t')) {
      trim_blanks(line);
      if (r.entry.empty() && !line.empty()) {
        r.entry_line = r.line_number;
        report(r, r.line_number, false, "continuation line without an entry starts one",
               "continuation-alone");
      }
      r.entry += line;
      continue;
    }
    if (!line.empty() && line[0] == u'\\') {
      trim_blanks(line);
      if (r.entry.empty()) {
        r.entry = line;
        r.entry_line = r.line_number;
        continue;
      }
      r.pending = line;
      r.pending_line = r.line_number;
      if (!process_entry(r)) return false;
      continue;
    }
    if (r.dict.diagnostics.sink && !r.at_end && !is_blank_line(line)) {
      if (r.entry.empty())
        report(r, r.line_number, false,
               "line ignored: it is neither an entry, a continuation nor a comment",
               "line-ignored");
      else
        report(
            r, r.line_number, false,
            "line ends the entry and is ignored: a continuation must begin with a space or a tab",
            "line-ends-entry");
    }
    if (!r.entry.empty()) {
      if (!process_entry(r)) return false;
    } else if (r.at_end) {
      return true;
    }
  }
}

bool has_suffix(const std::string &name, const char *suffix) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0;
}

// One pass over the files of one form. False when the load must end.
bool read_pass(DICTIONARY &dict, LOAD_STATE &state, char *buffer, bool scrambled) {
  std::vector<std::string> names =
      plat_find_files(dict.ghost_dir, "ai", scrambled ? ".dtx" : ".txt");
  if (names.empty()) {
    log_line_bytes(scrambled ? ">ai*.dtx not found!" : ">ai*.txt not found!");
    return true;
  }
  for (const std::string &name : names) {
    if (!has_suffix(name, ".txt") && !has_suffix(name, ".dtx")) continue;
    std::string path = dict.ghost_dir + name;
    uint32_t start = plat_tick();
    TEXT_FILE *file = plat_text_open(path);
    if (!file) {
      log_line_bytes(">cannot load ai: ", path);
      report_diagnostic(
          dict, path, 0,
          DIAGNOSTIC{"", 0, true, ">cannot load ai: " + path, "file-unreadable", "", {}});
      continue;
    }
    log_line_bytes(">load ai: ", path);
    DICTIONARY_READER reader(dict, state, path, file, scrambled, buffer);
    bool go_on = read_dictionary_file(reader);
    plat_text_close(file);
    if (!go_on) return false;
    log_elapsed(start);
  }
  return true;
}

} // namespace

bool is_random_talk_key(const std::u16string &key) {
  return key.find(u"%e") != std::u16string::npos || begins_with(key, u"\\e");
}

void clear_dictionary_lists(DICTIONARY &dict) {
  dict.chain_count = 0;
  dict.response_count = 0;
  std::fill(std::begin(dict.status_counts), std::end(dict.status_counts), 0);
  // Freed, not only emptied: the entries of the new load wait in blocks of their own, and
  // the list is reserved again at its new size once they are read.
  ARRAYAAI().swap(dict.ai);
  dict.ai_random.clear();
  dict.chains.clear();
  dict.re_list.clear();
  dict.hl_list.clear();
  dict.ev_list.clear();
  dict.id_list.clear();
  dict.tc_list.clear();
  dict.news.clear();
  dict.diagnostics.origins.clear();
  dict.diagnostics.entry_origins.clear();
  clear_dictionary_index(dict);
}

void load_ai_dictionaries(DICTIONARY &dict) {
  clear_dictionary_lists(dict);
  auto *buffer = static_cast<char *>(tracked_alloc("loader", __LINE__, LINE_BUFFER_SIZE));
  if (!buffer) return;
  LOAD_STATE state;
  if (read_pass(dict, state, buffer, true)) read_pass(dict, state, buffer, false);
  state.main_entries.move_into(dict.ai);
  tracked_free("loader", __LINE__, buffer);
}

namespace {

void drop_unwanted_origins(DICTIONARY &dict) {
  if (origins_wanted(dict)) return;
  dict.diagnostics.origins.clear();
  dict.diagnostics.entry_origins.clear();
}

} // namespace

void set_diagnostic_sink(DICTIONARY &dict, DIAGNOSTIC_SINK sink) {
  dict.diagnostics.sink = std::move(sink);
  drop_unwanted_origins(dict);
}

void keep_record_origins(DICTIONARY &dict, bool keep) {
  dict.diagnostics.keep_origins = keep;
  drop_unwanted_origins(dict);
}

const RECORD_ORIGIN *record_origin(const DICTIONARY &dict, int32_t origin) {
  const std::vector<RECORD_ORIGIN> &origins = dict.diagnostics.origins;
  if (origin < 0 || static_cast<size_t>(origin) >= origins.size()) return nullptr;
  return &origins[static_cast<size_t>(origin)];
}

const RECORD_ORIGIN *entry_origin(const DICTIONARY &dict, const AAI &entry) {
  auto found = dict.diagnostics.entry_origins.find(entry.text);
  if (found == dict.diagnostics.entry_origins.end()) return nullptr;
  for (const auto &[keys, origin] : found->second)
    if (keys == entry.keys) return record_origin(dict, origin);
  return nullptr;
}

bool diagnostic_sink_set(const DICTIONARY &dict) {
  return static_cast<bool>(dict.diagnostics.sink);
}

void report_diagnostic(const DICTIONARY &dict, const std::string &file, int line,
                       DIAGNOSTIC finding) {
  if (!dict.diagnostics.sink) return;
  finding.file = file;
  finding.line = line;
  dict.diagnostics.sink(finding);
}

void report_record_diagnostic(const DICTIONARY &dict, int32_t origin, DIAGNOSTIC finding) {
  const LOAD_DIAGNOSTICS &diagnostics = dict.diagnostics;
  if (!diagnostics.sink) return;
  if (origin >= 0 && static_cast<size_t>(origin) < diagnostics.origins.size()) {
    const RECORD_ORIGIN &o = diagnostics.origins[origin];
    finding.file = o.file;
    finding.line = o.line;
  }
  diagnostics.sink(finding);
}

#include "lint.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "dictionary/loader.h"
#include "console.h"
#include "host.h"
#include "lint_encoding.h"
#include "lint_entries.h"
#include "lint_report.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "text/scramble.h"

namespace {

// The code and hint of each message the engine's loader and condition check report, found by
// a piece of the message.
struct ENGINE_MESSAGE {
  const char *part;
  const char *code;
  const char *hint;
};
const ENGINE_MESSAGE ENGINE_MESSAGES[] = {
    {"entry skipped: nothing follows", "entry-empty", "write the entry's text after a comma"},
    {"response entry skipped", "response-incomplete",
     "write the condition and the text: \\ev,CONDITION,TEXT"},
    {"news entry skipped", "news-incomplete", "write the label and the text: \\nw,[LABEL],TEXT"},
    {"chain entry skipped", "chain-incomplete",
     "write \\ch,KEY,TEXT,KEY,TEXT[,CUE] or \\ch,KEY,TEXT,CUE, no field empty"},
    {"line ignored:", "line-ignored", "begin it with \"//\" to make it a comment"},
    {"line ends the entry", "line-ends-entry",
     "indent a continuation with a space or a tab (not an ideographic space)"},
    {"continuation line without an entry", "continuation-alone",
     "put the entry line above it, or remove the indent"},
    {"block comment is not closed", "comment-open", "end the comment with a line beginning \"*/\""},
    {"list line skipped", "ice-line", "write PATTERN,REPLACEMENT"},
    {"There is no right side", "condition-right-side", "write a value after the comparison"},
    {"Variable cannot be put on right side", "condition-variable-right",
     "compare with a fixed value: only the left side is expanded"},
    {"No variable on left side", "condition-no-variable",
     "put a value such as %hour or %get[NAME] on the left"},
    {"is invalid format", "condition-ref", "name the reference: %ref0 to %ref7"},
    {"is not numeric", "condition-not-numeric", "compare this value with digits only"},
};

LINT_FINDING from_engine(const DIAGNOSTIC &d) {
  LINT_FINDING f{d.file, d.line, 0, d.error, "engine", d.message, ""};
  for (const char *kind : {"error: ", "warning: "})
    if (f.message.rfind(kind, 0) == 0) f.message.erase(0, std::char_traits<char>::length(kind));
  for (const ENGINE_MESSAGE &m : ENGINE_MESSAGES)
    if (f.message.find(m.part) != std::string::npos) {
      f.code = m.code;
      f.hint = m.hint;
      break;
    }
  return f;
}

std::string file_bytes(const std::string &path, bool scrambled) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return scrambled ? scramble_decode_file(s.str()) : s.str();
}

bool has_suffix(const std::string &name, const char *suffix) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0;
}

struct GHOST_FILES {
  std::vector<std::string> dictionaries; // names, scrambled first, as the loader reads them
  std::vector<std::string> lists;        // the ICE lists the loader reads
};

// The dictionary names the platform's search gives but the loader skips are findings.
GHOST_FILES ghost_files(const std::string &dir, LINT_FINDINGS &out) {
  GHOST_FILES files;
  for (const char *suffix : {".dtx", ".txt"})
    for (const std::string &name : plat_find_files(dir, "ai", suffix)) {
      if (has_suffix(name, suffix)) {
        files.dictionaries.push_back(name);
        continue;
      }
      out.push_back(LINT_FINDING{dir + name, 1, 0, false, "file-not-loaded",
                                 "the file is not loaded: a dictionary's name ends in \".txt\" "
                                 "or \".dtx\" exactly",
                                 "rename it with a lower-case ending"});
    }
  for (const char *list : {"ice0", "ice1"}) {
    for (const char *suffix : {".dtx", ".lst"}) {
      std::ifstream probe(dir + list + suffix);
      if (!probe) continue;
      files.lists.push_back(std::string(list) + suffix);
      break;
    }
  }
  return files;
}

LINT_NAMES ghost_names(const ROKU &e, const LINT_ENTRIES &entries) {
  LINT_NAMES names;
  for (const ARRAYAAI *list : {&e.ai, &e.ai_random})
    for (const AAI &a : *list)
      for (const std::u16string &key : a.keys)
        names.keys.insert(key);
  collect_entry_names(entries, names);
  return names;
}

// The tool's own checks over the ghost's files.
void check_ghost(const std::string &dir, const GHOST_FILES &files, const ROKU &e,
                 LINT_FINDINGS &out) {
  LINT_ENTRIES entries;
  for (const std::string &name : files.dictionaries) {
    const bool scrambled = has_suffix(name, ".dtx");
    check_encoding(dir + name, file_bytes(dir + name, scrambled), out);
    read_lint_entries(dir + name, scrambled, entries);
  }
  for (const std::string &name : files.lists)
    check_encoding(dir + name, file_bytes(dir + name, has_suffix(name, ".dtx")), out);
  check_entries(entries, ghost_names(e, entries), out);
}

// File by file in the order the engine reads them, then in the order the others were first
// named; by line within a file.
void sort_findings(const std::string &dir, const GHOST_FILES &files, LINT_FINDINGS &found) {
  std::vector<std::string> file_order;
  for (const auto *names : {&files.dictionaries, &files.lists})
    for (const std::string &name : *names)
      file_order.push_back(dir + name);
  for (const LINT_FINDING &f : found)
    if (std::find(file_order.begin(), file_order.end(), f.file) == file_order.end())
      file_order.push_back(f.file);
  auto rank = [&](const LINT_FINDING &f) {
    return std::find(file_order.begin(), file_order.end(), f.file) - file_order.begin();
  };
  std::stable_sort(found.begin(), found.end(), [&](const LINT_FINDING &a, const LINT_FINDING &b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
}

void print_summary(const std::string &dir, const ROKU &e, int errors, int warnings) {
  std::string names;
  int files = 0;
  for (const char *suffix : {".dtx", ".txt"})
    for (const std::string &name : plat_find_files(dir, "ai", suffix))
      if (has_suffix(name, suffix)) {
        names += (names.empty() ? "" : ", ") + engine_name_text(name);
        ++files;
      }
  std::cout << "files: " << files << " (" << names << ")\n"
            << "entries: " << e.ai.size() << " words and sentences, " << e.ai_random.size()
            << " random talk, " << e.chains.size() << " chains, " << e.news.size() << " news\n"
            << "responses: \\ev " << e.ev_list.size() << ", \\re " << e.re_list.size() << ", \\hl "
            << e.hl_list.size() << ", \\id " << e.id_list.size() << ", \\tc " << e.tc_list.size()
            << "\n"
            << "ice: ice0 " << e.ice[0].size() << ", ice1 " << e.ice[1].size() << "\n"
            << errors << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning\n" : " warnings\n");
}

} // namespace

int lint_main(const std::string &ghost, const LINT_OPTIONS &options) {
  TOOL_HOST host;
  std::string error;
  if (!resolve_ghost_dir(ghost, host, error)) {
    std::cerr << "rokusho: lint: " << error << "\n";
    return 2;
  }
  LINT_FINDINGS found;
  set_diagnostic_sink(roku(), [&](const DIAGNOSTIC &d) { found.push_back(from_engine(d)); });
  bool loaded = host_load(host, error);
  set_diagnostic_sink(roku(), nullptr);
  if (!loaded) {
    std::cerr << "rokusho: lint: " << error << "\n";
    return 2;
  }
  // The files are read by the names the engine read them by; they are shown in UTF-8.
  const std::string &dir = host.engine_dir;
  const GHOST_FILES files = ghost_files(dir, found);
  check_ghost(dir, files, roku(), found);
  sort_findings(dir, files, found);
  for (LINT_FINDING &f : found)
    if (f.file.compare(0, dir.size(), dir) == 0)
      f.file = host.ghost_dir + engine_name_text(f.file.substr(dir.size()));
  int errors = 0, warnings = 0;
  for (const LINT_FINDING &f : found)
    (f.error ? errors : warnings) += 1;
  if (options.json) {
    print_json(std::cout, found);
  } else {
    print_plain(std::cout, found);
    print_summary(dir, roku(), errors, warnings);
  }
  host_unload(host);
  return errors || (options.strict && warnings) ? 1 : 0;
}

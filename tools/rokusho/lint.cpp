#include "lint.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "dictionary/loader.h"
#include "host.h"
#include "module/roku.h"
#include "platform/platform.h"

namespace {

void print_files(const std::string &dir, const char *suffix, int &count, std::string &names) {
  for (const std::string &name : plat_find_files(dir, "ai", suffix)) {
    names += (names.empty() ? "" : ", ") + name;
    ++count;
  }
}

} // namespace

int lint_main(const std::string &ghost, bool strict) {
  TOOL_HOST host;
  std::string error;
  if (!resolve_ghost_dir(ghost, host, error)) {
    std::cerr << "rokusho: lint: " << error << "\n";
    return 2;
  }
  std::vector<DIAGNOSTIC> found;
  set_diagnostic_sink(roku(), [&](const DIAGNOSTIC &d) { found.push_back(d); });
  bool loaded = host_load(host, error);
  set_diagnostic_sink(roku(), nullptr);
  if (!loaded) {
    std::cerr << "rokusho: lint: " << error << "\n";
    return 2;
  }
  // Reading reports come before the condition check's; show them file by file, by line.
  std::vector<std::string> file_order;
  for (const DIAGNOSTIC &d : found)
    if (std::find(file_order.begin(), file_order.end(), d.file) == file_order.end())
      file_order.push_back(d.file);
  auto rank = [&](const DIAGNOSTIC &d) {
    return std::find(file_order.begin(), file_order.end(), d.file) - file_order.begin();
  };
  std::stable_sort(found.begin(), found.end(), [&](const DIAGNOSTIC &a, const DIAGNOSTIC &b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
  int errors = 0, warnings = 0;
  for (DIAGNOSTIC &d : found) {
    for (const char *kind : {"error: ", "warning: "})
      if (d.message.rfind(kind, 0) == 0) d.message.erase(0, std::char_traits<char>::length(kind));
    (d.error ? errors : warnings) += 1;
    std::cout << d.file << ":" << d.line << ": " << (d.error ? "error" : "warning") << ": "
              << d.message << "\n";
  }

  ROKU &e = roku();
  int files = 0;
  std::string names;
  print_files(host.ghost_dir, ".dtx", files, names);
  print_files(host.ghost_dir, ".txt", files, names);
  std::cout << "files: " << files << " (" << names << ")\n"
            << "entries: " << e.ai.size() << " words and sentences, " << e.ai_random.size()
            << " random talk, " << e.chains.size() << " chains, " << e.news.size() << " news\n"
            << "responses: \\ev " << e.ev_list.size() << ", \\re " << e.re_list.size() << ", \\hl "
            << e.hl_list.size() << ", \\id " << e.id_list.size() << ", \\tc " << e.tc_list.size()
            << "\n"
            << "ice: ice0 " << e.ice[0].size() << ", ice1 " << e.ice[1].size() << "\n"
            << errors << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning\n" : " warnings\n");
  host_unload(host);
  return errors || (strict && warnings) ? 1 : 0;
}

// Two engines on one ghost, one with the shortcuts and one without: an operation must give the
// same on both, and leave the generator, the log and the ghost's files alike.
#pragma once
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary.h"
#include "platform/platform.h"
#include "talk/engine.h"
#include "talk/load.h"
#include "test_support.h"

struct OUTCOME {
  std::string result;  // what the operation gave
  std::string effects; // the draws after it, the log it wrote, the ghost's files
};

struct BOTH_WAYS {
  HostLog log;
  TempDir dirs[2]; // each engine writes its own copy of the ghost's files
  std::unique_ptr<ROKU> engines[2] = {std::make_unique<ROKU>(), std::make_unique<ROKU>()};

  explicit BOTH_WAYS(const std::string &ai_text) {
    set_shortcuts(*engines[1], false);
    for (int i = 0; i < 2; ++i) {
      write_file(dirs[i].path + "ai.txt", ai_text);
      engines[i]->ghost_dir = dirs[i].path;
      load_dictionaries(*engines[i]);
    }
  }
  ROKU &on() { return *engines[0]; }

  // op(ROKU &) gives a std::string; both runs start from the generator in the same state.
  template <class OP> std::pair<OUTCOME, OUTCOME> run(OP op, uint32_t seed) {
    engines[0]->rnd.seed(seed);
    engines[1]->rnd = engines[0]->rnd;
    OUTCOME with = run_one(0, op);
    OUTCOME without = run_one(1, op);
    return {with, without};
  }

private:
  template <class OP> OUTCOME run_one(int i, OP &op) {
    const size_t logged = log.text().size();
    OUTCOME out;
    out.result = op(*engines[i]);
    RANDOM after = engines[i]->rnd;
    for (int k = 0; k < 3; ++k) {
      char draw[32];
      std::snprintf(draw, sizeof draw, "%a ", after.uniform());
      out.effects += draw;
    }
    std::string written = log.text().substr(logged);
    for (size_t at; (at = written.find(dirs[i].path)) != std::string::npos;)
      written.replace(at, dirs[i].path.size(), "GHOST/");
    out.effects += "\nlog:\n" + written;
    std::vector<std::string> names = plat_find_files(dirs[i].path, "", "");
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
      out.effects += name + ":\n" + read_file(dirs[i].path + name);
    return out;
  }
};

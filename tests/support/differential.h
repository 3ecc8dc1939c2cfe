// differential: one generated ghost and session through two engines, one with its shortcuts
// and one without, compared after every request: reply, log, the files written and the
// generator's state. Shared by the property test and the fuzz target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the generator's choices come from: the bytes given while they last (a fuzzer's
// input), then a fixed sequence from seed.
struct CHOICES {
  const uint8_t *data = nullptr;
  size_t size = 0, at = 0;
  uint32_t state = 1;
  uint32_t below(uint32_t n);
  bool one_in(uint32_t n) { return below(n) == 0; }
};

// A ghost's files and the requests of a session (each a whole request in CR LF).
struct DIFF_CASE {
  std::string dictionary; // ai.txt, UTF-8 with its charset line
  std::string variables;  // rkvar.txt, or "" for none
  std::vector<std::string> requests;
};

DIFF_CASE generate_diff_case(CHOICES &choices);

struct DIFF_OUTCOME {
  bool agreed = true;
  // The plain run spent its budget (a ghost whose jumps multiply), so the rest of the
  // session was not compared: never counted as agreement.
  bool skipped = false;
  size_t requests_compared = 0;
  std::string detail; // what differed: the request, then both sides
};

// The comparison, in two fresh directories under dir (which must exist and end with "/").
// Logging goes to a SHIORI.log in dir, made the host's through the seam; the clock and the
// tick are fixed. plain_budget: conditions the plain engine may evaluate per request.
DIFF_OUTCOME compare_shortcuts(const DIFF_CASE &c, const std::string &dir,
                               uint64_t plain_budget = 200000);

// The case as text, to read a finding: the dictionary, then the requests.
std::string describe_diff_case(const DIFF_CASE &c);

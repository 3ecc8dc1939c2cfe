// Benchmarks: loading synthetic ghosts beside a read-and-convert baseline, requests on each
// ghost through the exported functions, slot filling and AI draws on a small and a huge main
// list holding the same matching entries, and the machine's cost of a random read and of a
// fresh page.
//   rokusho_bench --ghosts=DIR [benchmark flags]   DIR holds 10k/, 100k/, 1m/ (gen_ghost.py)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/index.h"
#include "dictionary/loader.h"
#include "engine_host.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "talk/events.h"
#include "talk/expand.h"
#include "talk/select.h"
#include "text/charset.h"

namespace {

std::string ghost_root;
const char *const SIZES[] = {"10k", "100k", "1m"};

std::string ghost_dir(int size) { return ghost_root + "/" + SIZES[size] + "/"; }

// The engine linked in, driven through its exports as a host drives them.
const ENGINE LINKED_ENGINE = {load, request, unload};

int load_dir(const std::string &dir) { return engine_load(LINKED_ENGINE, dir); }

std::string send(const std::string &bytes) {
  ENGINE_REPLY reply = engine_request(LINKED_ENGINE, bytes);
  return reply.null ? "(null)" : reply.bytes;
}

// The engine holds one ghost at a time; benchmarks of a size load it when another is loaded.
bool ensure_loaded(benchmark::State &state, int size) {
  static std::string loaded;
  const std::string dir = ghost_dir(size);
  if (loaded == dir) return true;
  if (plat_find_files(dir, "ai", ".txt").empty()) {
    state.SkipWithError(("no ghost in " + dir).c_str());
    return false;
  }
  load_dir(dir);
  loaded = dir;
  return true;
}

// What any loader must do at least: read every dictionary line and convert it to wide text.
// Returns the number of wide characters.
size_t read_and_convert(const std::string &dir, const std::vector<std::string> &files) {
  static std::vector<char> buffer(10000);
  select_charset(".ocp");
  size_t units = 0;
  for (const std::string &name : files) {
    TEXT_FILE *f = plat_text_open(dir + name);
    std::u16string line;
    while (plat_text_gets(f, buffer.data(), static_cast<int>(buffer.size()))) {
      bytes_to_wide(line, buffer.data());
      units += line.size();
    }
    plat_text_close(f);
  }
  return units;
}

// The process's peak resident memory in bytes, where the system tells it (else 0).
double peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb * 1024;
    }
  return 0;
}

// The loads run first and by growing size, so the peak after the loads of a ghost is the
// peak of holding that ghost. Each load starts from an engine holding no dictionaries, as a
// host's first load does; what freeing the last ghost costs a reload is measured apart.
void BM_Load(benchmark::State &state, int size) {
  const std::string dir = ghost_dir(size);
  std::vector<std::string> files = plat_find_files(dir, "ai", ".txt");
  if (files.empty()) return state.SkipWithError("no ghost");
  for (auto _ : state) {
    state.PauseTiming();
    clear_dictionary_lists(roku());
    state.ResumeTiming();
    benchmark::DoNotOptimize(load_dir(dir));
  }
  state.counters["peak_bytes"] = peak_resident_bytes();
  state.counters["wide_text_bytes"] = 2.0 * read_and_convert(dir, files);
}

void BM_FreeDictionaries(benchmark::State &state, int size) {
  const std::string dir = ghost_dir(size);
  if (plat_find_files(dir, "ai", ".txt").empty()) return state.SkipWithError("no ghost");
  for (auto _ : state) {
    state.PauseTiming();
    load_dir(dir);
    state.ResumeTiming();
    clear_dictionary_lists(roku());
  }
}

void BM_ReadAndConvert(benchmark::State &state, int size) {
  const std::string dir = ghost_dir(size);
  std::vector<std::string> files = plat_find_files(dir, "ai", ".txt");
  if (files.empty()) return state.SkipWithError("no ghost");
  for (auto _ : state)
    benchmark::DoNotOptimize(read_and_convert(dir, files));
}

struct REQUEST_CASE {
  std::string name;
  std::string bytes;
  std::string status; // the reply must start with this, or the case is wrong
};

// A line of bench/requests.txt with each "\xNN" made its byte.
std::string request_line(const std::string &line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\x") == 0 && i + 3 < line.size()) {
      out += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += line[i];
    }
  }
  return out + "\r\n";
}

// The rows of bench/requests.txt, which the WebAssembly benchmark times too.
std::vector<REQUEST_CASE> read_request_cases() {
  std::vector<REQUEST_CASE> cases;
  std::ifstream in(ROKUSHO_BENCH_REQUESTS);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("== ", 0) == 0) {
      size_t space = line.find(' ', 3);
      std::string code = space == std::string::npos ? "any" : line.substr(space + 1);
      cases.push_back({line.substr(3, space - 3), "", "SHIORI/2.6 " + (code == "any" ? "" : code)});
    } else if (!cases.empty()) {
      cases.back().bytes += request_line(line);
    }
  }
  for (REQUEST_CASE &c : cases)
    c.bytes += "\r\n";
  return cases;
}

const std::vector<REQUEST_CASE> &request_cases() {
  static const std::vector<REQUEST_CASE> cases = read_request_cases();
  return cases;
}

void BM_Request(benchmark::State &state, size_t which, int size) {
  if (!ensure_loaded(state, size)) return;
  const REQUEST_CASE &c = request_cases()[which];
  std::string first = send(c.bytes);
  if (first.rfind(c.status, 0) != 0)
    return state.SkipWithError(("unexpected reply: " + first.substr(0, 40)).c_str());
  roku().rnd.seed(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(send(c.bytes));
}

// The event lookup alone, for a key that the same single entry answers in every ghost.
void BM_EventLookup(benchmark::State &state, int size) {
  if (!ensure_loaded(state, size)) return;
  const std::u16string key = u"OnBench\u0001Head";
  std::u16string out;
  event_lookup(roku(), out, key);
  if (out.empty()) return state.SkipWithError("no entry answers OnBench");
  for (auto _ : state) {
    event_lookup(roku(), out, key);
    benchmark::DoNotOptimize(out);
  }
}

// A main list holding "%ms" entries among other entries.
std::unique_ptr<ROKU> engine_with_list(size_t matches, size_t others) {
  auto r = std::make_unique<ROKU>();
  for (size_t i = 0; i < matches; ++i) {
    std::u16string text = u"word";
    for (size_t k = i;; k /= 26) {
      text += static_cast<char16_t>(u'a' + k % 26);
      if (k < 26) break;
    }
    r->ai.emplace_back(u"\\ms", text);
  }
  const char16_t *classes[] = {u"\\mz", u"\\ml", u"\\mc", u"\\mp", u"\\ma[fruit]", u"\\me"};
  for (size_t i = 0; i < others; ++i) {
    std::u16string text = u"other";
    for (size_t k = i; k; k /= 26)
      text += static_cast<char16_t>(u'a' + k % 26);
    r->ai.emplace_back(classes[i % 6], text);
  }
  std::sort(r->ai.begin(), r->ai.end(), [](const AAI &a, const AAI &b) {
    return a.keys != b.keys ? a.keys < b.keys : a.text < b.text;
  });
  build_dictionary_index(*r); // as a load leaves it
  return r;
}

// The same 1000 matches among 1000 or a million others.
ROKU &list_engine(int huge) {
  static std::map<int, std::unique_ptr<ROKU>> engines;
  auto &e = engines[huge];
  if (!e) e = engine_with_list(1000, huge ? 1000000 : 1000);
  return *e;
}

// 1000 or 100,000 matches among the same 1000 others.
ROKU &candidates_engine(int many) {
  static std::map<int, std::unique_ptr<ROKU>> engines;
  auto &e = engines[many];
  if (!e) e = engine_with_list(many ? 100000 : 1000, 1000);
  return *e;
}

void fill_slots(benchmark::State &state, ROKU &r) {
  r.rnd.seed(1);
  for (auto _ : state) {
    std::u16string s = u"%ms and %ms2";
    expand_sentence(r, s);
    benchmark::DoNotOptimize(s);
  }
}

void BM_FillSlot(benchmark::State &state, int huge) { fill_slots(state, list_engine(huge)); }

void BM_SlotCandidates(benchmark::State &state, int many) {
  fill_slots(state, candidates_engine(many));
}

void BM_DrawAiSentence(benchmark::State &state, int huge) {
  ROKU &r = list_engine(huge);
  r.rnd.seed(1);
  for (auto _ : state) {
    std::u16string out;
    draw_ai_sentence(r, out, u"\\ms");
    benchmark::DoNotOptimize(out);
  }
}

// The first write to each 4 KB page of memory fresh from the system, per page: what a load
// pays for every page of records it builds, and what reading files alone never pays.
void BM_FreshPage(benchmark::State &state) {
  constexpr size_t PAGE = 4096, BYTES = size_t{64} << 20;
  for (auto _ : state) {
    state.PauseTiming();
    auto *block = static_cast<volatile char *>(plat_pages_alloc(BYTES));
    if (!block) return state.SkipWithError("no memory");
    state.ResumeTiming();
    for (size_t at = 0; at < BYTES; at += PAGE)
      block[at] = 1;
    state.PauseTiming();
    plat_pages_free(const_cast<char *>(block), BYTES);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (BYTES / PAGE)));
}

// One dependent read at a random place of a range of the given size: what a load pays per
// record for each record it reaches out of order.
void BM_RandomRead(benchmark::State &state) {
  const size_t count = static_cast<size_t>(state.range(0)) / sizeof(size_t);
  std::vector<size_t> order(count), next(count);
  for (size_t i = 0; i < count; ++i)
    order[i] = i;
  uint64_t seed = 88172645463325252ull; // xorshift: the same cycle on every run
  for (size_t i = count - 1; i > 0; --i) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    std::swap(order[i], order[seed % (i + 1)]);
  }
  for (size_t i = 0; i < count; ++i)
    next[order[i]] = order[(i + 1) % count];
  size_t at = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(at = next[at]);
}

void register_benchmarks() {
  for (int size = 0; size < 3; ++size) {
    std::string suffix = std::string("/") + SIZES[size];
    benchmark::RegisterBenchmark(("Load" + suffix).c_str(), BM_Load, size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadAndConvert" + suffix).c_str(), BM_ReadAndConvert, size)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("FreeDictionaries/1m", BM_FreeDictionaries, 2)
      ->Unit(benchmark::kMillisecond);
  for (int size = 0; size < 3; ++size)
    for (size_t c = 0; c < request_cases().size(); ++c)
      benchmark::RegisterBenchmark(
          (std::string("Request/") + request_cases()[c].name + "/" + SIZES[size]).c_str(),
          BM_Request, c, size)
          ->Unit(benchmark::kMicrosecond);
  for (int size = 0; size < 3; ++size)
    benchmark::RegisterBenchmark((std::string("EventLookup/") + SIZES[size]).c_str(),
                                 BM_EventLookup, size)
        ->Unit(benchmark::kMicrosecond);
  for (int huge = 0; huge < 2; ++huge) {
    std::string suffix = huge ? "/huge" : "/small";
    benchmark::RegisterBenchmark(("FillSlot" + suffix).c_str(), BM_FillSlot, huge)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("DrawAiSentence" + suffix).c_str(), BM_DrawAiSentence, huge)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("SlotCandidates/1000", BM_SlotCandidates, 0)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SlotCandidates/100000", BM_SlotCandidates, 1)
      ->Unit(benchmark::kMicrosecond);
  // Last: their memory would otherwise stand in the peak memory of the loads.
  benchmark::RegisterBenchmark("FreshPage", BM_FreshPage)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RandomRead", BM_RandomRead)
      ->Arg(1 << 20)
      ->Arg(64 << 20)
      ->Unit(benchmark::kNanosecond);
}

} // namespace

int main(int argc, char **argv) {
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--ghosts=", 9) == 0)
      ghost_root = argv[i] + 9;
    else
      rest.push_back(argv[i]);
  }
  int rest_count = static_cast<int>(rest.size());
  // No log beside the benchmark: the host directory is one without a log file.
  plat_seam().host_exe_path = ghost_root + "/host";
  register_benchmarks();
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

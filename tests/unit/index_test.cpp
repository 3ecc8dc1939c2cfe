#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/condition.h"
#include "dictionary/dictionary.h"
#include "dictionary/index.h"
#include "dictionary/loader.h"
#include "dictionary/postload.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "protocol/handlers.h"
#include "talk/evaluate.h"
#include "talk/events.h"
#include "talk/expand.h"
#include "talk/load.h"
#include "talk/select.h"
#include "test_support.h"
#include "text/trim.h"

namespace {

// A deterministic ghost with the shapes big ghosts have: word classes with shared and
// bracketed keys, duplicates, chains, slot-rich random talk, and event entries with none, one
// or several event terms, mouse terms and fallbacks.
std::string generated_ghost(int entries) {
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  const char *classes[] = {"ms", "mz", "mc", "d", "k"};
  const char *tags[] = {"fruit", "Red", "old"};
  const char *events[] = {"OnBoot", "OnClose", "OnGen1", "OnGen12", "xOnTail"};
  const char *mouse[] = {"OnMouseMove", "OnMouseClick"};
  const char *areas[] = {"Head", "Face"};
  std::string out = "#charset: UTF-8\n";
  for (int i = 0; i < entries; ++i) {
    std::string n = std::to_string(next(entries / 3 + 1)); // repeats make duplicates
    switch (next(13)) {
    case 0:
    case 1:
      out += "\\" + std::string(classes[next(5)]) + ",w" + n + ",v" + n + "\n";
      break;
    case 2:
      out += "\\" + std::string(classes[next(3)]) + "[" + tags[next(3)] + "," + tags[next(3)] +
             "],t" + n + "\n";
      break;
    case 3: { // halves of one key, two keys or a class with a tag; cues of 0, 1, 2 or more units
      const char *halves[] = {"\\ms", "\\mz", "\\ms", "\\[fruit,red]", "\\mz[old]"};
      const std::string cues[] = {"", ",q", ",qr", ",cue" + n};
      const std::string first = next(5) ? "c" + n : "q";
      out += "\\ch," + std::string(halves[next(5)]) + "," + first + "," + halves[next(5)] + ",d" +
             n + cues[next(4)] + "\n";
      break;
    }
    case 4:
      out += "\\e,%ms and %ms2 or %[fruit,red] with %m? %mz " + n + "\n";
      break;
    case 5:
      out += "\\ev," + std::string(events[next(5)]) + (next(2) ? " & %move = 0" : "") + ",e" + n +
             " %ms\n";
      break;
    case 6:
      out += "\\ev," + std::string(mouse[next(2)]) + " & " + areas[next(2)] + ",m" + n + "\n";
      break;
    case 7:
      out += "\\ev," + std::string(events[next(5)]) + " | " + events[next(5)] + ",two" + n + "\n";
      break;
    case 9: { // a reference compared for equality: as a number, a text, or beside others
      const char *values[] = {"7", "007", "Tag", "x y", "\"\"", "-1"};
      const char *rest[] = {"", " & Face", " & %move >= 1", " & %ms = w1", " & %ref1 <> 2"};
      out += "\\ev,OnRef & %ref0 = " + std::string(values[next(6)]) + rest[next(5)] + ",r" + n +
             "\n";
      break;
    }
    case 10: // a word beside a counter, a reference or a slot
      out += "\\ev,OnMouseMove & " + std::string(areas[next(2)]) +
             (next(3) ? " & %move >= " + std::to_string(next(4)) : " & %ref1 = 2") + ",w" + n +
             "\n";
      break;
    case 11: // not a conjunction, or a left side that draws
      out += "\\ev,OnRef & " +
             std::string(next(2) ? "(%ref0 = 7 | Head)" : "Face & %ms2 <> w" + n) + ",o" + n +
             "\n";
      break;
    default:
      out += "\\ev," + std::string(next(2) ? "nohit" : "Head") + ",none" + n + "\n";
      break;
    }
  }
  // The other response lists keep dictionary order, mouse entries among the others; jump
  // targets are told apart by a value that expands.
  const char *lists[] = {"\\re", "\\hl", "\\id", "\\tc"};
  const char *conditions[] = {"hello",       "hello | bye", "Greet & Face", "OnMouseMove & Head",
                              "OnTalk",      "OnTalk & %ref0 = 7", "OnTalk & Face", "nohit",
                              "noref & nohit", "Teach & noref", "bye & %move = 0"};
  out += "\\re,OnMouseMove & hello,mouse first\n\\tc,OnMouseMove & Head,mouse first\n";
  for (int i = 0; i < entries / 5; ++i) {
    const std::string n = std::to_string(next(4));
    out += std::string(lists[next(4)]) + "," + conditions[next(11)] + (next(2) ? n : "") + ",x" +
           n + " %ms\n";
  }
  for (const char *entry : {"a", "b", "c"})
    out += "\\ev,OnRKJumpEntry & %jpentry = " + std::string(entry) + ",jumped " + entry +
           " %ms\n";
  out += "\\ev,OnRKJumpEntry & nohit,jumped nowhere\n";
  // The only chain of its class, with its two halves in it: its first half comes first.
  out += "\\ch,\\mc,both1,\\mc,both2,qq\n";
  return out + "\\ev,OnMouseMove & nohit,mouse fallback\n";
}

struct Index : ::testing::Test {
  TempDir ghost;
  std::unique_ptr<ROKU> indexed = std::make_unique<ROKU>();
  std::unique_ptr<ROKU> scanned = std::make_unique<ROKU>();
  void SetUp() override {
    set_fake_time(1700000000);
    write_file(ghost.path + "ai.txt", generated_ghost(3000));
    for (ROKU *r : {indexed.get(), scanned.get()}) {
      r->ghost_dir = ghost.path;
      load_dictionaries(*r);
    }
    set_shortcuts(*scanned, false); // the plain algorithm: whole lists scanned, nothing kept
  }
};

// One operation on an engine, with what it answers and the next draw after it.
using OPERATION = std::u16string (*)(ROKU &, const std::u16string &);

// The references a lookup's conditions read, then the lookup: "key|ref0|ref1".
std::u16string lookup_with_references(ROKU &r, const std::u16string &argument) {
  std::u16string fields[3];
  size_t from = 0;
  for (std::u16string &field : fields) {
    size_t bar = argument.find(u'|', from);
    field = argument.substr(from, bar == std::u16string::npos ? bar : bar - from);
    from = bar == std::u16string::npos ? argument.size() : bar + 1;
  }
  r.req.references[0] = fields[1];
  r.req.references[1] = fields[2];
  std::u16string out;
  event_lookup(r, out, fields[0]);
  r.req.references[0].clear();
  r.req.references[1].clear();
  return out;
}
std::u16string stroke(ROKU &r, const std::u16string &key) {
  r.move_count = 2;
  std::u16string out;
  event_lookup(r, out, key);
  r.move_count = 0;
  return out;
}
std::u16string teach(ROKU &r, const std::u16string &word) {
  r.req.word = word;
  std::u16string sentence = u"\\rk_tc[ms]";
  expand_sentence(r, sentence);
  return sentence;
}
std::u16string words_of(ROKU &r, const std::u16string &sentence) {
  r.req.sentence = sentence;
  handle_word_by_class(r);
  return r.reply.status + u" " + r.rpl.word;
}

// A lookup of one of the other lists, "r", "h", "i", "t" or "n" (teach with noref) before
// the key, with the first reference "7".
std::u16string other_lookup(ROKU &r, const std::u16string &argument) {
  const std::u16string key = argument.substr(1);
  r.req.references[0] = u"7";
  std::u16string out;
  switch (argument[0]) {
  case u'r': reply_lookup(r, out, key); break;
  case u'h': greeting_lookup(r, out, key); break;
  case u'i': string_lookup(r, out, key); break;
  default: teach_lookup(r, out, key, argument[0] == u'n'); break;
  }
  r.req.references[0].clear();
  return out;
}

std::u16string lookup(ROKU &r, const std::u16string &key) {
  std::u16string out;
  event_lookup(r, out, key);
  return out;
}
std::u16string draw(ROKU &r, const std::u16string &key) {
  std::u16string out;
  draw_ai_sentence(r, out, key);
  return out;
}
std::u16string expand(ROKU &r, const std::u16string &sentence) {
  std::u16string out = sentence;
  expand_sentence(r, out);
  return out;
}

// Every reply and the draw that follows it, for a run of lookups, draws and expansions.
std::string transcript(ROKU &r) {
  struct CASE {
    OPERATION run;
    const char16_t *argument;
  };
  const std::vector<CASE> cases = {
      {lookup, u"OnBoot"},
      {lookup, u"OnGen12"},
      {lookup, u"OnGen1\u0001OnClose"},
      {lookup, u"before xOnTail after"},
      {lookup, u"OnMouseMove\u0001Head"},
      {lookup, u"OnMouseClick\u0001Face"},
      {lookup, u"OnMouseWheel"},
      {lookup, u"Nothing at all"},
      {lookup, u"head"},
      {draw, u"\\ms"},
      {draw, u"\\[fruit,red]"},
      {draw, u"%m?"},
      {draw, u"\\e"},
      {draw, u"\\nothing"},
      {expand, u"%ms %ms2 %ms3 %mz %[old] %[fruit,red] %m? %d %k"},
      {expand, u"c1 c2 c3 c5 c8 d1 d2 d3 cue1 cue2 %ms %mz %ms2 %mz2"},
      {expand, u"cue3cue4 d5d7c9 %mz %ms %mz3 %ms4"},
      // One-unit and two-unit cues and texts, chains found under two starts (the cue and the
      // other text), halves of two keys, a class with a tag, any class beginning with m.
      {expand, u"q c1 d2 qr cue2 %[fruit,red] %[fruit,red]2 %m? %m?2 %[%mz,old] %ms %mz %ms3"},
      {expand, u"qcue5 d5 c6 %[red,fruit] %[%mz,old]2 %mz %mz2 %m?3"},
      {expand, u"x qq %mc %mc2"},
      {lookup_with_references, u"OnRef|7|2"},
      {lookup_with_references, u"OnRef|007|1"},
      {lookup_with_references, u"OnRef|TAG|"},
      {lookup_with_references, u"OnRef\u0001Face|x y|2"},
      {lookup_with_references, u"OnRef\u0001Head|-1|3"},
      {lookup_with_references, u"OnRef||"},
      {lookup_with_references, u"OnRef|%ms|2"}, // a reference that draws as it is read
      {lookup_with_references, u"OnMouseMove\u0001Head|1|2"},
      {stroke, u"OnMouseMove\u0001HEAD "},
      {stroke, u"OnMouseMove\u0001Face"},
      {other_lookup, u"rhello there"},
      {other_lookup, u"rsay bye3"},
      {other_lookup, u"rOnMouseMove Head hello"},
      {other_lookup, u"rnothing"},
      {other_lookup, u"hGreet Face2"},
      {other_lookup, u"hOnTalk"},
      {other_lookup, u"iOnTalk Face1"},
      {other_lookup, u"ihello2"},
      {other_lookup, u"tTeach"},
      {other_lookup, u"nTeach"},
      {other_lookup, u"nnothing"},
      {other_lookup, u"tOnMouseMove Head"},
      // Lookups nested in an expansion, whose conditions expand a value.
      {expand, u"\\rk_jp[a] \\rk_jp[c] \\rk_jp[z] %ms"},
      {words_of, u"w1 v2 t3 c4 d5 w12 nothing"},
      {teach, u"w1taught"},
      {words_of, u"w1taught w3"},
      {draw, u"\\ms"},
      {expand, u"%ms %ms2 w1taught %mz"},
      {teach, u"w2taught"}, // beside the first at the end of the list: a run of two
      {expand, u"%[%ms,__teach] %[%ms,__teach]2 %[__teach,%ms]3 %[%ms,fruit]"},
      // A pick that teaches while the slot's other picks wait: the list they come from grows.
      {teach, u"w3taught\\rk_tc[ms]"},
      {expand, u"%[%ms,__teach] %[%ms,__teach]2 %[%ms,__teach]3 %[%ms,__teach]4"},
  };
  std::string out;
  for (const CASE &c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      r.rnd.seed(seed);
      out += U8(c.argument) + " -> " + U8(c.run(r, c.argument));
      out += " then " + std::to_string(r.rnd.uniform()) + "\n";
    }
  }
  return out;
}

// Seeding leaves the generator's table index where it was, so the two runs start in
// processes that have drawn nothing: the indexed one in a child, the scan here.
// The log and the files the runs write are compared too: the child's log lines come first in
// the shared log, and each run writes its teach file in a directory of its own.
TEST_F(Index, AnswersAndDrawsAsAScanOfTheWholeList) {
  ASSERT_GT(indexed->ai.size(), 500u);
  HostLog log;
  TempDir indexed_files, scanned_files;
  indexed->ghost_dir = indexed_files.path;
  scanned->ghost_dir = scanned_files.path;
  auto files = [](const TempDir &dir) {
    std::vector<std::string> names = plat_find_files(dir.path, "", "");
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string &name : names)
      out += name + ":\n" + read_file(dir.path + name);
    return out;
  };
  const std::string by_index = ghost.path + "by-index.txt";
  EXPECT_EXIT(
      {
        const std::string replies = transcript(*indexed);
        write_file(by_index, replies + "log:\n" + log.text() + files(indexed_files));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const size_t child_log = log.text().size();
  const std::string replies = transcript(*scanned);
  const std::string expected =
      replies + "log:\n" + log.text().substr(child_log) + files(scanned_files);
  // The ghost exercises the lookups, the filed conditions and the log.
  for (const char *seen : {"-> two", "-> r", "-> w", "-> o", "**Chained Sentence.", "w1taught",
                           "-> w1taught w2taught", "-> w2taught w3taught w1taught", "-> x",
                           "-> mouse first", "jumped a", "jumped nowhere"})
    EXPECT_NE(expected.find(seen), std::string::npos) << seen;
  EXPECT_EQ(read_file(by_index), expected);
}

TEST_F(Index, TaughtWordIsFoundAtOnceAndAfterAReload) {
  indexed->req.word = u"taught";
  std::u16string sentence = u"\\rk_tc[ms]";
  expand_sentence(*indexed, sentence);
  for (int reloaded = 0; reloaded < 2; ++reloaded) {
    ARRAYSTR query;
    parse_key_list(u"__teach", query);
    POSITIONS positions;
    ASSERT_TRUE(key_index_lookup(indexed->index.ai, indexed->ai.data(), indexed->ai.size(), query,
                                 false, positions))
        << reloaded;
    ASSERT_EQ(positions.size(), 1u) << reloaded;
    EXPECT_EQ(indexed->ai[positions[0]].text, u"taught") << reloaded;
    const uint32_t taught = positions[0];
    parse_key_list(u"\\ms", query);
    ASSERT_TRUE(key_index_lookup(indexed->index.ai, indexed->ai.data(), indexed->ai.size(), query,
                                 false, positions));
    EXPECT_NE(std::find(positions.begin(), positions.end(), taught), positions.end()) << reloaded;
    load_dictionaries(*indexed); // from the teach file now, at its place in the sorted list
  }
}

// A copy (as the fuzzers restore a loaded engine) has lists of its own, and an index that
// answers for them and not for the lists it was copied from.
TEST_F(Index, ACopyOfTheEngineGetsAnIndexOfItsOwnLists) {
  ARRAYSTR query;
  parse_key_list(u"\\ms", query);
  for (bool assigned : {false, true}) {
    auto copy = std::make_unique<ROKU>();
    if (assigned)
      *copy = *indexed;
    else
      copy = std::make_unique<ROKU>(*indexed);
    POSITIONS positions;
    EXPECT_TRUE(
        key_index_lookup(copy->index.ai, copy->ai.data(), copy->ai.size(), query, false, positions))
        << assigned;
    EXPECT_FALSE(key_index_lookup(copy->index.ai, indexed->ai.data(), indexed->ai.size(), query,
                                  false, positions))
        << assigned;
    const EVENT_INDEX *events = event_index_of(*copy, copy->ev_list);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(event_index_lookup(*events, copy->ev_list, u"OnBoot", false, positions))
        << assigned;
    copy->ai.push_back(AAI(u"\\ms", u"late")); // changed behind its back: scanned again
    EXPECT_FALSE(
        key_index_lookup(copy->index.ai, copy->ai.data(), copy->ai.size(), query, false, positions))
        << assigned;
  }
}

TEST(KeyIndex, GivesEveryMatchInListOrder) {
  ARRAYAAI list = {AAI(u"\\ms", u"0"),          AAI(u"\\ms[fruit]", u"1"), AAI(u"\\mz", u"2"),
                   AAI(u"\\[fruit,red]", u"3"), AAI(u"\\ms[red]", u"4"),   AAI(u"\\d", u"5"),
                   AAI(u"\\ma[fruit]", u"6")};
  KEY_INDEX index;
  build_key_index(index, list);
  struct CASE {
    const char16_t *query;
    bool prefix;
  };
  const std::vector<CASE> cases = {{u"\\ms", false},        {u"\\[fruit,red]", false},
                                   {u"\\[fruit]", false},   {u"\\[ms,red]", false},
                                   {u"\\none", false},      {u"%m", true},
                                   {u"\\[%m,fruit]", true}, {u"\\[%d,red]", true}};
  for (const CASE &c : cases) {
    ARRAYSTR query;
    parse_key_list(c.query, query);
    POSITIONS positions, matching, answering;
    ASSERT_TRUE(key_index_lookup(index, list.data(), list.size(), query, c.prefix, positions));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << U8(c.query);
    for (uint32_t p = 0; p < list.size(); ++p)
      if (match_key_list(list[p], query, c.prefix)) matching.push_back(p);
    for (uint32_t p : positions)
      if (match_key_list(list[p], query, c.prefix)) answering.push_back(p);
    EXPECT_EQ(answering, matching) << U8(c.query);
  }
}

TEST(KeyIndex, ListChangedBehindItsBackIsScanned) {
  ARRAYAAI list = {AAI(u"\\ms", u"a")};
  KEY_INDEX index;
  build_key_index(index, list);
  list.push_back(AAI(u"\\ms", u"b"));
  ARRAYSTR query;
  parse_key_list(u"\\ms", query);
  POSITIONS positions;
  EXPECT_FALSE(key_index_lookup(index, list.data(), list.size(), query, false, positions));
}

// The index may leave out only entries a scan would pass over: past the mouse stop, failing
// the event term test, or whose condition of plain words is false for the key.
TEST(EventIndex, LeavesOutOnlyWhatAScanPassesOver) {
  ARRAYRESIMP list = {RESIMP(u"OnMouseMove & Head", u"0"),
                      RESIMP(u"OnMouseClick", u"1"),
                      RESIMP(u"nohit", u"2"),
                      RESIMP(u"OnBoot", u"3"),
                      RESIMP(u"OnBoot & %move = 0", u"4"),
                      RESIMP(u"xOnTail", u"5"),
                      RESIMP(u"OnGen1", u"6"),
                      RESIMP(u"OnGen12", u"7"),
                      RESIMP(u"OnBoot | OnClose", u"8"),
                      RESIMP(u"Head | Face", u"9"),
                      RESIMP(u"Head & Face", u"10"),
                      RESIMP(u"head & (hand | FACE)", u"11"),
                      RESIMP(u"%move = 0 | Head", u"12"),
                      RESIMP(u"", u"13")};
  EVENT_INDEX index;
  build_event_index(index, list);
  auto r = std::make_unique<ROKU>();
  const std::vector<const char16_t *> keys = {u"OnBoot",
                                              u"OnGen12",
                                              u"OnGen1",
                                              u"a xOnTail b OnBoot",
                                              u"OnMouseMove",
                                              u"OnMouseMoveOnMouseClick",
                                              u"OnOnOn",
                                              u"no term",
                                              u"",
                                              u"OnGen1OnGen12",
                                              u" HEAD\u0001Face ",
                                              u"nohit",
                                              u"thehandface",
                                              u"OnMouseMove\u0001Head"};
  for (const char16_t *key : keys) {
    const std::u16string k = key;
    const bool mouse = k.find(u"OnMouse") != std::u16string::npos;
    POSITIONS positions;
    ASSERT_TRUE(event_index_lookup(index, list, k, mouse, positions));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << U8(k);
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << U8(k);
    bool stopped = false;
    for (uint32_t p = 0; p < list.size(); ++p) {
      stopped = stopped || (mouse && !list[p].mouse_event);
      const bool term_fails =
          list[p].event_term_count == 1 && k.find(list[p].event_term) == std::u16string::npos;
      const bool listed = std::find(positions.begin(), positions.end(), p) != positions.end();
      if (stopped || term_fails) {
        EXPECT_FALSE(listed) << U8(k) << " entry " << p;
      } else if (!listed) {
        EXPECT_FALSE(evaluate_condition(*r, k, list[p].condition)) << U8(k) << " entry " << p;
      }
    }
  }
}

bool occurs_in(const std::u16string &text, const std::u16string &sentence) {
  return !text.empty() && sentence.find(text) != std::u16string::npos;
}

const std::vector<std::u16string> TEXT_SENTENCES = {u"abc", u"xbcd", u"", u"a", u"zzab", u"cab c"};

// Gathering as written out plainly: every entry visited up to the mouse stop, the event term
// sought with case, each condition evaluated on its own.
std::vector<const RESIMP *> plain_gathering(ROKU &r, const std::u16string &key,
                                            const ARRAYRESIMP &list) {
  std::vector<const RESIMP *> out;
  int32_t best = 0;
  const bool mouse_key = key.find(u"OnMouse") != std::u16string::npos;
  for (const RESIMP &entry : list) {
    if (mouse_key && !entry.mouse_event) break;
    if (entry.event_term_count == 1 && key.find(entry.event_term) == std::u16string::npos)
      continue;
    if (!evaluate_condition(r, key, entry.condition.list())) continue;
    if (entry.priority > best) {
      best = entry.priority;
      out.clear();
    }
    if (entry.priority == best) out.push_back(&entry);
  }
  return out;
}

// Conditions and keys of random shapes (words of any case, "On" inside words, references
// compared as numbers and texts, counters, a left side that draws, doubled operators,
// parentheses, blanks), with conditions shared by several entries: the candidates and the
// generator after them are those of the plain gathering, with the indexes and without.
TEST(EventIndex, GathersAsEachConditionEvaluatedOnItsOwn) {
  uint32_t state = 777;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  const std::vector<std::string> operands = {
      "OnBoot", "onboot", "OnBootX", "Head", "HEAD", "On", "xOn", "OnMouseMove", "OnMouse",
      "nohit", "noref", "\xe3\x80\x80" "Face", "OnTalk", "x y", "OnBoot Head", "%ref0 = 7",
      "%ref0=007", "%ref0 = \"\"", "%ref1 <> 2", "%move >= 1", "%age = \"\"", "%ms = w1",
      "a = b", "%REF0 = tag", "%ref0 = x y", "%ref0 = OnBoot", "%ref0 >= 5", "%ref0 = -1"};
  const char *operators[] = {" & ", " | ", "&", "|", " && ", " || "};
  const char *lists[] = {"\\ev", "\\ev", "\\re", "\\tc"};
  std::string dictionary = "\\ms,w1\n\\ms,w2\n";
  for (int i = 0; i < 1000; ++i) {
    std::string condition;
    int open = 0;
    for (uint32_t k = 0, n = 1 + next(4); k < n; ++k) {
      if (k) condition += operators[next(6)];
      if (next(6) == 0) condition += "(", ++open;
      condition += operands[next(static_cast<uint32_t>(operands.size()))];
      if (open && next(3) == 0) condition += ")", --open;
    }
    if (next(2)) condition += std::string(open, ')');
    dictionary += std::string(lists[next(4)]) + "," + condition + ",t" + std::to_string(i) + "\n";
  }
  TempDir ghost;
  write_file(ghost.path + "ai.txt", "#charset: UTF-8\n" + dictionary);
  // Seeding leaves the generator's table index where it was: each way has an engine of its
  // own, and the three draw alike as long as they answer alike.
  std::unique_ptr<ROKU> engines[3];
  for (std::unique_ptr<ROKU> &r : engines) {
    r = std::make_unique<ROKU>();
    r->ghost_dir = ghost.path;
    load_dictionaries(*r);
  }
  clear_dictionary_index(*engines[1]);
  clear_dictionary_index(*engines[2]);
  const char *parts[] = {"OnBoot", "onboot", "OnMouseMove", "Head", "face", "\x01", "7",
                         "x y", "nohit", "OnBootX", " ", "OnTalk", "HEAD", "On", "tag"};
  const char *references[] = {"7", "007", "", "tag", "x y", "2", "%ms", "-1", "OnBoot", "TAG"};
  for (int i = 0; i < 400; ++i) {
    std::u16string key;
    for (uint32_t k = 0, n = 1 + next(4); k < n; ++k)
      key += widen_ascii(parts[next(15)]);
    const std::u16string ref0 = widen_ascii(references[next(10)]);
    const std::u16string ref1 = widen_ascii(references[next(10)]);
    const int32_t move = static_cast<int32_t>(next(3));
    const uint32_t which = next(3);
    std::string results[3];
    for (int run = 0; run < 3; ++run) {
      ROKU &r = *engines[run];
      r.req.references[0] = ref0;
      r.req.references[1] = ref1;
      r.move_count = move;
      r.rnd.seed(9);
      const ARRAYRESIMP &list = which == 0 ? r.ev_list : which == 1 ? r.re_list : r.tc_list;
      CANDIDATES candidates;
      if (run < 2)
        gather_candidates(r, candidates, key, list);
      else
        candidates = plain_gathering(r, key, list);
      for (const RESIMP *entry : candidates)
        results[run] += U8(entry->text) + " ";
      results[run] += "then " + std::to_string(r.rnd.uniform());
    }
    ASSERT_EQ(results[0], results[2]) << "indexed, key " << U8(key) << ", list " << which;
    ASSERT_EQ(results[1], results[2]) << "scanned, key " << U8(key) << ", list " << which;
  }
}

// Texts of one, two and more units, sharing starts, empty and repeated.
TEST(TextIndex, GivesEveryTextThatOccursInListOrder) {
  ARRAYAAI list;
  for (const char16_t *text : {u"a", u"ab", u"abc", u"b", u"bcd", u"", u"ab", u"abx", u"c"})
    list.emplace_back(u"\\ms", text);
  DICTIONARY dict;
  dict.ai = list;
  build_dictionary_index(dict);
  for (const std::u16string &sentence : TEXT_SENTENCES) {
    POSITIONS positions, expected;
    ASSERT_TRUE(text_index_lookup(dict.index.ai_texts, dict.ai, sentence, positions));
    for (uint32_t p = 0; p < list.size(); ++p)
      if (occurs_in(list[p].text, sentence)) expected.push_back(p);
    EXPECT_EQ(positions, expected) << U8(sentence);
  }
  append_ai_entry(dict, AAI(u"\\mz", u"zz")); // taught: found at once
  POSITIONS positions;
  ASSERT_TRUE(text_index_lookup(dict.index.ai_texts, dict.ai, u"zzab", positions));
  EXPECT_EQ(positions.back(), dict.ai.size() - 1);
}

// A sentence that changes only after its settled part, which grows: each search through what
// the earlier ones found there answers as a search of the whole sentence does, for texts
// found wholly in the settled part, across its end, and after it where the sentence changes.
TEST(SettledSearches, AnswerAsASearchOfTheWholeSentence) {
  const std::u16string texts[] = {u"ab", u"bc", u"cd", u"x", u"zy"};
  const struct {
    std::u16string sentence;
    size_t settled;
  } steps[] = {{u"abcd", 0},  {u"abcd", 1},  {u"abcz", 2},    {u"abzzx", 2},
               {u"abzzy", 3}, {u"abzzy", 5}, {u"abzzyab", 5}, {u"abzzyq", 6}};
  SETTLED_SEARCHES searches;
  for (const auto &step : steps) {
    searches.settled = step.settled;
    for (const std::u16string &text : texts)
      EXPECT_EQ(searches.occurs(step.sentence, text),
                step.sentence.find(text) != std::u16string::npos)
          << U8(step.sentence) << " " << step.settled << " " << U8(text);
  }
}

// A half answers when it holds the key and the cue or the other half's text occurs: cues and
// texts of one, two and more units, a chain found under two starts, a key on both halves, a
// key of so few texts that each is searched for.
TEST(ChainTextIndex, GivesTheChainsWhoseHalfAnswers) {
  DICTIONARY dict;
  dict.chains = {CHAIN(u"\\ms", u"ab", u"\\mz", u"c", u""),
                 CHAIN(u"\\mz", u"x", u"\\ms", u"bcd", u"a"),
                 CHAIN(u"\\ms", u"b", u"\\ms", u"abx", u"zz"),
                 CHAIN(u"\\ms", u"", u"\\mz", u"", u"abc"),
                 CHAIN(u"\\[ms,mz]", u"q", u"\\mz", u"ca", u""),
                 CHAIN(u"\\ms", u"bc", u"\\mz", u"cab", u"b"),
                 CHAIN(u"\\mq", u"q", u"\\mz", u"zz", u"ab")}; // a key of two texts
  build_dictionary_index(dict);
  for (const std::u16string &sentence : TEXT_SENTENCES) {
    for (const char16_t *key : {u"\\ms", u"\\mz", u"\\mq", u"\\none"}) {
      ARRAYSTR query;
      parse_key_list(key, query);
      ASSERT_EQ(query.size(), 1u);
      POSITION_SET found[2];
      ASSERT_TRUE(chain_text_lookup(dict.index.chain_texts, dict.chains, query[0], sentence,
                                    found[0], found[1]));
      for (int half = 0; half < 2; ++half) {
        POSITIONS positions, expected;
        for (uint32_t p = 0; p < dict.chains.size(); ++p) {
          if (found[half].holds(p)) positions.push_back(p);
          const CHAIN &c = dict.chains[p];
          const AAI &own = half == 0 ? c.first : c.second, &other = half == 0 ? c.second : c.first;
          if (match_keys(own, key, false) &&
              (occurs_in(c.cue, sentence) || occurs_in(other.text, sentence)))
            expected.push_back(p);
        }
        EXPECT_EQ(positions, expected) << half << " " << U8(sentence) << " " << U8(key);
        EXPECT_EQ(found[half].count, expected.size()) << half << " " << U8(sentence);
      }
    }
  }
}

// Enough chains for their marks to span several blocks of counts, cues of two and three
// units, halves of one key on both sides, and many halves found twice (a second text that is
// the cue): picks by rank, up to nine from one pass, are those a scan of the whole chain list
// gives with the generator in the same state.
TEST(ChainTextIndex, PicksByRankAsAScanOverManyChains) {
  TempDir ghost;
  std::string chains = "#charset: UTF-8\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    const std::string letter(1, static_cast<char>('a' + i % 7));
    const std::string cue = i % 3 == 0 ? "" : i % 3 == 1 ? "c" + letter : "c" + letter + "b";
    const std::string second = i % 4 == 0 && !cue.empty() ? cue : "s" + n;
    chains += "\\ch," + std::string(i % 2 ? "\\ms" : "\\mz") + ",f" + n + "," +
              (i % 5 ? "\\ms" : "\\mz") + "," + second + (cue.empty() ? "" : "," + cue) + "\n";
  }
  write_file(ghost.path + "ai.txt", chains);
  auto indexed = std::make_unique<ROKU>(), scanned = std::make_unique<ROKU>();
  for (ROKU *r : {indexed.get(), scanned.get()}) {
    r->ghost_dir = ghost.path;
    load_dictionaries(*r);
  }
  ASSERT_EQ(indexed->chains.size(), 20000u);
  set_shortcuts(*scanned, false);
  for (const char16_t *sentence : {u"ca %ms", u"cb f3 s8 %mz %mz2",
                                   u"cg ceb f19999 %ms %ms2 %ms3 %ms4 %ms5 %ms6 %ms7 %ms8 %ms9",
                                   u"s12345 %mz %mz2 %mz3", u"cdb %ms %ms2"}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      indexed->rnd.seed(seed);
      scanned->rnd = indexed->rnd;
      const std::u16string by_index = expand(*indexed, sentence);
      EXPECT_EQ(U8(by_index), U8(expand(*scanned, sentence))) << U8(sentence) << " " << seed;
      EXPECT_EQ(by_index.find(u'%'), std::u16string::npos) << U8(by_index);
    }
  }
}

// The sorts of the main list and the event list, as plain comparisons of the records' fields.
bool entry_before(const AAI &a, const AAI &b) {
  if (a.keys != b.keys) return a.keys < b.keys;
  return a.text < b.text;
}
bool response_before(const RESIMP &a, const RESIMP &b) {
  if (a.mouse_event != b.mouse_event) return a.mouse_event;
  if (a.event_term_count != b.event_term_count) return a.event_term_count < b.event_term_count;
  if (a.event_term_count == 1 && a.event_term != b.event_term) return a.event_term < b.event_term;
  return a.text < b.text;
}

TEST_F(Index, LoadSortsAsAPlainSortOfTheRecords) {
  ROKU &r = *scanned;
  load_ai_dictionaries(r);
  ARRAYAAI ai = r.ai;
  ARRAYRESIMP events = r.ev_list;
  std::sort(ai.begin(), ai.end(), entry_before);
  ai.erase(
      std::unique(ai.begin(), ai.end(),
                  [](const AAI &a, const AAI &b) { return a.keys == b.keys && a.text == b.text; }),
      ai.end());
  process_loaded_dictionaries(r);
  ASSERT_EQ(r.ai.size(), ai.size());
  for (size_t i = 0; i < ai.size(); ++i) {
    EXPECT_EQ(r.ai[i].keys, ai[i].keys) << i;
    EXPECT_EQ(r.ai[i].text, ai[i].text) << i;
  }
  // Records equal under the event order may stand in any order among themselves, but every
  // record must still be there with its own condition.
  EXPECT_TRUE(std::is_sorted(r.ev_list.begin(), r.ev_list.end(), response_before));
  auto contents = [](const ARRAYRESIMP &list) {
    std::vector<std::pair<ARRAYSTR, std::u16string>> out;
    for (const RESIMP &e : list)
      out.emplace_back(e.condition.list(), e.text);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(contents(r.ev_list), contents(events));
}

} // namespace

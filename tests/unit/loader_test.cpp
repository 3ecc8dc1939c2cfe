/*
 * Runs the dictionary loader on small files written into a ghost's directory and compares the
 * outcome with an expected string, log or list of findings. The describe overloads flatten a
 * loaded ROKU into one line, so a missing, extra or misplaced entry shows in a single comparison.
 * Tables of TextCase go through expect_loads and Ghost::load, which runs just the ai dictionary
 * step, while tests of the later stages, conditions and ice lists call load_dictionaries. A
 * diagnostic sink has to be set before the load, because findings are handed over while it runs.
 * Tests that refuse allocations must switch the refusal off again with -1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "dictionary/loader.h"
#include "logged_ghost.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/log.h"
#include "text/scramble.h"
#include "text/tracked.h"
#include "talk/load.h"

namespace {

// Joins the keys with commas and puts the text after "=", so keys %e and rain with the text Wet.
// give "%e,rain=Wet.". An entry without keys and one with a single empty key both print as
// "=text".
std::string describe(const AAI &e) {
  std::string out;
  for (size_t i = 0; i < e.keys.size(); ++i)
    out += (i ? "," : "") + U8(e.keys[i]);
  return out + "=" + U8(e.text);
}

// Appends name{item;item} to out. The space in front depends on whether out already holds
// something, so the first list that isn't empty starts the line whichever it is.
template <typename LIST, typename F>
void describe_list(std::string &out, const char *name, const LIST &list, F item) {
  if (list.empty()) return;
  out += std::string(out.empty() ? "" : " ") + name + "{";
  for (size_t i = 0; i < list.size(); ++i)
    out += (i ? ";" : "") + item(list[i]);
  out += "}";
}

// Every list and counter the loader fills, in one line; empty lists are left out.
std::string describe(const ROKU &r) {
  // The order of the lists here is fixed and has nothing to do with the order in the file: entries
  // written as re, hl, id, tc, ev still print as re, hl, ev, id, tc. A change of order or name
  // here changes the expected strings throughout the tests. Responses show their text alone,
  // without their condition.
  std::string out;
  auto aai = [](const AAI &e) { return describe(e); };
  auto response = [](const RESIMP &e) { return U8(e.text); };
  describe_list(out, "ai", r.ai, aai);
  describe_list(out, "rnd", r.ai_random, aai);
  describe_list(out, "ch", r.chains, [](const CHAIN &c) {
    return describe(c.first) + ">" + describe(c.second) + "~" + U8(c.cue);
  });
  describe_list(out, "nw", r.news, [](const NEWS &n) { return U8(n.label) + "=" + U8(n.text); });
  describe_list(out, "re", r.re_list, response);
  describe_list(out, "hl", r.hl_list, response);
  describe_list(out, "ev", r.ev_list, response);
  describe_list(out, "id", r.id_list, response);
  describe_list(out, "tc", r.tc_list, response);
  if (r.chain_count) out += " cc=" + std::to_string(r.chain_count);
  if (r.response_count) out += " rc=" + std::to_string(r.response_count);
  return out;
}

// Loads the ai dictionaries without the sort and compress stages that load_dictionaries logs
// afterwards, so the lists can be compared in the order of the files.
struct Ghost : LoggedGhost {
  std::string load() {
    load_ai_dictionaries(*roku);
    return describe(*roku);
  }
};

struct TextCase {
  const char *name;
  std::string text;
  std::string expected;
};

// Each case gets a ghost of its own, so neither entries nor a declared character set can leak from
// one case into the next.
void expect_loads(const std::vector<TextCase> &cases) {
  for (const TextCase &c : cases) {
    Ghost g;
    g.file("ai.txt", c.text);
    EXPECT_EQ(g.load(), c.expected) << c.name;
  }
}

TEST(Loader, LineRules) {
  expect_loads({
      {"one entry", "\\ms,apple,pear\n", "ai{%ms=apple;%ms=pear}"},
      {"comments", "// c\n#note\n\\ms,apple\n# x\n//\n", "ai{%ms=apple}"},
      {"continuations", "\\ms,apple\n ,pear\n\t,plum\n", "ai{%ms=apple;%ms=pear;%ms=plum}"},
      {"comment inside an entry", "\\ms,apple\n// fruit\n ,pear\n", "ai{%ms=apple;%ms=pear}"},
      {"block inside an entry", "\\ms,apple\n/*\n ,hidden\n*/\n ,pear\n", "ai{%ms=apple;%ms=pear}"},
      {"one-line block stays open", "/* note */\n\\ms,hidden\n*/\n\\ms,shown\n", "ai{%ms=shown}"},
      {"declaration inside a block",
       "/*\n#charset: UTF-8\n*/\n\\ms,\xe3\x82\x8a\xe3\x82\x93\xe3\x81\x94\n", "ai{%ms=りんご}"},
      {"ideographic space ends the entry",
       "#charset: UTF-8\n\\ms,apple\n\xe3\x80\x80,pear\n\\mc,red\n", "ai{%ms=apple;%mc=red}"},
      {"continuation without an entry", "\\ms,apple\n\n ,pear\n", "ai{%ms=apple;=pear}"},
      {"letter line between entries", "\\ms,apple\nstray\n\\mc,red\n", "ai{%ms=apple;%mc=red}"},
      {"letter line drops what follows", "\\ms,apple\nstray\n,pear\n", "ai{%ms=apple}"},
      {"last line without a line break", "\\ms,apple\n\\mc,red", "ai{%ms=apple;%mc=red}"},
      {"unclosed block at the end", "\\ms,apple\n/*\n ,pear\n", "ai{%ms=apple}"},
      {"carriage returns", "\\ms,apple\r\n ,pear\r\n", "ai{%ms=apple;%ms=pear}"},
      {"entry lines are trimmed", "\\ms , a" + SJIS("　") + "b " + SJIS("　") + "\n",
       "ai{%ms=a　b}"},
      {"empty file", "", ""},
  });
}

// A byte-order mark at the very start reads the file as UTF-8, as a first "#charset: UTF-8"
// would; later declarations act as they do after one.
TEST(Loader, ByteOrderMark) {
  // Both strings are spelled as bytes, so what the file holds doesn't depend on the encoding of
  // this source.
  const std::string bom = "\xef\xbb\xbf", ringo = "\xe3\x82\x8a\xe3\x82\x93\xe3\x81\x94";
  expect_loads({
      {"before a declaration", bom + "#charset: UTF-8\n\\ms," + ringo + "\n", "ai{%ms=りんご}"},
      {"before the first entry", bom + "\\ms," + ringo + "\n\\mc,red\n", "ai{%ms=りんご;%mc=red}"},
      {"UTF-8 stays after a later declaration",
       bom + "\\ms," + ringo + "\n#charset: Shift_JIS\n\\mc," + ringo + "\n",
       "ai{%ms=りんご;%mc=りんご}"},
      {"a mark alone", bom, ""},
      {"a mark after the start is text", "\\ms,a\n" + bom + "\\mc,b\n", "ai{%ms=a}"},
      {"without a mark the system code page", "\\ms," + SJIS("りんご") + "\n", "ai{%ms=りんご}"},
  });
}

// A run of commas separates once, but a field holding just a blank is kept as empty: ",,a,, ,b,,"
// gives a, an empty text and b. The line is trimmed before it is split, which is why
// "\ch,\ms,apple,\mc, " ends in the field \mc, and that becomes the cue. In a chain, one field
// after the first key and text is the cue; with two or more, they are a second key and text, then
// a cue if there is one. A chain that is refused adds nothing to the ai list either.
TEST(Loader, FieldsAndKinds) {
  expect_loads({
      {"plain", "\\ms,apple,pear", "ai{%ms=apple;%ms=pear}"},
      {"random talk", "\\e,Hello.", "rnd{%e=Hello.}"},
      {"random talk by %e", "\\[%e,rain],Wet.", "rnd{%e,rain=Wet.}"},
      {"random talk by \\e", "\\ex,Hi", "rnd{%ex=Hi}"},
      {"random talk only by a small e", "\\E,Hi", "ai{%e=Hi}"},
      {"escaped comma", "\\ms,a\\,b", "ai{%ms=a,b}"},
      {"bracket run", "\\ms,[a,b],c", "ai{%ms=[a,b];%ms=c}"},
      {"comma runs and a blank field", "\\ms,,a,, ,b,,", "ai{%ms=a;%ms=;%ms=b}"},
      {"key only", "\\ms", ""},
      {"key and commas", "\\ms,,,", ""},
      {"chain", "\\ch,\\ms,apple,\\mc,red", "ai{%ms=apple;%mc=red} ch{%ms=apple>%mc=red~} cc=1"},
      {"chain with cue", "\\ch,\\ms,apple,\\mc,red,crunch,more",
       "ai{%ms=apple;%mc=red} ch{%ms=apple>%mc=red~crunch} cc=1"},
      {"chain with only a cue", "\\ch,\\ms,apple,fruit",
       "ai{%ms=apple} ch{%ms=apple>=~fruit} cc=1"},
      {"chain with a blank text", "\\ch,\\ms, ,x,y", ""},
      {"chain with a comma run", "\\ch,\\ms,,x,y", "ai{%ms=x} ch{%ms=x>=~y} cc=1"},
      {"chain with a blank cue", "\\ch,\\ms,apple,\\mc,red, ,z", ""},
      {"chain with a blank second text", "\\ch,\\ms,apple,\\mc, ,x", ""},
      {"trailing blank field is trimmed away", "\\ch,\\ms,apple,\\mc, ",
       "ai{%ms=apple} ch{%ms=apple>=~\\mc} cc=1"},
      {"chain too short", "\\ch,\\ms,apple", ""},
      {"chain by its first three characters", "\\chat,\\ms,apple,fruit",
       "ai{%ms=apple} ch{%ms=apple>=~fruit} cc=1"},
      {"ignored kind", "\\ft,a,b", ""},
      {"news", "\\nw,[2002 Spring] x,News text", "nw{2002 spring=News text}"},
      {"news with a blank label", "\\nw, ,text", "nw{=text}"},
      {"news too short", "\\nw,[a]", ""},
      {"event", "\\ev,OnBoot,Good morning.", "ev{Good morning.} rc=1"},
      {"event too short", "\\ev,OnBoot", ""},
      {"event by its first three characters", "\\event,OnBoot,x,ignored", "ev{x} rc=1"},
      {"event with a blank condition", "\\ev, ,x", "ev{x} rc=1"},
      {"every response list", "\\re,a,1\n\\hl,a,2\n\\id,a,3\n\\tc,a,4\n\\ev,a,5\n",
       "re{1} hl{2} ev{5} id{3} tc{4} rc=5"},
  });
}

// The one-line description leaves conditions out, so the record itself is checked for the event's
// name and the priority taken from the condition.
TEST(Loader, ResponseRecordKeepsItsCondition) {
  Ghost g;
  g.file("ai.txt", "\\ev,OnBoot & %hour >= 12,Noon.\n");
  g.load();
  // An assertion that stops the test, since the lines below index the first element.
  ASSERT_EQ(g.roku->ev_list.size(), 1u);
  EXPECT_EQ(g.roku->ev_list[0].priority, 1);
  EXPECT_EQ(g.roku->ev_list[0].event_term, u"OnBoot");
}

TEST(Loader, OverlongLinesComeInPieces) {
  // With the four characters of "\ms," this makes 9999 bytes, which is as much as one piece holds.
  // Whatever follows is judged as a line of its own: " ,pear" continues the entry, "bbb" ends it
  // and "\mc,red" starts another.
  std::string a9995(9995, 'a');
  expect_loads({
      {"second piece continues", "\\ms," + a9995 + " ,pear\n", "ai{%ms=" + a9995 + ";%ms=pear}"},
      {"second piece ends the entry", "\\ms," + a9995 + "bbb\n\\mc,red\n",
       "ai{%ms=" + a9995 + ";%mc=red}"},
      {"second piece is an entry", "\\ms," + a9995 + "\\mc,red\n", "ai{%ms=" + a9995 + ";%mc=red}"},
  });
}

// A declaration acts from its line onward, so entries above it keep the text they were read with.
// Once UTF-8 is in force, a later declaration no longer changes it. A blank after "#" makes the
// line a plain comment.
TEST(Loader, CharacterSets) {
  const std::string ringo = "\\ms," + SJIS("りんご") + "\n";
  const std::string ringo8 = "\\ms,\xe3\x82\x8a\xe3\x82\x93\xe3\x81\x94\n";
  const std::string sagwa = "\\ms,\xbb\xe7\xb0\xfa\n";
  expect_loads({
      {"system code page", ringo, "ai{%ms=りんご}"},
      {"Shift_JIS declared", "#charset: Shift_JIS\n" + ringo, "ai{%ms=りんご}"},
      {"UTF-8 declared", "#Charset:  UTF-8\n" + ringo8, "ai{%ms=りんご}"},
      {"UTF-8 declared late", ringo + "#CHARSET:utf-8\n" + ringo8, "ai{%ms=りんご;%ms=りんご}"},
      {"UTF-8 stays", "#charset: UTF-8\n#charset: Shift_JIS\n" + ringo8, "ai{%ms=りんご}"},
      {"EUC-KR declared", "#charset: EUC-KR\n" + sagwa, "ai{%ms=사과}"},
      {"blank after #", "# charset: UTF-8\n" + ringo, "ai{%ms=りんご}"},
  });
}

// Files with and without a declaration alternate, so a character set carried over from ai1 or ai3
// would garble the file after it.
TEST(Loader, EachFileStartsInTheSystemCodePage) {
  Ghost g;
  g.file("ai1.txt", "#charset: EUC-KR\n\\e,\xbb\xe7\xb0\xfa\n");
  g.file("ai2.txt", "\\e," + SJIS("りんご") + "\n");
  g.file("ai3.txt", "#charset: UTF-8\n\\e,\xe3\x82\x8a\n");
  g.file("ai4.txt", "\\e," + SJIS("ご") + "\n");
  EXPECT_EQ(g.load(), "rnd{%e=사과;%e=りんご;%e=り;%e=ご}");
}

// The name is matched without regard to case but the extension is not: AIsecond.txt is read and
// ai.TXT is passed over. The files also sort without regard to case, as a plain byte order would
// put AIsecond.txt first.
TEST(Loader, LogOfALoad) {
  Ghost g;
  g.file("ai.TXT", "\\ms,skipped\n");
  g.file("aimain.txt", "#Charset: UTF-8 \n\\ms,apple\n");
  g.file("AIsecond.txt", "\\ms,pear\n");
  // The link's target doesn't exist, so the name is found in the directory but can't be opened.
  // The load logs that and goes on with the next file.
  std::filesystem::create_symlink(g.dir.path + "missing", g.dir.path + "aibroken.txt");
  EXPECT_EQ(g.load(), "ai{%ms=apple;%ms=pear}");
  EXPECT_EQ(g.log(), ">ai*.dtx not found!\n"
                     ">cannot load ai: " +
                         g.dir.path +
                         "aibroken.txt\n"
                         ">load ai: " +
                         g.dir.path +
                         "aimain.txt\n"
                         "#charset: utf-8\n"
                         "> [0ms]\n"
                         ">load ai: " +
                         g.dir.path +
                         "AIsecond.txt\n"
                         "> [0ms]\n");
}

TEST(Loader, LogWithoutDictionaries) {
  Ghost g;
  EXPECT_EQ(g.load(), "");
  EXPECT_EQ(g.log(), ">ai*.dtx not found!\n>ai*.txt not found!\n");
}

TEST(Loader, ReloadStartsFromEmptyLists) {
  Ghost g;
  g.file("ai.txt", "\\ms,apple\n\\ch,\\ms,a,b\n\\ev,a,b\n\\nw,[x],y\n\\e,z\n");
  g.load();
  // Set by hand between the loads, so the zero checked below shows a reset. Lists that weren't
  // emptied would show each entry twice, with cc=2 and rc=2.
  g.roku->status_counts[3] = 7;
  EXPECT_EQ(g.load(), "ai{%ms=apple;%ms=a} rnd{%e=z} ch{%ms=a>=~b} nw{x=y} ev{b} cc=1 rc=1");
  EXPECT_EQ(g.roku->status_counts[3], 0);
}

// A big main list is gathered in pieces while the files are read: entries still come in the
// order of the files and their lines, across every piece, chains included.
TEST(Loader, BigMainListKeepsFileOrder) {
  Ghost g;
  const int per_file = 30000;
  for (int f = 0; f < 2; ++f) {
    std::string text;
    for (int i = 0; i < per_file; ++i)
      text += (i % 1000 == 7 ? "\\ch,\\ms,c" : "\\ms,w") + std::to_string(f * per_file + i) +
              (i % 1000 == 7 ? ",\\ms,d,e\n" : "\n");
    g.file("ai" + std::to_string(f) + ".txt", text);
  }
  load_ai_dictionaries(*g.roku);
  std::vector<std::string> expected;
  for (int n = 0; n < 2 * per_file; ++n) {
    bool chain = n % per_file % 1000 == 7;
    expected.push_back((chain ? "%ms=c" : "%ms=w") + std::to_string(n));
    if (chain) expected.push_back("%ms=d");
  }
  ASSERT_EQ(g.roku->ai.size(), expected.size());
  // Stops at the first difference, as one lost entry would otherwise report a failure for each
  // entry after it.
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(describe(g.roku->ai[i]), expected[i]) << i;
  EXPECT_EQ(g.roku->chains.size(), 60u);
}

TEST(Loader, NoLineBufferLeavesTheListsEmpty) {
  Ghost g;
  g.file("ai.txt", "\\ms,apple\n");
  // An entry from before the load, to show that the lists are emptied even when the load can't get
  // its first block.
  g.roku->ai.emplace_back(u"\\ms", u"stale");
  tracked_fail_after(0);
  EXPECT_EQ(g.load(), "");
  // The setting belongs to no ghost and would go on refusing allocations in the tests that follow.
  tracked_fail_after(-1);
}

TEST(Loader, ScrambledFilesFirstAndLikePlainOnes) {
  const std::string plain = "#charset: UTF-8\n// comment\n\\ms,apple\n ,pear\n"
                            "\\ch,\\ms,apple,\\mc,red\n\\ev,OnBoot,\xe3\x82\x8a\n\\e,Hi\n";
  std::string scrambled, error;
  ASSERT_TRUE(scramble_encode_file(plain, scrambled, error)) << error;
  Ghost plain_ghost;
  plain_ghost.file("ai1.txt", plain);
  Ghost scrambled_ghost;
  scrambled_ghost.file("ai1.dtx", scrambled);
  EXPECT_EQ(scrambled_ghost.load(), plain_ghost.load());

  // The scrambled files come first whatever their names or the order they were written in, so
  // %e=Hi precedes %e=from-txt. The empty ai2.dtx adds nothing.
  Ghost both;
  both.file("ai1.txt", "\\e,from-txt\n");
  both.file("ai2.dtx", "");
  both.file("ai1.dtx", scrambled);
  EXPECT_EQ(both.load(), "ai{%ms=apple;%ms=pear;%ms=apple;%mc=red} "
                         "rnd{%e=Hi;%e=from-txt} ch{%ms=apple>%mc=red~} ev{り} cc=1 rc=1");
}

// The parts of a DIAGNOSTIC that these tests compare; its code, variant and arguments are left
// out.
struct Finding {
  std::string file;
  int line;
  bool error;
  std::string message;
  bool operator==(const Finding &) const = default;
};

// Lets a failed comparison print its findings in readable form.
std::ostream &operator<<(std::ostream &os, const Finding &f) {
  return os << f.file << ":" << f.line << (f.error ? " error " : " warning ") << f.message;
}

TEST(Diagnostics, SkippedEntriesAndLines) {
  struct CASE {
    std::string text;
    std::vector<Finding> findings;
  };
  const std::string dropped_in_entry =
      "line ends the entry and is ignored: a continuation must begin with a space or a tab";
  const CASE cases[] = {
      {"\\ms,apple\n ,pear\n\n// ok\n\\ft,x\n", {}},
      {"\\ms\n", {{"", 1, true, "entry skipped: nothing follows its tag or key"}}},
      {"\n\\ev\n ,OnBoot\n",
       {{"", 2, true, "response entry skipped: it needs a condition and a text"}}},
      {"\\nw,[a]\n", {{"", 1, true, "news entry skipped: it needs a label and a text"}}},
      {"\\ch,\\ms,apple\n",
       {{"", 1, true,
         "chain entry skipped: it needs a key and a text, then a cue or a second key and text"}}},
      {"\\ch,\\ms, ,fruit\n", {{"", 1, true, "chain entry skipped: its key or its text is empty"}}},
      {"\\ch,\\ms,a,\\mc, ,x\n",
       {{"", 1, true, "chain entry skipped: one of its fields is empty"}}},
      {"\\ms,apple\n" + SJIS("　") + ",pear\n", {{"", 2, false, dropped_in_entry}}},
      {"stray\n",
       {{"", 1, false, "line ignored: it is neither an entry, a continuation nor a comment"}}},
      {"\\ms,a\n\n ,pear\n", {{"", 3, false, "continuation line without an entry starts one"}}},
      {"\\ms,a\n/*\n\\ms,b\n",
       {{"", 2, false, "block comment is not closed before the end of the file"}}},
      {"\\ms," + std::string(9995, 'a') + "x\n\\ms\n",
       {{"", 1, false, dropped_in_entry},
        {"", 2, true, "entry skipped: nothing follows its tag or key"}}},
  };
  for (const CASE &c : cases) {
    Ghost g;
    g.file("ai.txt", c.text);
    std::vector<Finding> found;
    set_diagnostic_sink(*g.roku, [&](const DIAGNOSTIC &d) {
      // The directory differs from ghost to ghost, so the expected path is shortened to an empty
      // string; any other path is kept and fails the comparison.
      found.push_back({d.file == g.dir.path + "ai.txt" ? "" : d.file, d.line, d.error, d.message});
    });
    g.load();
    EXPECT_EQ(found, c.findings) << c.text;
  }
}

// Findings on conditions still name the file and line of their entry, with empty lines counted.
// Their messages begin with the severity, unlike those of skipped entries and lines.
TEST(Diagnostics, ConditionMessagesAreLocated) {
  Ghost g;
  g.file("ai.txt", "\\ms,apple\n\\ev,OnBoot,Hi\n\n\\ev,abc = 1,x\n");
  g.file("ai2.txt", "\\re,%hour >= ten,y\n");
  std::vector<Finding> found;
  set_diagnostic_sink(*g.roku, [&](const DIAGNOSTIC &d) {
    found.push_back({d.file, d.line, d.error, d.message});
  });
  load_dictionaries(*g.roku);
  EXPECT_EQ(found,
            (std::vector<Finding>{
                {g.dir.path + "ai.txt", 4, false, "warning: 'abc' = 1 No variable on left side."},
                {g.dir.path + "ai2.txt", 1, true, "error: %hour >= 'ten' is not numeric."},
            }));
}

// A sink may watch the load but not change it: lists, counters and log must come out the same
// without one.
TEST(Diagnostics, SameLoadWithAndWithoutTheSink) {
  const std::string text = "\\ms,apple\nstray\n\\ev,abc=1,x\n\\ch,\\ms\n ,pear\n\\ev,OnBoot,y\n";
  Ghost plain;
  plain.file("ai.txt", text);
  load_dictionaries(*plain.roku);
  const std::string plain_log = plain.log();
  Ghost witnessed;
  witnessed.file("ai.txt", text);
  int findings = 0;
  set_diagnostic_sink(*witnessed.roku, [&](const DIAGNOSTIC &) { ++findings; });
  load_dictionaries(*witnessed.roku);
  // Without a finding the sink would never have been called, and the comparisons below would prove
  // nothing.
  EXPECT_GT(findings, 0);
  EXPECT_EQ(describe(*witnessed.roku), describe(*plain.roku));
  auto strip_paths = [](std::string log, const std::string &dir) {
    // Searches from the start again after each removal and ends when no copy is left. dir must not
    // be empty, as an empty string is found every time.
    for (size_t p; (p = log.find(dir)) != std::string::npos;)
      log.erase(p, dir.size());
    return log;
  };
  EXPECT_EQ(strip_paths(witnessed.log(), witnessed.dir.path),
            strip_paths(plain_log, plain.dir.path));
}

// Comparing the whole log pins the order of the stages. The missing ice0.lst is logged and doesn't
// keep ice1.lst from being read into the slot of its number.
TEST(Loader, DriverOrder) {
  Ghost g;
  g.file("ai.txt", "\\ms,apple\n");
  g.file("ice1.lst", "a,b\n");
  load_dictionaries(*g.roku);
  const std::string d = g.dir.path;
  EXPECT_EQ(g.log(), "\n"
                     ">ai*.dtx not found!\n"
                     ">load ai: " +
                         d +
                         "ai.txt\n"
                         "> [0ms]\n"
                         "\n"
                         ">AI DICTIONARY SORT\n> [0ms]\n"
                         ">AI DICTIONARY COMPRESS\n> [0ms]\n"
                         ">AI GRAPH CALCULATION\n> [0ms]\n"
                         ">EVENT SORT\n> [0ms]\n"
                         ">HANTEI CHECK\n> [0ms]\n"
                         "\n"
                         ">cannot load ice: " +
                         d +
                         "ice0.lst\n> [0ms]\n"
                         ">load ice: " +
                         d +
                         "ice1.lst\n> [0ms]\n"
                         "\n");
  ASSERT_EQ(g.roku->ice[1].size(), 1u);
}

} // namespace

namespace {

// Whichever block is refused, the load neither crashes nor keeps a block.
TEST(Loader, EveryBlockIsGivenBack) {
  Ghost g;
  g.file("ai.txt", "#charset: UTF-8\n\\ms,apple\n ,pear\n\\ev,OnBoot,\xe3\x82\x8a\n\\e,Hi\n");
  g.file("ice0.lst", "a,b\nc,d\n");
  load_dictionaries(*g.roku);
  const std::string complete = describe(*g.roku);
  // Counted after a complete load, so blocks that a filled ghost keeps are part of the baseline
  // and a higher count afterwards is a leak.
  const int32_t before = tracked_outstanding();
  // Each round lets n allocations through before one is refused, moving the failure one step
  // further into the load. The loop ends once n is large enough for the load to complete; 500 just
  // bounds the search.
  for (int32_t n = 0; n < 500; ++n) {
    tracked_fail_after(n);
    load_dictionaries(*g.roku);
    tracked_fail_after(-1);
    EXPECT_EQ(tracked_outstanding(), before) << "refused allocation " << n;
    // The ice lists aren't in the description, so the two lines of ice0.lst are checked
    // separately.
    if (describe(*g.roku) == complete && g.roku->ice[0].size() == 2) return;
  }
  ADD_FAILURE() << "the load never completed";
}

} // namespace

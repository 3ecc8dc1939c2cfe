#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/roku.h"
#include "talk/commands.h"
#include "talk/expand.h"
#include "talk/trace.h"
#include "talk/select.h"
#include "talk/load.h"
#include "exports.h"
#include "test_support.h"
#include "text/charset.h"
#include "variables/values.h"
#include "talk/evaluate.h"

namespace {

struct Commands : ::testing::Test {
  // Declared before the engine so that it is destroyed after it, and the directory outlives the
  // object that works in it.
  TempDir dir;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void SetUp() override {
    r->ghost_dir = dir.path;
    // A fixed seed keeps random picks the same from run to run.
    r->rnd.seed(3);
    // Starts open so that a command closing the conversation has something to change.
    r->conversation_open = 1;
  }
  // Works on a copy of the sentence; the effects on r stay and carry over to the next call in the
  // same test.
  std::string finish(const std::string &sentence) {
    std::u16string s = W(sentence);
    finish_sentence(*r, s);
    return U8(s);
  }
  // The file as the end of the request leaves it.
  std::string file(const char *name) {
    // Changed variables are held in memory until they are saved, so tests must read files through
    // here to see assignments.
    save_changed_variables(r->values);
    return read_file(dir.path + name);
  }
  void jump_target(const char *entry, const char *text) {
    // The entry name becomes a condition on %jpentry, so only a jump with that very argument finds
    // this sentence.
    r->ev_list.push_back(RESIMP(u"OnRKJumpEntry & %jpentry=" + W(entry), W(text)));
  }
};

const std::string HEADER = "#charset: UTF-8\n";

struct TEXT_CASE {
  const char *sentence;
  const char *finished;
};

TEST_F(Commands, TextOfCommandsAndMarkup) {
  const std::vector<TEXT_CASE> cases = {
      {"\\h\\u\\e\\n\\_w[10]\\\\x", "\\h\\u\\e\\n\\_w[10]\\\\x"}, // host markup stays
      {"\\rk_zz \\rk_st \\set", "\\rk_zz \\rk_st \\set"},         // no command of ours
      {"a\\rk_tnb", "a\\__tb"},
      {"a\\\\rk_tnb", "a\\\\__tb"}, // a doubled backslash escapes nothing
      {"a\\rk_ce\\rk_crb", "ab"},
      {"a\\set[novalue]b", "ab"},
      {"a\\rk_st[5 %hour", "a"}, // unclosed: the rest goes and the expansion ends
      {"a\\set[x=1", "a"},
      {"%ver\\rk_jp[", "ROKUSHO/1.0.20"},
  };
  for (const TEXT_CASE &c : cases)
    EXPECT_EQ(finish(c.sentence), c.finished) << c.sentence;
}

TEST_F(Commands, StateCommands) {
  // Starts above zero so that the reset to 0 can be seen.
  r->move_count = 5;
  finish("\\rk_ce\\rk_cr\\rk_tn");
  EXPECT_EQ(r->conversation_open, 0);
  EXPECT_EQ(r->move_count, 0);
  EXPECT_EQ(r->teach_mode, 1u);
}

struct FREQUENCY_CASE {
  const char *argument;
  int16_t frequency;
};

TEST_F(Commands, SpeechFrequencyIsSavedAndReadBack) {
  r->user_name = W("太郎");
  r->news_index = 2;
  // Text without a number counts as 0. For 65541, which is 65536 + 5, only the low 16 bits remain
  // and give 5. The outer brackets in the sentence show that the command ends at its own bracket
  // and leaves the next one alone.
  const std::vector<FREQUENCY_CASE> cases = {
      {"0", 0}, {"abc", 0}, {"25", 25}, {"1000", 1}, {"65541", 5}, // 16 bits of 0x10005
  };
  for (const FREQUENCY_CASE &c : cases) {
    EXPECT_EQ(finish(std::string("[\\rk_st[") + c.argument + "]]"), "[]");
    EXPECT_EQ(r->speech_frequency, c.frequency) << c.argument;
    // The settings file is written whole each time, so a change of frequency must carry the user
    // name and the news index along or they would be lost.
    EXPECT_EQ(file("rkconf.txt"), HEADER + "speech.frequency," + std::to_string(c.frequency) +
                                      "\r\nuser.name,\xE5\xA4\xAA\xE9\x83\x8E\r\nnews.index,2\r\n")
        << c.argument;
  }
}

TEST_F(Commands, TaughtWordIsAppendedAndUsableAtOnce) {
  // A charset other than the one of the teach file is selected, to show that teaching writes the
  // file in the system code page and then puts the selection back.
  select_charset("EUC-KR");
  const std::string active = active_charset();
  r->req.word = W("りんご");
  EXPECT_EQ(finish("a\\rk_tc[mz]b"), "ab");
  r->req.word = u"pear";
  finish("\\rk_tc[mz]");
  EXPECT_EQ(active_charset(), active); // the conversion in use is restored
  select_charset(".ocp");
  EXPECT_EQ(file("ai.teach.txt"), SJIS("\\mz[__TEACH], りんご\r\n") + "\\mz[__TEACH], pear\r\n");
  ASSERT_EQ(r->ai.size(), 2u);
  // The entry in memory has the form that slot lookup uses: the leading backslash becomes a
  // percent sign and the keys are in lower case. The file keeps the dictionary spelling, which a
  // later load reads.
  EXPECT_EQ(r->ai[0].keys, (ARRAYSTR{u"%mz", u"__teach"}));
  EXPECT_EQ(r->ai[0].text, W("りんご"));
  // Leaves a single candidate for %mz, so the pick no longer depends on chance.
  r->ai.pop_back();
  EXPECT_EQ(finish("<%mz>"), "<\xE3\x82\x8A\xE3\x82\x93\xE3\x81\x94>");
}

struct TEACH_FILE_CASE {
  const char *label;
  std::string before;  // the teach file as the author left it
  std::string written; // what teaching りんご adds
};

// The word goes in as the file is read at its end, and comes back whole from the next load.
TEST_F(Commands, TaughtWordsFollowTheTeachFilesCharacterSet) {
  const std::string BOM = "\xEF\xBB\xBF";
  const std::string utf8 = "\\mz[__TEACH], りんご\r\n";
  const std::vector<TEACH_FILE_CASE> cases = {
      {"system code page", "\\ms[__TEACH], x\r\n", SJIS(utf8)},
      {"declared UTF-8", "#charset: UTF-8\r\n", utf8},
      {"byte-order mark", BOM + "\\ms[__TEACH], x\r\n", utf8},
      {"UTF-8 stays on", "#charset: utf-8\r\n#charset: Shift_JIS\r\n", utf8},
      {"declared later", "\\ms[__TEACH], x\r\n#Charset:  UTF-8\r\n", utf8},
      {"last line open", "\\ms[__TEACH], x", "\r\n" + SJIS(utf8)},
      {"declaration open", "#charset: UTF-8", "\r\n" + utf8},
  };
  for (const TEACH_FILE_CASE &c : cases) {
    write_file(dir.path + "ai.teach.txt", c.before);
    r->req.word = W("りんご");
    finish("\\rk_tc[mz]");
    EXPECT_EQ(file("ai.teach.txt"), c.before + c.written) << c.label;
    load_dictionaries(*r);
    ASSERT_FALSE(r->ai.empty()) << c.label;
    EXPECT_EQ(U8(r->ai.back().text), "りんご") << c.label;
  }
}

// Written in the code page, a word it cannot hold would come back as other characters: the
// file turns to UTF-8 with its declaration, and the words after it follow.
TEST_F(Commands, AWordTheCodePageCannotHoldTurnsTheTeachFileToUtf8) {
  const std::string before = SJIS("\\ms[__TEACH], りんご\r\n");
  write_file(dir.path + "ai.teach.txt", before);
  for (const char *word : {"한글", "いちご"}) {
    r->req.word = W(word);
    finish("\\rk_tc[mz]");
  }
  EXPECT_EQ(file("ai.teach.txt"), before + "#charset: UTF-8\r\n\\mz[__TEACH], 한글\r\n"
                                           "\\mz[__TEACH], いちご\r\n");
  load_dictionaries(*r);
  std::vector<std::string> words;
  for (const AAI &entry : r->ai)
    words.push_back(U8(entry.text));
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"いちご", "りんご", "한글"}));
}

// The argument "name" is a special case: the word becomes the user name and goes to the settings
// file, with no dictionary entry and no teach file.
TEST_F(Commands, TeachingTheNameSetsTheUserName) {
  r->speech_frequency = 7;
  r->req.word = u"Taro";
  finish("\\rk_tc[name]");
  EXPECT_EQ(r->user_name, u"Taro");
  EXPECT_EQ(file("rkconf.txt"),
            HEADER + "speech.frequency,7\r\nuser.name,Taro\r\nnews.index,0\r\n");
  EXPECT_FALSE(file_exists(dir.path + "ai.teach.txt"));
  EXPECT_TRUE(r->ai.empty());
  EXPECT_EQ(finish("hi %username"), "hi Taro");
}

TEST_F(Commands, TeachFileThatCannotBeOpenedStillTeaches) {
  // The directory does not exist, so the word cannot be appended to a file. It must still be
  // usable from memory.
  r->ghost_dir = dir.path + "missing/";
  r->req.word = u"w";
  finish("\\rk_tc[mz]");
  EXPECT_EQ(finish("%mz"), "w");
}

TEST_F(Commands, OutgoingReferences) {
  // Old values show which references a command touches. An empty field between commas clears its
  // reference, while references past the end of the list keep their value. With nine values the
  // eighth lands at index 7 and the ninth has no effect on it.
  for (auto &ref : r->outgoing_references)
    ref = u"old";
  finish("\\rk_rf[a,,b]");
  EXPECT_EQ(r->outgoing_references[0], u"a");
  EXPECT_EQ(r->outgoing_references[1], u"");
  EXPECT_EQ(r->outgoing_references[2], u"b");
  EXPECT_EQ(r->outgoing_references[3], u"old");
  finish("\\rk_rf[1,2,3,4,5,6,7,8,9]");
  EXPECT_EQ(r->outgoing_references[7], u"8");
}

TEST_F(Commands, GreetingAddressesTheOtherGhost) {
  r->req.owner_ghost = u"me";
  r->req.other_ghost = u"you";
  // The stored reference holds a variable so that the test can tell the two copies apart: the
  // reply gets the expanded text, the stored one stays as written and is expanded anew for a later
  // greeting.
  r->outgoing_references[0] = u"%ver";
  EXPECT_EQ(finish("x\\rk_hl"), "x");
  EXPECT_EQ(r->reply.sender, u"me");
  EXPECT_EQ(r->reply.to, u"you");
  EXPECT_EQ(r->reply.references[0], u"ROKUSHO/1.0.20");
  EXPECT_EQ(r->outgoing_references[0], u"%ver"); // the stored value stays unexpanded
}

// Expanding the references for a greeting meets the greeting command again. The inner one must
// vanish without starting another round, which leaves just the version text in each reference.
TEST_F(Commands, GreetingInsideItsOwnReferencesEnds) {
  for (auto &ref : r->outgoing_references)
    ref = u"\\rk_hl%ver";
  finish("\\rk_hl");
  for (const auto &ref : r->reply.references)
    EXPECT_EQ(ref, u"ROKUSHO/1.0.20");
}

// Only the command itself is replaced, so the text on both sides stays and a second jump in the
// same sentence still runs. A jump without a target leaves nothing in its place.
TEST_F(Commands, JumpReplacesTheCommandByTheTarget) {
  jump_target("a", "A(%jpentry)");
  jump_target("b", "B");
  r->event = u"OnBoot";
  EXPECT_EQ(finish("x\\rk_jp[a]y"), "xA(a)y");
  EXPECT_EQ(r->event, u"OnRKJumpEntry");
  EXPECT_EQ(finish("x\\rk_jp[b]y\\rk_jp[a]"), "xByA(a)");
  // The jumps above left the event as OnRKJumpEntry. It is set back so that the check below proves
  // that a jump without a target changes it too.
  r->event = u"OnBoot";
  EXPECT_EQ(finish("x\\rk_jp[none]y"), "xy");
  EXPECT_EQ(r->event, u"OnRKJumpEntry");
  EXPECT_EQ(r->jump_entry, u"none");
}

TEST_F(Commands, JumpsBackToThemselvesEndAtTheNestingLimit) {
  jump_target("loop", "L\\rk_jp[loop]");
  jump_target("fan", "F\\rk_jp[fan]\\rk_jp[fan]\\rk_jp[fan]");
  HostLog log;
  EXPECT_EQ(finish("\\rk_jp[loop]"), std::string(19, 'L'));
  EXPECT_NE(log.text().find(">change count over\n"), std::string::npos);
  // A fan multiplies: 19 on the first descent, then the fans of the deepest levels until the
  // runaway bound of refusals is reached.
  EXPECT_EQ(finish("\\rk_jp[fan]"), std::string(33, 'F'));
  EXPECT_EQ(finish("\\rk_jp[loop]!"), std::string(19, 'L') + "!"); // later jumps work again
}

// A descent that does not multiply is never cut short: the jump to j1 made one level above
// the refused ones is expanded, and its assignment made (its value refused at the limit).
TEST_F(Commands, AJumpAfterOnesRefusedAtTheLimitStillRuns) {
  jump_target("j1", "\\set[v=3]");
  jump_target("j0", "a\\rk_jp[j0]\\rk_jp[j1]");
  EXPECT_EQ(finish("\\rk_jp[j0]"), std::string(19, 'a'));
  EXPECT_EQ(file("rkvar.txt"), HEADER + "v,3\r\n");
}

// Many descents that do not multiply, one per jump of a sentence or per condition of a
// lookup, each reaching the limit once: none is cut short.
TEST_F(Commands, ManyDescentsThatDoNotMultiplyAllRun) {
  jump_target("down", "d\\rk_jp[down]");
  std::string jumps, expected;
  for (int i = 0; i < 2 * RUNAWAY_REFUSALS; ++i) {
    jumps += "\\rk_jp[down]";
    expected += std::string(19, 'd');
  }
  EXPECT_EQ(finish(jumps), expected);
  // Each level of a descent counts itself in m: many conditions descend as far as one.
  r->ai.push_back(AAI(u"\\ms", u"\\rk_jp[count]"));
  auto levels_counted = [this](int conditions) {
    r->ev_list.clear();
    jump_target("count", "\\set[m=m+1]\\rk_jp[count]");
    for (int i = 0; i < conditions; ++i)
      r->ev_list.push_back(RESIMP(u"OnTouch & %ms = a", u"T"));
    set_variable(*r, u"m", u"0");
    std::u16string sentence, m;
    event_lookup(*r, sentence, u"OnTouch");
    get_variable(r->values, u"m", m);
    return std::stoi(U8(m));
  };
  const int one = levels_counted(1);
  EXPECT_GT(one, 0);
  EXPECT_EQ(levels_counted(2 * RUNAWAY_REFUSALS), 2 * RUNAWAY_REFUSALS * one);
}

TEST_F(Commands, JumpToAnyEntryBackToItselfEnds) {
  // No "%jpentry" in the condition: the target is found also at the nesting limit.
  r->ev_list.push_back(RESIMP(u"OnRKJumpEntry", u"G\\rk_jp[any]"));
  EXPECT_EQ(finish("\\rk_jp[any]"), std::string(19, 'G'));
}

// Conditions whose words jump: once the descent has run away (its jumps refused at the nesting
// limit the runaway number of times), the others of its lookup are refused, so the lookup ends
// after a bounded number of descents rather than one per entry at every level; once it is
// over, jumps work again.
TEST_F(Commands, JumpsFromConditionsEndWithTheirLookup) {
  r->ai.push_back(AAI(u"\\ms", u"\\rk_jp[x]"));
  jump_target("b", "B"); // before the others, whose conditions jump away from it
  for (int i = 0; i < 3; ++i) {
    r->ev_list.push_back(RESIMP(u"OnTouch & %ms = a", u"T"));
    r->ev_list.push_back(RESIMP(u"OnRKJumpEntry & %ms = a", u"A"));
  }
  TRACE trace;
  trace_attach(*r, &trace);
  std::u16string sentence;
  event_lookup(*r, sentence, u"OnTouch");
  const auto lookups = std::count_if(trace.steps.begin(), trace.steps.end(),
                                     [](const TRACE_STEP &s) { return s.kind == TRACE_LOOKUP; });
  EXPECT_LE(lookups, 2 * (EXPANSION_LIMIT + 2 + RUNAWAY_REFUSALS));
  trace_attach(*r, nullptr);
  EXPECT_EQ(finish("\\rk_jp[b]"), "B");
}

TEST_F(Commands, AssignmentLogsAndStoresTheFinishedValue) {
  // The fourth field is the hour, so %hour gives 4.
  r->req.x_time = u"2001,2,3,4,5,6,sat";
  HostLog log;
  // The name is stored in lower case, and the value is expanded and calculated before it is
  // stored: "1+2" becomes 3. The command leaves no text.
  EXPECT_EQ(finish("a\\set[Hour=%hour]b\\set[n=1+2]"), "ab");
  EXPECT_NE(log.text().find("before: %hour\nafter: 4\n"), std::string::npos);
  std::u16string value;
  get_variable(r->values, u"hour", value);
  EXPECT_EQ(value, u"4");
  EXPECT_EQ(file("rkvar.txt"), HEADER + "hour,4\r\nn,3\r\n");
  EXPECT_EQ(finish("%get[n]"), "3");
}

// An assignment inside a reference that inserts itself again runs at every insertion: after a
// bounded number of assignments the expansion stops.
TEST_F(Commands, CommandsThatWriteFilesAreBoundedPerExpansion) {
  // Starting from 0 and adding one per insertion makes the variable a counter of the assignments
  // that ran, so the 256 below is the bound itself.
  set_variable(*r, u"a", u"0");
  r->req.references[0] = u"\\set[a=a+1]%ref0";
  HostLog log;
  const std::string rest = finish("%ref0");
  EXPECT_EQ(rest.substr(0, 5), "\\set["); // where it stopped, the rest stands as written
  std::u16string a;
  get_variable(r->values, u"a", a);
  EXPECT_EQ(a, u"256");
  EXPECT_EQ(file("rkvar.txt"), HEADER + "a,256\r\n");
  EXPECT_NE(log.text().find(">replace count over\n"), std::string::npos);
  // The count of assignments starts again with each sentence, so one that ran into the bound does
  // not block the next.
  EXPECT_EQ(finish("\\set[b=1]%get[b]"), "1"); // the next sentence writes again
}

TEST_F(Commands, News) {
  r->news.push_back(NEWS(u"[one]", u"first"));
  r->news.push_back(NEWS(u"[two]", u"second %ver"));
  EXPECT_EQ(finish("<\\rk_nw>"), "<first>");
  EXPECT_EQ(finish("<\\rk_nw>"), "<second ROKUSHO/1.0.20>");
  EXPECT_EQ(finish("<\\rk_nw>"), "<>");
  // Each item read moves the index on by one, and it stops at the number of items: the third
  // command found nothing and did not move it.
  EXPECT_EQ(r->news_index, 2);
  r->speech_frequency = 4;
  // Going back to the first item also saves the settings, with the frequency and the still empty
  // user name alongside.
  finish("\\rk_nr");
  EXPECT_EQ(r->news_index, 0);
  EXPECT_EQ(file("rkconf.txt"), HEADER + "speech.frequency,4\r\nuser.name,\r\nnews.index,0\r\n");
}

// An external request still has its commands taken out of the text, but none of them acts. Host
// markup and unknown commands pass through as usual, and an unclosed command still cuts the rest.
TEST_F(Commands, ExternalRequestsChangeNothing) {
  jump_target("a", "A");
  r->news = {NEWS(u"[one]", u"first"), NEWS(u"[two]", u"second")};
  r->req.security_level = u"external";
  r->event = u"OnBoot";
  r->req.word = u"w";
  // The fields start with values that the commands below would change, so a command that acted
  // would be noticed.
  r->move_count = 5;
  r->speech_frequency = 3;
  r->news_index = 1;
  r->outgoing_references[0] = u"old";
  EXPECT_EQ(finish("a\\rk_ce\\rk_st[0]\\rk_cr\\rk_tc[mz]\\rk_tc[name]\\rk_rf[x]\\rk_hl"
                   "\\rk_jp[a]\\rk_tn\\rk_nw\\rk_nr\\set[v=1]\\h\\rk_zzb"),
            "a\\h\\rk_zzb");
  EXPECT_EQ(finish("a\\set[v=1"), "a");
  // Looks at the directory itself, so a file of any name would fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(r->conversation_open, 1);
  EXPECT_EQ(r->move_count, 5);
  EXPECT_EQ(r->speech_frequency, 3);
  EXPECT_EQ(r->news_index, 1);
  EXPECT_EQ(r->teach_mode, 0u);
  EXPECT_TRUE(r->ai.empty());
  EXPECT_TRUE(r->values.empty());
  EXPECT_TRUE(r->user_name.empty());
  EXPECT_TRUE(r->jump_entry.empty());
  EXPECT_EQ(r->event, u"OnBoot");
  EXPECT_EQ(r->outgoing_references[0], u"old");
  EXPECT_TRUE(r->reply.to.empty());
}

// The process's engine loaded from a ghost directory, driven through the exported functions.
struct GhostRequests : ::testing::Test {
  TempDir ghost;
  void SetUp() override {
    write_file(ghost.path + "ai.txt", "#charset: UTF-8\n"
                                      "\\ev, OnTeachWord, taught\\rk_tc[mz]\n"
                                      "\\ev, OnUseWord, <%mz>\n"
                                      "\\ev, OnChange, \\rk_st[0]\\rk_tc[mz]\\rk_tc[name]\\set[v=1]"
                                      "\\rk_nr\\rk_cr\\rk_jp[a]done\n"
                                      "\\ev, OnRKJumpEntry, jumped\n");
    write_file(ghost.path + "rkconf.txt", "#charset: UTF-8\nspeech.frequency,5\r\n"
                                          "user.name,Hana\r\nnews.index,0\r\n");
    // The process's engine keeps its variables across loads, and so across tests.
    roku().values = VALUES{};
    roku().jump_entry.clear();
    ASSERT_EQ(load_directory(ghost.path), 1);
  }
  // The reply's sentence, or the whole reply when it has none.
  std::string sentence(const std::string &event, const std::string &extra = "") {
    std::string bytes =
        "GET Sentence SHIORI/2.2\r\nCharset: UTF-8\r\nSender: test\r\nEvent: " + event +
        "\r\nWord: pear\r\n" + extra + "\r\n";
    std::string out = request_bytes(bytes);
    if (out == "(null)") return out;
    size_t start = out.find("\r\nSentence: ");
    if (start == std::string::npos) return out;
    start += 12;
    return out.substr(start, out.find("\r\n", start) - start);
  }
};

TEST_F(GhostRequests, TaughtWordFillsASlotBeforeAnyReload) {
  EXPECT_EQ(sentence("OnTeachWord"), "taught\\e");
  // The exact contents show that the teach file is created without a charset line, unlike the
  // settings and variables files.
  EXPECT_EQ(read_file(ghost.path + "ai.teach.txt"), "\\mz[__TEACH], pear\r\n");
  EXPECT_EQ(sentence("OnUseWord"), "<pear>\\e");
}

TEST_F(GhostRequests, ExternalRequestsChangeNothing) {
  // This is the engine that the exported functions drive, so its fields can be set before a
  // request and read after it.
  ROKU &r = roku();
  r.move_count = 4;
  EXPECT_EQ(sentence("OnChange", "SecurityLevel: external\r\n"), "done\\e");
  EXPECT_FALSE(file_exists(ghost.path + "ai.teach.txt"));
  EXPECT_FALSE(file_exists(ghost.path + "rkvar.txt"));
  EXPECT_EQ(read_file(ghost.path + "rkconf.txt"),
            "#charset: UTF-8\nspeech.frequency,5\r\nuser.name,Hana\r\nnews.index,0\r\n");
  EXPECT_EQ(r.speech_frequency, 5);
  EXPECT_EQ(r.user_name, u"Hana");
  EXPECT_EQ(r.move_count, 4);
  EXPECT_TRUE(r.values.empty());
  EXPECT_TRUE(r.jump_entry.empty());
  // The same sentence from this machine acts.
  EXPECT_EQ(sentence("OnChange"), "jumpeddone\\e");
  // Each check from here on is the counterpart of one above, which proves that the external
  // request was held back by its level and not by a sentence that does nothing.
  EXPECT_EQ(r.speech_frequency, 0);
  EXPECT_EQ(r.user_name, u"pear");
  EXPECT_EQ(r.move_count, 0);
  EXPECT_EQ(read_file(ghost.path + "rkvar.txt"), HEADER + "v,1\r\n");
}

TEST(CommandAt, ResultsAtAPosition) {
  auto r = std::make_unique<ROKU>();
  // The position given is that of the backslash. A command that ran is cut out and asks for the
  // same position to be looked at again, where the next markup now stands. Host markup is to be
  // skipped and is left as it is. An unclosed command removes the text from its position on and
  // ends the expansion.
  std::u16string s = u"ab\\rk_cr\\h";
  EXPECT_EQ(handle_command(*r, s, 2), EXPAND_REPLACE);
  EXPECT_EQ(s, u"ab\\h");
  EXPECT_EQ(handle_command(*r, s, 2), EXPAND_SKIP);
  s = u"ab\\rk_rf[x";
  EXPECT_EQ(handle_command(*r, s, 2), EXPAND_END);
  EXPECT_EQ(s, u"ab");
}

} // namespace

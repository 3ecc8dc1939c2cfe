// The playground's module: the sample ghost through its calls as the page makes them, and a
// broken line found by lint, edited and loaded again.
#include "playground.h"

#include "playground_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

// Parsing is itself a check here: an answer that is not well-formed JSON fails the test before any
// field is read.
JSON call(const std::string &answer) { return JSON::parse(answer); }

// The pieces of every part of every reply, "kind:text:id" each, for plain expectations.
std::string pieces(const JSON &answer) {
  // The speaker stands once at the head of its part, and parts and replies run on with no other
  // mark between them. A piece without an id still ends in ":|", so a part by kero with surface 10
  // and the text hi gives "kero|surface:10:|text:hi:|".
  std::string out;
  for (const JSON &reply : answer["replies"])
    for (const JSON &part : reply["parts"]) {
      out += part["speaker"].get<std::string>() + "|";
      for (const JSON &piece : part["pieces"])
        out += piece["kind"].get<std::string>() + ":" + piece["text"].get<std::string>() + ":" +
               piece["id"].get<std::string>() + "|";
    }
  return out;
}

// Lines count from one and the charset line is one of them. Code, line and file must agree in the
// same finding, so a finding in another file does not count.
bool has_code(const JSON &findings, const std::string &code, int line) {
  for (const JSON &f : findings)
    if (f["code"] == code && f["line"] == line && f["file"] == "ai.txt") return true;
  return false;
}

// All steps share one handle and lean on those before: the choice takes an id the menu offered,
// and the explanation is asked for right after the choice.
TEST(Playground, TheSampleGhostAnswersChoosesExplainsAndLetsTimePass) {
  TempDir dir;
  // The ghost is copied because the writes further down replace its ai.txt, which must not happen
  // in the source tree.
  std::filesystem::copy(std::string(ROKUSHO_SOURCE_DIR) + "/examples/ghost", dir.path,
                        std::filesystem::copy_options::recursive);
  PLAYGROUND pg;
  JSON open = call(playground_open(pg, dir.path));
  ASSERT_TRUE(open["ok"]) << open.dump();
  EXPECT_FALSE(open["replies"].empty());
  EXPECT_TRUE(open["findings"]["en"].is_array());
  // The findings come as two lists, one for each language, so a finding present in only one of
  // them would make the sizes differ.
  EXPECT_EQ(open["findings"]["en"].size(), open["findings"]["ja"].size());

  // The words after the event name are its arguments. With Head as the fifth the ghost answers the
  // touch; the same event without it, sent next, brings up the menu.
  JSON head = call(playground_command(pg, "OnMouseDoubleClick 0 0 0 0 Head"));
  EXPECT_NE(pieces(head).find("surface:1:|text:あたまはだめ！:|"), std::string::npos)
      << pieces(head);
  JSON menu = call(playground_command(pg, "OnMouseDoubleClick 0 0 0 0"));
  // A choice piece has both a text to show and an id. The id, here chat, is what playground_choose
  // takes.
  EXPECT_NE(pieces(menu).find("choice:おはなしして:chat|"), std::string::npos) << pieces(menu);
  JSON chosen = call(playground_choose(pg, "chat"));
  ASSERT_EQ(chosen["replies"].size(), 1u);
  EXPECT_EQ(chosen["replies"][0]["status"], "200 OK");
  EXPECT_NE(call(playground_explain(pg))["explanation"].get<std::string>().find("OnChoiceSelect"),
            std::string::npos);

  JSON taught = call(playground_command(pg, "teach りんご"));
  EXPECT_EQ(taught["replies"][0]["status"].get<std::string>().substr(0, 3), "311");
  JSON later = call(playground_command(pg, "minutes 30"));
  ASSERT_TRUE(later["ok"]) << later.dump();
  // This loop also passes when the thirty minutes bring no reply; it only asks that a reply which
  // does come says when.
  for (const JSON &reply : later["replies"])
    EXPECT_FALSE(reply["when"].get<std::string>().empty());

  // The editor's round trip leaves a Shift_JIS dictionary byte for byte as it was.
  const std::string ai = dir.path + "ghost/master/ai.txt", before = read_file(ai);
  // The answer holds the text decoded, so it can be searched with a UTF-8 literal, while "before"
  // holds the raw bytes of the file and is what the written file is compared with.
  JSON text = call(playground_read_file(pg, ai));
  ASSERT_NE(text["text"].get<std::string>().find("あたまはだめ"), std::string::npos);
  EXPECT_TRUE(call(playground_write_file(pg, ai, text["text"]))["ok"]);
  EXPECT_EQ(read_file(ai), before);
  EXPECT_FALSE(call(playground_read_file(pg, dir.path + "none.txt"))["ok"]);
  // Korean is no Shift_JIS: refused with its line and nothing written, until the line stands
  // under a UTF-8 declaration.
  const std::string korean = "\\ev,OnKorean,\\h\\s[0]안녕\n";
  JSON refused = call(playground_write_file(pg, ai, "#charset: Shift_JIS\n" + korean));
  EXPECT_FALSE(refused["ok"]);
  EXPECT_NE(refused["error"].get<std::string>().find("line 2"), std::string::npos)
      << refused.dump();
  EXPECT_EQ(read_file(ai), before);
  EXPECT_TRUE(call(playground_write_file(pg, ai, "#charset: UTF-8\n" + korean))["ok"]);
  // These are the six UTF-8 bytes of the two Korean syllables, three for each.
  EXPECT_NE(read_file(ai).find("\xec\x95\x88\xeb\x85\x95"), std::string::npos);
  ASSERT_TRUE(call(playground_write_file(pg, ai, text["text"]))["ok"]);

  JSON raw = call(playground_command(pg, "raw\nGET Version SHIORI/2.0\nCharset: UTF-8\n"));
  ASSERT_EQ(raw["replies"].size(), 1u);
  EXPECT_EQ(raw["replies"][0]["status"], "200 OK");

  // 0 and 1441 lie just outside the accepted range of 1 to 1440 minutes, and "teach" lacks its
  // word.
  for (const char *bad : {"minutes 0", "minutes 1441", "minutes x", "nonsense", "teach"}) {
    JSON refused = call(playground_command(pg, bad));
    EXPECT_FALSE(refused["ok"]) << bad;
    EXPECT_FALSE(refused["error"].get<std::string>().empty()) << bad;
  }
}

TEST(Playground, ABrokenLineIsFoundThenLoadedAgainOnceMended) {
  TempDir dir;
  // The third line is an entry with neither condition nor text, which is what lint reports as
  // entry-empty.
  write_file(dir.path + "ai.txt", "#charset: UTF-8\n\\ev,OnBoot,\\h\\s[0]boot\n\\ev\n");
  PLAYGROUND pg;
  JSON open = call(playground_open(pg, dir.path));
  ASSERT_TRUE(open["ok"]) << open.dump();
  EXPECT_TRUE(has_code(open["findings"]["en"], "entry-empty", 3)) << open.dump();
  EXPECT_TRUE(has_code(open["findings"]["ja"], "entry-empty", 3));
  EXPECT_NE(open["findings"]["en"][0]["message"], open["findings"]["ja"][0]["message"]);

  // Writing changes only the file. The loaded dictionary stays as it was until playground_reload,
  // which is why the reload can still report the difference.
  JSON mended = call(playground_write_file(
      pg, dir.path + "ai.txt",
      "#charset: UTF-8\n\\ev,OnBoot,\\h\\s[0]boot\n\\ev,OnHello,\\u\\s[10]hi\n"));
  ASSERT_TRUE(mended["ok"]);
  JSON reloaded = call(playground_reload(pg));
  ASSERT_TRUE(reloaded["ok"]) << reloaded.dump();
  EXPECT_TRUE(reloaded["findings"]["en"].empty()) << reloaded.dump();
  // A changed line counts as one entry added and one removed, both numbered 3 here, with the
  // addition first. The untouched OnBoot entry is not listed.
  EXPECT_EQ(reloaded["output"],
            "ai.txt: 1 entry added, 1 removed\n  + 3: \\ev,OnHello,\\u\\s[10]hi\n  - 3: \\ev\n"
            "(reloaded " +
                open["name"].get<std::string>() + ")\n");
  JSON hello = call(playground_command(pg, "OnHello"));
  EXPECT_EQ(pieces(hello), "kero|surface:10:|text:hi:|");

  // A failed open also closes the ghost that was open: OnHello, answered a moment ago, is refused
  // afterwards.
  JSON missing = call(playground_open(pg, dir.path + "none"));
  EXPECT_FALSE(missing["ok"]);
  EXPECT_FALSE(call(playground_command(pg, "OnHello"))["ok"]);
}

// The page's calls: each answer is JSON, a refusal too, and the handle outlives a failed open.
TEST(Playground, TheEntryPointsAnswerInJson) {
  TempDir dir;
  write_file(dir.path + "ai.txt", "#charset: UTF-8\n\\ev,OnBoot,\\h\\s[0]boot\n");
  PLAYGROUND *pg = pg_create();
  EXPECT_FALSE(call(pg_command(pg, "OnBoot"))["ok"]);
  EXPECT_FALSE(call(pg_open(pg, (dir.path + "none").c_str(), ""))["ok"]);
  // The third argument holds settings, one to a line. One that is not understood refuses the whole
  // open, as "nonsense" does below, even though the folder is good.
  JSON open = call(pg_open(pg, dir.path.c_str(), "seed 1\ntime 2026-12-18 09:30"));
  ASSERT_TRUE(open["ok"]) << open.dump();
  EXPECT_EQ(pieces(open), "sakura|surface:0:|text:boot:|");
  EXPECT_FALSE(call(pg_open(pg, dir.path.c_str(), "nonsense"))["ok"]);
  EXPECT_TRUE(call(pg_open(pg, dir.path.c_str(), ""))["ok"]);
  // An id that no entry knows is no error; the call still succeeds.
  EXPECT_TRUE(call(pg_choose(pg, "x"))["ok"]);
  EXPECT_TRUE(call(pg_reload(pg))["ok"]);
  EXPECT_TRUE(call(pg_explain(pg))["explanation"].is_string());
  EXPECT_TRUE(call(pg_write(pg, (dir.path + "ai.txt").c_str(), "x"))["ok"]);
  EXPECT_EQ(call(pg_read(pg, (dir.path + "ai.txt").c_str()))["text"], "x");

  // A ghost to start from boots, its findings without an error, in either language.
  for (const char *lang : {"ja", "en"}) {
    const std::string made = dir.path + "new-" + lang;
    // pg_new only makes the folder; the ghost has to be opened by a call of its own.
    ASSERT_TRUE(call(pg_new(pg, made.c_str(), lang))["ok"]);
    JSON started = call(pg_open(pg, made.c_str(), ""));
    ASSERT_TRUE(started["ok"]) << started.dump();
    EXPECT_FALSE(started["replies"][0]["parts"].empty());
    for (const JSON &f : started["findings"]["en"])
      EXPECT_NE(f["severity"], "error") << f.dump();
  }
  // The loop has already made new-en, and an existing folder is refused.
  EXPECT_FALSE(call(pg_new(pg, (dir.path + "new-en").c_str(), "en"))["ok"]);
  pg_destroy(pg);
}

} // namespace

// The page's language reaches what the module says: the session's errors, a status's meaning
// and explain; an unknown language is refused and changes nothing.
TEST(Playground, SpeaksThePagesLanguage) {
  TempDir dir;
  write_file(dir.path + "ai.txt", "#charset: UTF-8\n\\ev,OnBoot,\\h\\s[0]boot\n");
  PLAYGROUND pg;
  EXPECT_FALSE(call(playground_language(pg, "fr"))["ok"]);
  ASSERT_TRUE(call(playground_language(pg, "ja"))["ok"]);
  // The language is set before any ghost is open and must already hold for this error; it then
  // lasts through the open that follows.
  EXPECT_EQ(call(playground_command(pg, "OnBoot"))["error"], "ゴーストが開かれていません");
  ASSERT_TRUE(call(playground_open(pg, dir.path))["ok"]);
  JSON none = call(playground_command(pg, "OnNothing"));
  EXPECT_EQ(none["replies"][0]["meaning"], msg(TOOL_LANG::ja, TOOL_MSG::status_204));
  const std::string ja = call(playground_explain(pg))["explanation"];
  ASSERT_TRUE(call(playground_language(pg, "en"))["ok"]);
  // The same request is sent again so that the two explanations differ by language and not by
  // subject.
  call(playground_command(pg, "OnNothing"));
  EXPECT_NE(call(playground_explain(pg))["explanation"], ja);
  EXPECT_EQ(call(playground_command(pg, "minutes 0"))["error"],
            msg(TOOL_LANG::en, TOOL_MSG::pg_minutes_range, {"1440", "minutes 0"}));
}

// The tool's messages: every one in both languages, naming the same things, the Japanese
// written for Japanese authors rather than left in English; and the choice of the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "messages.h"
#include "test_support.h"

namespace {

bool has_japanese(const char *text) {
  for (const char *p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0xE3) return true; // kana and kanji begin so in UTF-8
  return false;
}

TEST(Messages, EveryMessageInBothLanguages) {
  size_t count = 0;
  const MSG_ROW *rows = message_rows(count);
  ASSERT_EQ(count, static_cast<size_t>(TOOL_MSG::count));
  for (size_t i = 0; i < count; ++i) {
    const MSG_ROW &row = rows[i];
    SCOPED_TRACE(row.en);
    EXPECT_EQ(static_cast<size_t>(row.id), i) << "the rows stand in the order of TOOL_MSG";
    EXPECT_STRNE(row.en, "");
    EXPECT_STRNE(row.ja, "");
    EXPECT_EQ(placeholders(row.en), placeholders(row.ja));
    if (!row.same) {
      EXPECT_STRNE(row.en, row.ja) << "the Japanese is not the English copied";
      EXPECT_TRUE(has_japanese(row.ja)) << "the Japanese is written in Japanese";
    }
  }
}

TEST(Messages, FillTheirArguments) {
  EXPECT_EQ(msg(TOOL_LANG::en, TOOL_MSG::ghost_not_found, {"hana"}),
            "ghost directory not found: hana");
  EXPECT_EQ(msg(TOOL_LANG::ja, TOOL_MSG::ghost_not_found, {"hana"}),
            "ゴーストのフォルダが見つかりません: hana");
  EXPECT_EQ(msg(TOOL_LANG::en, TOOL_MSG::expected_one, {"pack", "GHOSTROOT"}),
            "pack: expected one GHOSTROOT (see rokusho pack --help)");
}

struct LANG_CASE {
  const char *rokusho_lang, *lc_all, *lang;
  TOOL_LANG expected;
};

// Sets the variable, or unsets it for nullptr.
void set_or_unset(const char *name, const char *value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

#ifndef _WIN32
TEST(Messages, LanguageFromTheEnvironment) {
  const LANG_CASE cases[] = {
      {"ja", nullptr, nullptr, TOOL_LANG::ja},
      {"en", "ja_JP.UTF-8", nullptr, TOOL_LANG::en},
      {"fr", nullptr, "ja_JP.UTF-8", TOOL_LANG::ja}, // not a language of the tool: the system's
      {nullptr, nullptr, "ja_JP.UTF-8", TOOL_LANG::ja},
      {nullptr, "C", "ja_JP.UTF-8", TOOL_LANG::en}, // LC_ALL wins over LANG
      {nullptr, nullptr, "de_DE.UTF-8", TOOL_LANG::en},
      {nullptr, nullptr, nullptr, TOOL_LANG::en},
  };
  for (const LANG_CASE &c : cases) {
    set_or_unset("ROKUSHO_LANG", c.rokusho_lang);
    set_or_unset("LC_ALL", c.lc_all);
    set_or_unset("LC_MESSAGES", nullptr);
    set_or_unset("LANG", c.lang);
    EXPECT_EQ(default_tool_lang(), c.expected)
        << (c.rokusho_lang ? c.rokusho_lang : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (const char *name : {"ROKUSHO_LANG", "LC_ALL", "LANG"})
    unsetenv(name);
}
#endif

} // namespace

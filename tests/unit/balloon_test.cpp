// The author's tool shows replies as balloons: scopes, surfaces, breaks, choices, markup.
#include "balloon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One input and its expected text. The later tests reuse it, so script may also hold a status line
// or an item list.
struct CASE {
  const char *script;
  const char *shown;
};

TEST(Balloon, RendersScriptsAsOneLinePerPart) {
  BALLOON_NAMES names{"Emily", "Teddy"};
  // A line break indents by the speaker's name and the colon and space after it, seven columns for
  // "Emily: ". Returning to the scope already speaking starts no new line, as in "a\h b". Waits
  // and other layout tags vanish, while tags the tool does not render stay as written. Text after
  // \e is dropped, and an unclosed bracket runs to the end of the script.
  const std::vector<CASE> cases = {
      {"", ""},
      {"\\h\\s[0]Hello.\\w9\\u\\s[10]Hey.\\e",
       "Emily: [surface 0]Hello.\nTeddy: [surface 10]Hey.\n"},
      {"Hi\\1there\\0again", "Emily: Hi\nTeddy: there\nEmily: again\n"},
      {"\\h\\s5a\\h b", "Emily: [surface 5]a b\n"},
      {"\\h\\s[0]line one\\nline two\\n[half]three",
       "Emily: [surface 0]line one\n       line two\n       three\n"},
      {"\\h\\s[0]\\u\\s[11]", "Emily: [surface 0]\nTeddy: [surface 11]\n"},
      {"\\hPick:\\n\\q[Yes,OnYes]\\q[No,OnNo]",
       "Emily: Pick:\n       [Yes \u2192 OnYes][No \u2192 OnNo]\n"},
      {"\\q0[OnOld][Old form]", "Emily: [Old form \u2192 OnOld]\n"},
      {"\\__q[OnA]Anchor\\__q after", "Emily: [Anchor \u2192 OnA] after\n"},
      {"\\h\\_w[500]a\\t\\x\\c\\b[2]\\i[3]\\_q b\\_q", "Emily: a b\n"},
      {"\\hkept: \\![open,browser] \\j[x] %user \\__t",
       "Emily: kept: \\![open,browser] \\j[x] %user [teach box]\n"},
      {"\\hcaf\\_u[0x00e9] 100\\% a\\\\b", "Emily: caf\u00e9 100% a\\b\n"},
      {"\\hbefore\\eafter", "Emily: before\n"},
      {"\\p[2]third\\p0first", "char 2: third\nEmily: first\n"},
      {"\\hbye\\w9\\-", "Emily: bye[exit]\n"},
      {"\\hunclosed \\s[3", "Emily: unclosed [surface 3]\n"},
      {"trailing\\", "Emily: trailing\\\n"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(render_balloons(c.script, names, TOOL_LANG::en), c.shown) << c.script;
}

// The parts a page draws: the same reading, each piece by its kind.
TEST(Balloon, GivesThePartsAsPieces) {
  // No user name is given here, so %username below reads "user".
  BALLOON_NAMES names{"Emily", "Teddy"};
  // Writes each part as speaker(scope), its pieces as kind[text] or kind[text,id], and a closing
  // ";".
  auto shown = [&](const std::string &script) {
    std::string out;
    for (const BALLOON_PART &part : balloon_parts(script, names)) {
      out += part.speaker + "(" + std::to_string(part.scope) + ")";
      // Indexed by the numeric value of piece.kind, so the names must stand in the order of that
      // enumeration.
      const char *kinds[] = {"text", "surface", "choice", "break", "mark"};
      for (const BALLOON_PIECE &piece : part.pieces)
        out += " " + std::string(kinds[int(piece.kind)]) + "[" + piece.text +
               (piece.id.empty() ? "" : "," + piece.id) + "]";
      out += ";";
    }
    return out;
  };
  // Without brackets \s takes a single digit, so "\s10x" is surface 1 followed by the text "0x".
  // Breaks that open or close a part are dropped, and so are blanks at its end: "\n lead \n\n"
  // leaves " lead". A blank before a surface stays, as in "A ".
  const std::vector<CASE> cases = {
      {"", ""},
      {"\\h\\s[0]Hi %username\\n\\q[Yes,OnYes]\\q0[OnOld][Old]\\u\\s10x\\-",
       "Emily(0) surface[0] text[Hi user] break[] choice[Yes,OnYes] choice[Old,OnOld];"
       "Teddy(1) surface[1] text[0x] mark[[exit]];"},
      {"\\n\\h\\n lead \\n\\n", "Emily(0) text[ lead];"},
      {"\\hA \\s[2] \\n ", "Emily(0) text[A ] surface[2];"},
      {"\\p[3]\\__q[OnA]Anchor\\__q\\__t", "char 3(3) choice[Anchor,OnA] mark[[teach box]];"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(shown(c.script), c.shown) << c.script;
}

TEST(Balloon, IndentsBreaksUnderWideNames) {
  // Each wide character counts as two columns: three of them plus ": " make the eight spaces
  // before "b". The break that opens the second part leaves nothing.
  BALLOON_NAMES names{"\u3053\u306f\u304f", "\u3059\u305a"}; // three and two wide characters
  EXPECT_EQ(render_balloons("\\ha\\nb\\u\\nc", names, TOOL_LANG::en),
            "\u3053\u306f\u304f: a\n        b\n\u3059\u305a: c\n");
}

// The marks are the tool's words: in Japanese, the community's サーフェス.
TEST(Balloon, MarksSurfacesInTheToolsLanguage) {
  BALLOON_NAMES names{"\u306f\u306a", "\u304f\u308d"};
  // Both forms of the tag, \s[0] and \s5, get the same translated mark.
  EXPECT_EQ(
      render_balloons("\\h\\s[0]a\\s5b", names, TOOL_LANG::ja),
      "\u306f\u306a: [\u30b5\u30fc\u30d5\u30a7\u30b9 0]a[\u30b5\u30fc\u30d5\u30a7\u30b9 5]b\n");
}

// The tool is the host here, so it fills in the words a host fills in.
TEST(Balloon, FillsTheWordsAHostFills) {
  // The third name is the user's; %selfname and %keroname take the first and second.
  BALLOON_NAMES names{"Emily", "Teddy", "Jo"};
  // A word is matched by its beginning, so "%usernames" becomes "Jo" and the "s" that was left.
  // Shorter look-alikes such as %user and %selfnam stay, and an escaped percent sign keeps the
  // word from being filled.
  const std::vector<CASE> cases = {
      {"\\hHi, %username.", "Emily: Hi, Jo.\n"},
      {"\\hI am %selfname, he is %keroname.", "Emily: I am Emily, he is Teddy.\n"},
      {"\\h%usernames %user %selfnam", "Emily: Jos %user %selfnam\n"},
      {"\\h\\%username", "Emily: %username\n"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(render_balloons(c.script, names, TOOL_LANG::en), c.shown) << c.script;
}

TEST(Balloon, TellsWhatAStatusMeans) {
  // A status that needs no explaining and one that is not known both give an empty text.
  const std::vector<CASE> cases = {
      {"204 No Content", "the ghost has nothing to say to this"},
      {"311 Not Enough", "the ghost answered but did not learn the word: its sentence has no "
                         "\\rk_tc"},
      {"312 Advice", "the ghost answered about the word instead of learning it"},
      {"400 Bad Request", "the engine did not understand the request"},
      {"200 OK", ""},
      {"299 Whatever", ""},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(status_meaning(c.script, TOOL_LANG::en), c.shown) << c.script;
}

TEST(Balloon, RendersItemLists) {
  // Byte 2 ends an item and byte 1 parts its fields. The literal is split before "c" because C++
  // would otherwise read that letter as another digit of the hex escape.
  const std::vector<CASE> cases = {
      {"", ""},
      {"plain", "plain\n"},
      {"a\x01http://x/\x01http://x/b.png\x02"
       "c\x01http://y/\x02",
       "a | http://x/ | http://x/b.png\nc | http://y/\n"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(render_items(c.script), c.shown) << c.script;
}

} // namespace

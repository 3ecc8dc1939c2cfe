// balloon: a host's script markup shown as readable text, one line per character's part.
#pragma once
#include <string>
#include <vector>

#include "messages.h"

struct BALLOON_NAMES {
  std::string sakura = "sakura"; // the main character (\h, \0)
  std::string kero = "kero";     // the partner (\u, \1)
  std::string user = "user";     // what a host puts for "%username"
};

// One piece of a character's part: text, a surface change (text holds the surface), a choice
// (text its title, id its id), a line break, or a mark the host shows otherwise (text holds
// "[exit]" or "[teach box]").
enum class BALLOON_PIECE_KIND { text, surface, choice, line_break, mark };
struct BALLOON_PIECE {
  BALLOON_PIECE_KIND kind = BALLOON_PIECE_KIND::text;
  std::string text;
  std::string id;
};
// What one character says in a row: scope 0 is the main character, 1 the partner.
struct BALLOON_PART {
  int scope = 0;
  std::string speaker;
  std::vector<BALLOON_PIECE> pieces;
};

// The script's parts in order, read as render_balloons reads them.
std::vector<BALLOON_PART> balloon_parts(const std::string &script, const BALLOON_NAMES &names);

// Renders a script (UTF-8) as lines "Name: text", each ended by "\n". Surfaces show as
// "[surface N]" ("[サーフェス N]" in Japanese), line breaks as indented continuation lines, choices
// as "[title → id]"; timing and balloon markup is dropped; markup it does not know stays as
// written. The words a host fills in, "%username", "%selfname" and "%keroname", show the user's and
// the names. An empty result means the script shows nothing.
std::string render_balloons(const std::string &script, const BALLOON_NAMES &names, TOOL_LANG lang);

// What a reply status other than "200 OK" tells an author; "" for one it does not know.
std::string status_meaning(const std::string &status, TOOL_LANG lang);

// Renders a value made of items (U+0002 after each) of parts (U+0001 between them),
// one item per line with its parts joined by " | ".
std::string render_items(const std::string &value);

// Columns a UTF-8 text takes on a terminal (East Asian wide characters count two).
size_t display_width(const std::string &utf8);

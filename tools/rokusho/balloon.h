// balloon: a host's script markup shown as readable text, one line per character's part.
#pragma once
#include <string>

#include "messages.h"

struct BALLOON_NAMES {
  std::string sakura = "sakura"; // the main character (\h, \0)
  std::string kero = "kero";     // the partner (\u, \1)
  std::string user = "user";     // what a host puts for "%username"
};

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

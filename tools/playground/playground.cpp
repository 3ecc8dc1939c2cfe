/*
 * Runs one ghost session on behalf of a caller that wants each result as JSON. A call goes through
 * begin, which empties the output and reply list and points the session at them, then works on the
 * session or on a file, and ends in answer or failure, which add whatever was collected meanwhile.
 * Open and reload run lint before the session's own load and put its findings in the same answer.
 * The session holds a pointer to pg.out and a callback that refers to pg, so a PLAYGROUND must
 * stay at one address while its session is in use.
 */
#include "playground.h"

#include <ctime>
#include <fstream>
#include <iterator>

#include "balloon.h"
#include "host.h"
#include "lint.h"
#include "lint_report.h"
#include "lsp_text.h"
#include "module/author.h"
#include "newghost.h"

namespace {

// The words the JSON carries for a piece's kind; line_break goes out as "break", and a kind
// without a case of its own goes out as "text".
const char *piece_kind(BALLOON_PIECE_KIND kind) {
  switch (kind) {
  case BALLOON_PIECE_KIND::surface:
    return "surface";
  case BALLOON_PIECE_KIND::choice:
    return "choice";
  case BALLOON_PIECE_KIND::line_break:
    return "break";
  case BALLOON_PIECE_KIND::mark:
    return "mark";
  default:
    return "text";
  }
}

JSON parts_json(const std::string &script, const BALLOON_NAMES &names) {
  // Made an array at once, so that a script that shows nothing gives [] and not null.
  JSON parts = JSON::array();
  for (const BALLOON_PART &part : balloon_parts(script, names)) {
    JSON pieces = JSON::array();
    for (const BALLOON_PIECE &piece : part.pieces)
      pieces.push_back({{"kind", piece_kind(piece.kind)}, {"text", piece.text}, {"id", piece.id}});
    parts.push_back({{"speaker", part.speaker}, {"scope", part.scope}, {"pieces", pieces}});
  }
  return parts;
}

JSON reply_json(const REPLY &r, const std::string &when, const BALLOON_NAMES &names,
                TOOL_LANG lang) {
  // Only the raw text loses its carriage returns, so "\r\n" becomes "\n"; the Sentence header is
  // read into parts as it stands.
  std::string text;
  for (char c : r.text)
    if (c != '\r') text += c;
  return {{"when", when},
          {"status", r.status},
          {"meaning", status_meaning(r.status, lang)},
          {"to", r.header("To")},
          {"parts", parts_json(r.header("Sentence"), names)},
          {"text", text}};
}

// Starts a call: the session prints into pg.out and tells each reply to pg.replies.
void begin(PLAYGROUND &pg) {
  pg.out.str("");
  pg.replies = JSON::array();
  pg.session.out = &pg.out;
  // Names and language are read when a reply comes, not when the callback is set, so a change of
  // either shows in the next reply.
  pg.session.on_reply = [&pg](const REPLY &r, const std::string &when) {
    pg.replies.push_back(reply_json(r, when, pg.session.host.descript.names, pg.session.host.lang));
  };
}

// Adds to result what the session said since begin. The text stays in pg.result, and the returned
// reference shows the next answer once there is one.
const std::string &answer(PLAYGROUND &pg, JSON result) {
  result["replies"] = pg.replies;
  result["output"] = pg.out.str();
  pg.result = json_text(result);
  return pg.result;
}

// Goes through answer, so replies and output from before the error still reach the caller.
const std::string &failure(PLAYGROUND &pg, const std::string &error) {
  return answer(pg, {{"ok", false}, {"error", error}});
}

// Lint's findings, in English and in Japanese, the files named from the ghost's top folder.
// Lint loads the engine itself: only before the session's load, never while it talks.
JSON lint_json(const std::string &dir, std::string &error) {
  TOOL_HOST lint_host;
  LINT_FINDINGS found;
  if (!lint_ghost_findings(dir, lint_host, found, error)) return nullptr;
  // Lint's host is let go here, before the caller goes on to load the session's own.
  host_unload(lint_host);
  std::erase_if(found, [](const LINT_FINDING &f) { return f.suppressed; });
  // With dir "/g/", "/g/ghost/master/a.txt" becomes "ghost/master/a.txt"; a name that does not
  // start with dir stays whole.
  for (LINT_FINDING &f : found)
    if (f.file.compare(0, dir.size(), dir) == 0) f.file.erase(0, dir.size());
  JSON findings;
  // Lint ran once; the same findings are printed once per language and parsed back, giving {"en":
  // ..., "ja": ...}.
  for (const auto &[name, lang] : {std::pair{"en", TOOL_LANG::en}, {"ja", TOOL_LANG::ja}}) {
    std::ostringstream text;
    print_json(text, found, lang);
    findings[name] = JSON::parse(text.str());
  }
  return findings;
}

// Lint, then the session's load; findings is null when lint could not load the ghost.
JSON lint_then(PLAYGROUND &pg, JSON result) {
  std::string lint_error;
  result["findings"] = lint_json(pg.session.host.ghost_dir, lint_error);
  result["lint_error"] = lint_error;
  return result;
}

// False only when the file cannot be opened; an empty file gives true and no bytes. Binary mode
// keeps the line ends as they are on disk.
bool read_bytes(const std::string &path, std::string &bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

std::string with_separator(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

} // namespace

std::string playground_open(PLAYGROUND &pg, const std::string &dir, const std::string &prelude) {
  // The old ghost is closed while its session still exists. The begin below then empties what the
  // closing said, so none of it shows in this answer.
  playground_close(pg);
  pg.session = SESSION{};
  // The new SESSION knows nothing of the chosen language, which pg.lang keeps from one ghost to
  // the next.
  pg.session.host.lang = pg.lang;
  begin(pg);
  std::string error;
  TOOL_HOST &host = pg.session.host;
  if (!resolve_ghost_dir(with_separator(dir), host, error)) return failure(pg, error);
  // A lint failure does not stop the open: it is told in "lint_error", and the load below is still
  // tried.
  JSON result = lint_then(pg, {{"ok", true}, {"error", ""}});
  author_reset_engine(); // as a freshly loaded module starts, not from lint's load
  clock_install(true, int64_t(std::time(nullptr)));
  session_trace(pg.session);
  if (!host_load(host, error)) return failure(pg, error);
  result["name"] = host.descript.name.empty() ? host.fallback_name : host.descript.name;
  view_entries(pg.session.view, host.engine_dir); // what a reload then changes
  std::istringstream lines(prelude);
  // The first line that does not parse or run ends the open before the boot, so the boot only
  // happens with the whole prelude in effect.
  for (std::string line; std::getline(lines, line);) {
    COMMAND c;
    if (!parse_command(line, pg.session.host.lang, c, error) || !session_run(pg.session, c, error))
      return failure(pg, error);
  }
  session_boot(pg.session);
  return answer(pg, result);
}

std::string playground_command(PLAYGROUND &pg, const std::string &line) {
  begin(pg);
  if (!pg.session.host.loaded) return failure(pg, msg(pg.lang, TOOL_MSG::pg_no_ghost));
  COMMAND c;
  std::string error;
  if (line.rfind("minutes", 0) == 0) {
    // "minutes 5" is parsed as "tick 5", so the number follows the rules of tick; without one, a
    // single minute passes.
    if (!parse_command("tick" + line.substr(7), pg.session.host.lang, c, error))
      return failure(pg, error);
    long minutes = c.args.empty() ? 1 : std::stol(c.args[0]);
    if (minutes < 1 || minutes > playground_most_minutes)
      return failure(pg, msg(pg.lang, TOOL_MSG::pg_minutes_range,
                             {std::to_string(playground_most_minutes), line}));
    // One tick for each second: 5 minutes make 300 ticks, and the most allowed, 1440, make 86400.
    // The replies of all of them go into one answer.
    for (long t = 0; t < minutes * 60; ++t)
      session_tick(pg.session);
    return answer(pg, {{"ok", true}, {"error", ""}});
  }
  // "raw" takes the lines after it as its request, as a script's raw block does.
  const size_t end = line.find('\n');
  // Only the first line is parsed as a command; without a line end, substr takes the whole text.
  if (!parse_command(line.substr(0, end), pg.session.host.lang, c, error))
    return failure(pg, error);
  if (c.kind == "raw" && end != std::string::npos) {
    std::istringstream rest(line.substr(end + 1));
    // "raw\nA\nB\n\nC" gives the request "A\r\nB\r\n": the empty line ends it without being added,
    // and C is ignored.
    for (std::string l; std::getline(rest, l) && !l.empty();)
      c.raw_request += l + "\r\n";
  }
  if (!session_run(pg.session, c, error)) return failure(pg, error);
  return answer(pg, {{"ok", true}, {"error", ""}});
}

std::string playground_choose(PLAYGROUND &pg, const std::string &id) {
  begin(pg);
  if (!pg.session.host.loaded) return failure(pg, msg(pg.lang, TOOL_MSG::pg_no_ghost));
  COMMAND c;
  // The command is filled in directly instead of parsed from a line, so an id with blanks in it
  // stays one argument.
  c.kind = "event";
  c.args = {"OnChoiceSelect", id};
  c.text = "OnChoiceSelect " + id;
  std::string error;
  if (!session_run(pg.session, c, error)) return failure(pg, error);
  return answer(pg, {{"ok", true}, {"error", ""}});
}

std::string playground_reload(PLAYGROUND &pg) {
  begin(pg);
  if (!pg.session.host.loaded) return failure(pg, msg(pg.lang, TOOL_MSG::pg_no_ghost));
  // Lint comes first, so that the last load of the engine is the session's own.
  JSON result = lint_then(pg, {{"ok", true}, {"error", ""}});
  std::string error;
  if (!session_reload(pg.session, false, error, false)) return failure(pg, error);
  return answer(pg, result);
}

// Needs no loaded ghost: it only hands out the text the session kept, with replies and output
// empty after begin.
std::string playground_explain(PLAYGROUND &pg) {
  begin(pg);
  return answer(pg, {{"ok", true}, {"explanation", pg.session.last_explanation}});
}

std::string playground_language(PLAYGROUND &pg, const std::string &lang) {
  begin(pg);
  if (!parse_tool_lang(lang, pg.lang)) return failure(pg, msg(pg.lang, TOOL_MSG::lang_bad, {lang}));
  // Both are set: the session at hand reads host.lang, and the next playground_open copies pg.lang
  // into its new session.
  pg.session.host.lang = pg.lang;
  return answer(pg, {{"ok", true}, {"error", ""}});
}

std::string playground_close(PLAYGROUND &pg) {
  begin(pg);
  session_close(pg.session);
  return answer(pg, {{"ok", true}, {"error", ""}});
}

std::string playground_read_file(PLAYGROUND &pg, const std::string &path) {
  begin(pg);
  std::string bytes;
  if (!read_bytes(path, bytes)) return failure(pg, "cannot read " + path);
  // Filled in by the decoding but not kept; playground_write_file finds the form again from the
  // file on disk.
  FILE_FORM form;
  return answer(pg,
                {{"ok", true}, {"error", ""}, {"text", to_utf8(decode_file_text(bytes, form))}});
}

std::string playground_write_file(PLAYGROUND &pg, const std::string &path,
                                  const std::string &text) {
  begin(pg);
  std::string bytes;
  FILE_FORM form;
  // The form comes from the file about to be replaced; when there is none to read, form stays as
  // it was constructed.
  if (read_bytes(path, bytes)) decode_file_text(bytes, form);
  // A character the line's character set cannot hold would be lost in the file: refused,
  // with the first such line, before anything is written.
  const std::u16string wide = to_utf16(text);
  const std::string encoded = encode_file_text(wide, form);
  FILE_FORM read_back;
  const std::vector<std::u16string> wanted = text_lines(wide),
                                    kept = text_lines(decode_file_text(encoded, read_back));
  for (size_t i = 0; i < wanted.size(); ++i)
    if (i >= kept.size() || kept[i] != wanted[i])
      return failure(pg, msg(pg.lang, TOOL_MSG::pg_cannot_hold, {path, std::to_string(i + 1)}));
  // Opening empties the file, so the comparison above has to be finished by now.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << encoded;
  // One test covers opening, writing and flushing, since a stream that failed earlier stays
  // failed.
  if (!out.flush()) return failure(pg, msg(pg.lang, TOOL_MSG::pg_cannot_write, {path}));
  return answer(pg, {{"ok", true}, {"error", ""}});
}

std::string playground_new_ghost(PLAYGROUND &pg, const std::string &dir, const std::string &lang) {
  begin(pg);
  // Any lang but "ja" makes an English ghost. The session is left alone, so a ghost already open
  // stays open.
  if (new_ghost_main(dir, lang == "ja" ? TOOL_LANG::ja : TOOL_LANG::en) != 0)
    return failure(pg, msg(pg.lang, TOOL_MSG::pg_cannot_make, {dir}));
  return answer(pg, {{"ok", true}, {"error", ""}});
}

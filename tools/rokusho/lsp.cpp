/*
 * Runs a language server over one channel: lsp_main waits for a message or for a due check, serve
 * parses and routes each message, and replies go out as JSON through send. Notifications change
 * the texts held in LSP_SERVER's ghost and call check_soon, which sets a deadline; when the wait
 * times out, check refreshes the ghost and publish sends its findings. Requests go through answer,
 * which finds the file and calls the matching feature function on the results of the last check.
 * Everything runs in one loop, so a handler has the ghost to itself until it returns. The client
 * must send initialize before other requests are answered or notifications acted on.
 */
#include "lsp.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "json.h"
#include "lsp_features.h"
#include "lsp_ghost.h"
#include "lsp_json.h"
#include "lsp_transport.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "text/version.h"

namespace {

// The diagnostics wait for the author to pause this long, so a burst of typing is checked
// once.
constexpr int QUIET_MS = 300;

// The protocol's error codes.
constexpr int PARSE_ERROR = -32700, INVALID_REQUEST = -32600, METHOD_NOT_FOUND = -32601,
              INVALID_PARAMS = -32602, NOT_INITIALIZED = -32002;

// The state of one run. The language is held three times, here, in the ghost and in the channel,
// so code that changes lang must set ghost.lang and channel.lang too, as initialize does.
struct LSP_SERVER {
  LSP_CHANNEL channel;
  LSP_GHOST ghost;
  TOOL_LANG lang = TOOL_LANG::en;      // the client's, else tool_lang
  TOOL_LANG tool_lang = TOOL_LANG::en; // as the tool chose it
  bool initialized = false, shut_down = false;
  long long check_due = -1; // when to check the ghost and publish; -1: nothing waits
};

// Adds the version member that JSON-RPC asks of each message, so callers build the rest alone. The
// message is taken by value because it is changed here.
void send(LSP_SERVER &s, JSON message) {
  message["jsonrpc"] = "2.0";
  lsp_write(s.channel, json_text(message));
}

void reply(LSP_SERVER &s, const JSON &id, JSON result) {
  send(s, {{"id", id}, {"result", std::move(result)}});
}

// Writes the error to the standard error stream as well, as the standard output carries the
// protocol. The id is null when the message was too broken to have one.
void reply_error(LSP_SERVER &s, const JSON &id, int code, const std::string &message) {
  std::cerr << "rokusho lsp: " << message << "\n";
  send(s, {{"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Sends a message without an id, which in JSON-RPC means that no answer is expected.
void notify(LSP_SERVER &s, const std::string &method, JSON params) {
  send(s, {{"method", method}, {"params", std::move(params)}});
}

// Keeps the separator at the end: "/a/b.txt" gives "/a/". A path without a separator comes back
// whole. The backslash counts as a separator just where the platform uses it.
std::string folder_of(const std::string &path) {
  const size_t cut = path.find_last_of(plat_path_separator() == '\\' ? "\\/" : "/");
  return cut == std::string::npos ? path : path.substr(0, cut + 1);
}

// Sends one list of diagnostics for each file with findings, then an empty list for each file that
// had some last time. The protocol replaces a file's whole list at each publish, so a file left
// out would keep showing its old findings.
void publish(LSP_SERVER &s) {
  LSP_GHOST &g = s.ghost;
  std::vector<size_t> with_findings;
  for (const LINT_FINDING &f : g.findings) {
    const LSP_FILE *file = ghost_file(g, f.file);
    // A finding in a file the ghost does not hold has no document to attach it to.
    if (!file) continue;
    const size_t index = static_cast<size_t>(file - g.files.data());
    if (std::find(with_findings.begin(), with_findings.end(), index) == with_findings.end())
      with_findings.push_back(index);
  }
  std::vector<std::string> now;
  for (size_t index : with_findings) {
    now.push_back(file_uri(g.files[index]));
    notify(s, "textDocument/publishDiagnostics",
           {{"uri", now.back()}, {"diagnostics", file_diagnostics(g, index, s.lang)}});
  }
  // Files that had findings and have none now, also files gone, are cleared.
  for (const std::string &uri : g.published)
    if (std::find(now.begin(), now.end(), uri) == now.end())
      notify(s, "textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", JSON::array()}});
  // Remembered for the next publish, which compares against it to see what must be cleared; it
  // must be set after the loop above has read the old list.
  g.published = now;
}

// Checks the ghost when its texts changed, and tells the client what was found.
void check(LSP_SERVER &s) {
  // Cleared before anything can return or throw. Otherwise the main loop would find the deadline
  // still past and run the check again at once, over and over.
  s.check_due = -1;
  if (s.ghost.top.empty() || (!s.ghost.stale && !s.ghost.rescan)) return;
  std::string error;
  try {
    // A failed refresh is logged, and what the ghost then holds is published all the same.
    if (!ghost_refresh(s.ghost, error)) std::cerr << "rokusho lsp: " << error << "\n";
    publish(s);
  } catch (const std::exception &e) {
    // The next change checks again; the server goes on.
    std::cerr << "rokusho lsp: " << msg(s.lang, TOOL_MSG::lsp_check_failed, {e.what()}) << "\n";
  }
}

// Each call moves the deadline, so changes at 0 ms and 200 ms lead to one check at 500 ms.
// Requests that change nothing do not come here and so do not delay it.
void check_soon(LSP_SERVER &s) {
  s.ghost.stale = true;
  s.check_due = lsp_now_ms() + QUIET_MS;
}

// The file a request names; nullptr when it is no file of the ghost. A request answers from
// the last check, so that typing is not checked at every completion; only a ghost never
// checked yet is checked first.
const LSP_FILE *requested_file(LSP_SERVER &s, const JSON &params, size_t &index) {
  // A request without textDocument or uri makes at() throw, which serve turns into an
  // INVALID_PARAMS reply.
  const std::string path = uri_to_path(params.at("textDocument").at("uri").get<std::string>());
  if (!s.ghost.scratch || s.ghost.rescan) check(s);
  LSP_FILE *f = path.empty() ? nullptr : ghost_file(s.ghost, path);
  if (!f) return nullptr;
  // The lookup follows the check, so the pointer and the index are taken from the file list as the
  // check left it. The index is the pointer's distance from the start of the list and is set only
  // when a file is returned.
  index = static_cast<size_t>(f - s.ghost.files.data());
  if (f->lines.empty()) f->lines = text_lines(f->text);
  return f;
}

LSP_PLACE place_of(size_t file, const JSON &params) {
  const JSON &p = params.at("position");
  return LSP_PLACE{file, position_number(p, "line"), position_number(p, "character")};
}

// Does nothing once a ghost is found: the first folder that leads to one decides for the whole
// run. The check asked for here publishes findings before the author has typed anything.
void find_ghost(LSP_SERVER &s, const std::string &folder) {
  if (!s.ghost.top.empty() || folder.empty()) return;
  if (ghost_find(s.ghost, folder)) {
    std::cerr << "rokusho lsp: " << msg(s.lang, TOOL_MSG::lsp_serving, {s.ghost.top}) << "\n";
    check_soon(s);
  }
}

// What the client may ask for; each provider here needs its branch in answer. Change 2 is the
// protocol's incremental sync, which did_change relies on for its ranges, and saves come without
// text because the open text is already held.
JSON capabilities() {
  return {{"textDocumentSync",
           {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"completionProvider", {{"triggerCharacters", {"%", "\\"}}}},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"documentSymbolProvider", true},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}};
}

JSON initialize(LSP_SERVER &s, const JSON &params) {
  const std::string locale = params.value("locale", "");
  // Compares the first two letters, so "ja" and "ja-JP" both give Japanese; another locale gives
  // English, and none leaves the tool's own choice.
  s.lang = locale.empty()                    ? s.tool_lang
           : locale.compare(0, 2, "ja") == 0 ? TOOL_LANG::ja
                                             : TOOL_LANG::en;
  s.ghost.lang = s.channel.lang = s.lang;
  std::string folder;
  // Looks in the order workspaceFolders, rootUri, rootPath and takes the first that gives a
  // folder; of several workspace folders the first counts. These members may be null in the
  // protocol, hence the checks of their types. With no folder at all, did_open tries again from
  // the opened file.
  const JSON folders = params.value("workspaceFolders", JSON());
  if (folders.is_array() && !folders.empty()) folder = uri_to_path(folders[0].value("uri", ""));
  if (folder.empty() && params.value("rootUri", JSON()).is_string())
    folder = uri_to_path(params["rootUri"].get<std::string>());
  if (folder.empty() && params.value("rootPath", JSON()).is_string())
    folder = params["rootPath"].get<std::string>();
  find_ghost(s, folder);
  s.initialized = true;
  std::string version;
  utf8_encode(version, ROKUSHO_VERSION_NAME);
  // The version is what follows the first slash of the name. Without a slash, find gives npos, and
  // npos + 1 wraps to 0, so the whole name is sent.
  return {
      {"capabilities", capabilities()},
      {"serverInfo", {{"name", "rokusho"}, {"version", version.substr(version.find('/') + 1)}}}};
}

std::u16string wide(const std::string &text) { return to_utf16(text); }

void did_open(LSP_SERVER &s, const JSON &params) {
  const JSON &doc = params.at("textDocument");
  const std::string uri = doc.at("uri").get<std::string>(), path = uri_to_path(uri);
  if (path.empty()) return;
  // Comes before the file lookup, because with no ghost found yet there are no files to look in.
  find_ghost(s, folder_of(path));
  LSP_FILE *f = ghost_file(s.ghost, path);
  if (!f) {
    std::cerr << "rokusho lsp: " << msg(s.lang, TOOL_MSG::lsp_not_ghost_file, {path}) << "\n";
    return;
  }
  // Keeps the client's own spelling of the URI beside the path. From here the editor's text stands
  // in for the file's, and did_change accepts edits because open is set.
  f->uri = uri;
  f->open = true;
  f->text = wide(doc.at("text").get<std::string>());
  f->lines = text_lines(f->text);
  f->changed = true;
  check_soon(s);
}

void did_change(LSP_SERVER &s, const JSON &params) {
  LSP_FILE *f =
      ghost_file(s.ghost, uri_to_path(params.at("textDocument").at("uri").get<std::string>()));
  if (!f || !f->open) return;
  // The changes apply in order, and each range refers to the text as the changes before it left
  // it. So the offsets are worked out from f->text anew for each change, and f->lines is split
  // once, at the end.
  for (const JSON &change : params.at("contentChanges")) {
    const std::u16string text = wide(change.at("text").get<std::string>());
    if (!change.contains("range")) {
      f->text = text;
      continue;
    }
    const JSON &r = change.at("range");
    auto offset = [&](const char *end) {
      const JSON &p = r.at(end);
      return text_offset(f->text, position_number(p, "line"), position_number(p, "character"));
    };
    const size_t start = offset("start"), end = offset("end");
    // The maximum keeps the length from wrapping below zero: an end before the start replaces
    // nothing and inserts the text at start.
    f->text.replace(start, std::max(start, end) - start, text);
  }
  f->lines = text_lines(f->text);
  f->changed = true;
  check_soon(s);
}

void did_close(LSP_SERVER &s, const JSON &params) {
  const std::string path = uri_to_path(params.at("textDocument").at("uri").get<std::string>());
  LSP_FILE *f = path.empty() ? nullptr : ghost_file(s.ghost, path);
  if (!f) return;
  ghost_file_closed(s.ghost, *f);
  check_soon(s);
}

void did_change_files(LSP_SERVER &s, const JSON &params) {
  constexpr int DELETED = 3;
  for (const JSON &change : params.at("changes")) {
    const std::string path = uri_to_path(change.at("uri").get<std::string>());
    // A change without a type counts as 0, so it is treated as a change and not as a deletion.
    if (!path.empty()) ghost_file_changed(s.ghost, path, change.value("type", 0) == DELETED);
  }
  check_soon(s);
}

// Answers a request; false when the method is none the server knows.
bool answer(LSP_SERVER &s, const std::string &method, const JSON &id, const JSON &params) {
  size_t file = 0;
  // Looks up the file first and builds the answer after, because the lambdas below read file by
  // reference and requested_file fills it. A file outside the ghost gets a null result, which the
  // protocol allows for these requests. The reply is sent last, so a throw while building leaves
  // serve to send the one error.
  auto with_file = [&](auto make) {
    const LSP_FILE *f = requested_file(s, params, file);
    reply(s, id, f ? make() : JSON(nullptr));
  };
  if (method == "shutdown") {
    s.shut_down = true;
    reply(s, id, nullptr);
  } else if (method == "textDocument/hover") {
    with_file([&] { return hover_at(s.ghost, place_of(file, params), s.lang); });
  } else if (method == "textDocument/completion") {
    with_file([&] { return completion_at(s.ghost, place_of(file, params), s.lang); });
  } else if (method == "textDocument/definition") {
    with_file([&] { return definition_at(s.ghost, place_of(file, params)); });
  } else if (method == "textDocument/references") {
    const bool declaration =
        params.value("context", JSON::object()).value("includeDeclaration", false);
    with_file([&] { return references_at(s.ghost, place_of(file, params), declaration); });
  } else if (method == "textDocument/documentSymbol") {
    with_file([&] { return document_symbols(s.ghost, file); });
  } else if (method == "textDocument/codeAction") {
    with_file([&] {
      return code_actions(s.ghost, file,
                          params.value("context", JSON::object()).value("diagnostics", JSON()),
                          s.lang);
    });
  } else {
    return false;
  }
  return true;
}

void take_notification(LSP_SERVER &s, const std::string &method, const JSON &params) {
  if (method == "textDocument/didOpen")
    did_open(s, params);
  else if (method == "textDocument/didChange")
    did_change(s, params);
  else if (method == "textDocument/didClose")
    did_close(s, params);
  else if (method == "workspace/didChangeWatchedFiles")
    did_change_files(s, params);
  // Others ("initialized", "didSave", "$/cancelRequest", ...) need nothing: a saved file's
  // text is the editor's, which the check already has.
}

// Serves one message; returns the exit status once the client said exit, else -1.
int serve(LSP_SERVER &s, const std::string &body) {
  JSON message;
  try {
    message = JSON::parse(body);
  } catch (const std::exception &e) {
    reply_error(s, nullptr, PARSE_ERROR, std::string("not JSON: ") + e.what());
    return -1;
  }
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    if (message.is_object() && message.contains("id") && !message.contains("method"))
      return -1; // the client's answer to a request of ours
    reply_error(s, message.is_object() ? message.value("id", JSON()) : JSON(), INVALID_REQUEST,
                "a message without a method");
    return -1;
  }
  const std::string method = message["method"].get<std::string>();
  const JSON params = message.value("params", JSON::object());
  const bool request = message.contains("id");
  const JSON id = request ? message["id"] : JSON();
  // Handled before the checks of state, so exit ends the server even before initialize; the status
  // is 0 only after a shutdown.
  if (method == "exit") return s.shut_down ? 0 : 1;
  try {
    if (!request) {
      // Notifications before initialize are dropped without a word, since they have no id to
      // answer.
      if (s.initialized) take_notification(s, method, params);
    } else if (method == "initialize") {
      reply(s, id, initialize(s, params));
    } else if (!s.initialized) {
      reply_error(s, id, NOT_INITIALIZED, method + " before initialize");
    } else if (s.shut_down) {
      reply_error(s, id, INVALID_REQUEST, method + " after shutdown");
    } else if (!answer(s, method, id, params)) {
      reply_error(s, id, METHOD_NOT_FOUND, "no method " + method);
    }
  } catch (const std::exception &e) {
    if (request)
      reply_error(s, id, INVALID_PARAMS, method + ": " + e.what());
    else
      std::cerr << "rokusho lsp: " << method << ": " << e.what() << "\n";
  }
  return -1;
}

} // namespace

int lsp_main(int argc, char **argv, TOOL_LANG lang) {
  if (argc > 2) {
    std::cerr << "rokusho: " << msg(lang, TOOL_MSG::lsp_no_arguments) << "\n";
    return 2;
  }
  (void)argv;
  LSP_SERVER s;
  s.tool_lang = s.lang = s.ghost.lang = lang;
  s.channel = lsp_channel_open();
  // Set after opening, because the assignment above replaces the whole channel, its language
  // included.
  s.channel.lang = s.lang;
  for (;;) {
    // With nothing due the wait is -1, for no limit. A check due in 120 ms gives 120, and one
    // already overdue gives 0, so the deadline holds even when messages that change nothing arrive
    // in between.
    const int wait =
        s.check_due < 0 ? -1 : static_cast<int>(std::max(0LL, s.check_due - lsp_now_ms()));
    std::string body;
    const LSP_READ read = lsp_read(s.channel, wait, body);
    if (read == LSP_READ::closed) {
      if (!s.shut_down)
        std::cerr << "rokusho lsp: " << msg(s.lang, TOOL_MSG::lsp_client_closed) << "\n";
      return s.shut_down ? 0 : 1;
    }
    if (read == LSP_READ::timeout) {
      check(s);
      continue;
    }
    const int status = serve(s, body);
    if (status >= 0) return status;
    // The channel can become closed while a message is served, and then there is no client left to
    // wait for.
    if (s.channel.closed) return 1;
  }
}

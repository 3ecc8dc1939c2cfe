// commands: the engine's own script commands ("\rk_…", "\set[") met during expansion.
#include "talk/commands.h"

#include <cstdint>

#include "dictionary/index.h"
#include "dictionary/records.h"
#include "platform/platform.h"
#include "talk/engine.h"
#include "talk/evaluate.h"
#include "talk/events.h"
#include "talk/select.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/log.h"
#include "text/trim.h"
#include "variables/settings.h"
#include "variables/values.h"

namespace {

const char *const TEACH_FILE = "ai.teach.txt";

enum COMMAND {
  CMD_CE,
  CMD_ST,
  CMD_CR,
  CMD_TC,
  CMD_RF,
  CMD_HL,
  CMD_JP,
  CMD_TN,
  CMD_NW,
  CMD_NR,
  CMD_SET,
  CMD_NONE
};

struct COMMAND_NAME {
  const char16_t *name;
  COMMAND command;
};

// In the order they are tried; bracketed names end with "[".
const COMMAND_NAME COMMAND_NAMES[] = {
    {u"\\rk_ce", CMD_CE},  {u"\\rk_st[", CMD_ST}, {u"\\rk_cr", CMD_CR},  {u"\\rk_tc[", CMD_TC},
    {u"\\rk_rf[", CMD_RF}, {u"\\rk_hl", CMD_HL},  {u"\\rk_jp[", CMD_JP}, {u"\\rk_tn", CMD_TN},
    {u"\\rk_nw", CMD_NW},  {u"\\rk_nr", CMD_NR},
};

// The command at q, and the length of its name.
COMMAND find_command(const std::u16string &sentence, size_t q, size_t &name_length) {
  if (has_at(u"\\rk_", sentence, q)) {
    for (const COMMAND_NAME &c : COMMAND_NAMES) {
      std::u16string name = c.name;
      if (has_at(name, sentence, q)) {
        name_length = name.size();
        return c.command;
      }
    }
    return CMD_NONE;
  }
  if (has_at(u"\\set[", sentence, q)) {
    name_length = 5;
    return CMD_SET;
  }
  return CMD_NONE;
}

bool is_bracketed(COMMAND c) {
  return c == CMD_ST || c == CMD_TC || c == CMD_RF || c == CMD_JP || c == CMD_SET;
}

void reload_settings(ROKU &roku) {
  load_settings(roku.ghost_dir, roku.speech_frequency, roku.user_name, roku.news_index);
}

void set_frequency(ROKU &roku, const std::u16string &argument) {
  save_settings(roku.ghost_dir, static_cast<int16_t>(text_to_int(argument)), roku.user_name,
                roku.news_index);
  reload_settings(roku);
}

// The text as the teach file reads it back at its end: in the character set it declares there,
// else in the system code page, so a file an author keeps in UTF-8 does not take words in
// another one.
std::string in_file_charset(const FILE_END &end, const std::u16string &text) {
  std::string bytes;
  if (end.charset.utf8) {
    utf8_encode(bytes, text);
    return bytes;
  }
  std::string saved = active_charset();
  select_charset(end.code_page);
  wide_to_bytes(bytes, text);
  select_charset(saved);
  return bytes;
}

// Whether the text comes back as it is from the file's character set at its end.
bool file_charset_holds(const FILE_END &end, const std::u16string &text) {
  if (end.charset.utf8) return true;
  const std::string bytes = in_file_charset(end, text);
  std::string saved = active_charset();
  select_charset(end.code_page);
  std::u16string back;
  bytes_to_wide(back, bytes);
  select_charset(saved);
  return back == text;
}

// The word as the dictionary reader gives it back whole: commas outside brackets escaped, line
// breaks (which would end the entry) as spaces.
std::u16string teach_file_field(const std::u16string &word) {
  std::u16string field;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = word[i];
    if (c == u'[') { // a bracket run is read as it stands
      size_t close = word.find(u']', i);
      size_t end = close == std::u16string::npos ? word.size() : close + 1;
      field.append(word, i, end - i);
      i = end - 1;
    } else if (c == u',') {
      field += u"\\,";
    } else {
      field += c == u'\r' || c == u'\n' ? u' ' : c;
    }
  }
  return field;
}

// The reader takes lines of at most this many bytes; a longer one would come back cut, its
// tail read as a line of its own (and possibly as an entry of another kind).
const size_t TEACH_LINE_LIMIT = LINE_BUFFER_SIZE - 1;

void teach(ROKU &roku, const std::u16string &word_class) {
  const std::u16string &word = roku.req.word;
  if (word_class == u"name") {
    save_settings(roku.ghost_dir, roku.speech_frequency, word, roku.news_index);
    reload_settings(roku);
    return;
  }
  std::u16string key = u"\\" + word_class + u"[__TEACH]";
  const std::string path = roku.ghost_dir + TEACH_FILE;
  FILE_END end;
  read_file_end(path, end);
  const std::u16string field = teach_file_field(word);
  // A word the code page cannot hold would be written as other characters and lost: from it
  // on the file is UTF-8, which its declaration tells the reader. Other words are written
  // in the code page as before.
  std::string declaration;
  if (!file_charset_holds(end, key) || !file_charset_holds(end, field)) {
    declaration = "#charset: UTF-8\n";
    end.charset.utf8 = true;
  }
  std::string line = in_file_charset(end, key) + ", " + in_file_charset(end, field) + "\n";
  // A last line left open by an editor would swallow the new one.
  if (line.size() <= TEACH_LINE_LIMIT)
    plat_text_append(path, (end.line_open ? "\n" : "") + declaration + line);
  // Usable at once, without a reload, whether or not the file took it.
  append_ai_entry(roku, AAI(key, word)); // keeps the key index in step
}

void set_outgoing_references(ROKU &roku, std::u16string list) {
  for (int k = 0; k < 8 && !list.empty(); ++k) {
    size_t comma = list.find(u',');
    roku.outgoing_references[k] = list.substr(0, comma);
    list.erase(0, comma == std::u16string::npos ? list.size() : comma + 1);
  }
}

void greet_other_ghost(ROKU &roku) {
  COMMAND_STATE &state = roku.commands;
  // An outgoing reference holding "\rk_hl" would start the greeting again inside itself.
  if (state.greeting_in_progress) return;
  state.greeting_in_progress = true;
  try {
    reply_to_other_ghost(roku);
  } catch (...) {
    state.greeting_in_progress = false;
    throw;
  }
  state.greeting_in_progress = false;
}

std::u16string jump_sentence(ROKU &roku) {
  // At the limit the conditions' own expansions and the finish are refused (and logged).
  bool refused = expansion_depth(roku) >= EXPANSION_LIMIT;
  std::u16string sentence;
  event_lookup(roku, sentence, u"OnRKJumpEntry");
  if (!sentence.empty()) finish_sentence(roku, sentence);
  if (refused) {
    // Unexpanded, the sentence would be scanned again at the same place without end.
    sentence.clear();
    COMMAND_STATE &state = roku.commands;
    ++state.refusals;
    if (roku.shortcuts && state.refusals >= RUNAWAY_REFUSALS) state.jump_overflow = true;
    const int32_t runaway = roku.plain_budget.refusals;
    if (!roku.shortcuts && runaway > 0 && state.refusals >= runaway)
      charge_plain_budget(roku, roku.plain_budget.evaluations);
  }
  return sentence;
}

std::u16string jump(ROKU &roku, const std::u16string &entry) {
  roku.event = u"OnRKJumpEntry";
  roku.jump_entry = entry;
  COMMAND_STATE &state = roku.commands;
  if (state.jump_overflow) return std::u16string();
  start_descent_when_outermost(state);
  ++state.jumps_in_progress;
  std::u16string sentence;
  try {
    sentence = jump_sentence(roku);
  } catch (...) {
    // The lookups in progress count themselves out as the error leaves them.
    state.jumps_in_progress = 0;
    state.jump_overflow = false;
    state.refusals = 0;
    state.greeting_in_progress = false;
    throw;
  }
  --state.jumps_in_progress;
  end_refused_jumps_when_idle(state);
  return sentence;
}

void assign(ROKU &roku, const std::u16string &content) {
  size_t equals = content.find(u'=');
  if (equals == std::u16string::npos) return;
  std::u16string name = content.substr(0, equals), value = content.substr(equals + 1);
  to_lower_ascii(name);
  log_line(u"before: ", value);
  finish_sentence(roku, value);
  log_line(u"after: ", value);
  set_variable(roku, name, value);
}

bool writes_files(COMMAND command) {
  return command == CMD_ST || command == CMD_TC || command == CMD_NW || command == CMD_NR ||
         command == CMD_SET;
}

// Runs one command; returns the text that takes its place.
std::u16string run_command(ROKU &roku, COMMAND command, const std::u16string &argument) {
  switch (command) {
  case CMD_CE:
    roku.conversation_open = 0;
    break;
  case CMD_ST:
    set_frequency(roku, argument);
    break;
  case CMD_CR:
    roku.move_count = 0;
    break;
  case CMD_TC:
    teach(roku, argument);
    break;
  case CMD_RF:
    set_outgoing_references(roku, argument);
    break;
  case CMD_HL:
    greet_other_ghost(roku);
    break;
  case CMD_JP:
    return jump(roku, argument);
  case CMD_TN:
    roku.teach_mode = 1;
    return u"\\__t";
  case CMD_NW: {
    std::u16string news;
    next_news(roku, news);
    return news;
  }
  case CMD_NR:
    roku.news_index = 0;
    save_settings(roku.ghost_dir, roku.speech_frequency, roku.user_name, 0);
    break;
  case CMD_SET:
    assign(roku, argument);
    break;
  case CMD_NONE:
    break;
  }
  return std::u16string();
}

} // namespace

EXPAND_RESULT handle_command(ROKU &roku, std::u16string &sentence, size_t q) {
  size_t name_length = 0;
  COMMAND command = find_command(sentence, q, name_length);
  if (command == CMD_NONE) return EXPAND_SKIP; // host markup, or an unknown "\rk_" name
  size_t length = name_length;
  std::u16string argument;
  if (is_bracketed(command)) {
    size_t open = q + name_length, close = sentence.find(u']', open);
    if (close == std::u16string::npos) {
      sentence.erase(q);
      return EXPAND_END;
    }
    argument = sentence.substr(open, close - open);
    length = close + 1 - q;
  }
  // Requests from outside the machine may change nothing.
  const bool allowed = roku.req.security_level != u"external";
  if (roku.trace) trace_command(roku, sentence.substr(q, name_length), argument, allowed);
  std::u16string replacement;
  if (allowed) {
    if (writes_files(command) && !expansion_may_write(roku)) return EXPAND_END;
    replacement = run_command(roku, command, argument);
  }
  sentence.replace(q, length, replacement);
  return EXPAND_REPLACE;
}

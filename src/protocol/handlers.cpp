#include "protocol/handlers.h"

#include <algorithm>

#include "dictionary/index.h"
#include "talk/engine.h"
#include "talk/evaluate.h"
#include "talk/events.h"
#include "talk/expand.h"
#include "talk/select.h"
#include "talk/trace.h"
#include "text/trim.h"

namespace {

const char16_t PART_SEPARATOR = u'\u0001';
const char16_t ITEM_SEPARATOR = u'\u0002';

bool is_site_list_id(const std::u16string &id) {
  return id == u"sakura.recommendsites" || id == u"kero.recommendsites" ||
         id == u"sakura.portalsites";
}

std::u16string trimmed(std::u16string s) { return trim_blanks(s); }

// One site entry as name U+0001 address U+0001 banner U+0002.
// Two shapes are split beyond the plain "name address banner" form:
// - "http:" at the very start: the name is empty;
// - the last space lies before "http:" (a name with spaces, or no banner): the address runs
//   from "http:" to the end and the banner is empty.
// A text without "http:" is one item unchanged; one without any space has no banner part.
// Blanks around the whole text are no separators: they are trimmed before splitting.
std::u16string site_item(const std::u16string &entry) {
  size_t v = entry.find(u"http:");
  if (v == std::u16string::npos) return entry + ITEM_SEPARATOR;
  const std::u16string t = trimmed(entry);
  v = t.find(u"http:");
  std::u16string item = v == 0 ? std::u16string() : trimmed(t.substr(0, v - 1));
  item += PART_SEPARATOR;
  size_t b = t.rfind(u' ');
  if (b == std::u16string::npos) {
    item += trimmed(t.substr(v));
  } else if (b > v) {
    item += trimmed(t.substr(v, b - v + 1));
    item += PART_SEPARATOR;
    item += trimmed(t.substr(b + 1));
  } else {
    item += trimmed(t.substr(v));
    item += PART_SEPARATOR;
  }
  item += ITEM_SEPARATOR;
  return item;
}

std::u16string site_list(ROKU &roku, const std::u16string &id) {
  std::u16string list;
  const std::u16string haystack = condition_context(id);
  if (roku.trace) trace_lookup(roku, roku.id_list, id);
  for (const RESIMP &entry : roku.id_list) {
    const bool held = evaluate_prepared_condition(roku, haystack, entry.condition);
    if (roku.trace) trace_entry(roku, entry, held);
    if (held) list += site_item(entry.text);
  }
  return list;
}

struct WORD_CLASS {
  const char16_t *key;
  const char16_t *name;
};
// Each key is already in normal form (one key, lowered), so an entry holds the class when
// its sorted keys hold the key.
constexpr WORD_CLASS WORD_CLASSES[] = {
    {u"%ms", u"\\ms"}, {u"%mz", u"\\mz"}, {u"%ml", u"\\ml"}, {u"%mc", u"\\mc"},
    {u"%mh", u"\\mh"}, {u"%mt", u"\\mt"}, {u"%me", u"\\me"}, {u"%mp", u"\\mp"},
};

const char16_t *word_class_of(const AAI &entry) {
  for (const WORD_CLASS &c : WORD_CLASSES)
    if (std::binary_search(entry.keys.begin(), entry.keys.end(), c.key)) return c.name;
  return nullptr;
}

void teach_reply(ROKU &roku) {
  REQMSG &req = roku.req;
  std::u16string sentence;
  if (roku.teach_mode)
    teach_lookup(roku, sentence, u"name", false);
  else
    teach_lookup(roku, sentence, req.word, req.references[0].empty());
  if (!sentence.empty()) {
    // The teach command is looked for before expansion, which consumes it.
    bool teaches = sentence.find(u"\\rk_tc[") != std::u16string::npos;
    answer_sentence(roku, sentence, teaches ? u"200 OK" : u"311 Not Enough");
    return;
  }
  teach_lookup(roku, sentence, req.word, false);
  if (!sentence.empty())
    answer_sentence(roku, sentence, u"312 Advice");
  else
    roku.reply.status = u"204 No Content";
}

} // namespace

void handle_communication(ROKU &roku) {
  REQMSG &req = roku.req;
  TALK_REPLY &reply = roku.reply;
  std::u16string sentence;
  reply_lookup(roku, sentence, req.sentence);
  if (sentence.empty()) return;
  answer_sentence(roku, sentence, u"200 OK");
  if (req.sender.empty() || req.age.empty()) return;
  int32_t age = text_to_int(req.age);
  if (age > 20 || roku.conversation_open == 0) return;
  reply.sender = req.owner_ghost;
  reply.to = req.sender;
  reply.age = int_text(age + 1);
}

void handle_word_by_type(ROKU &roku) {
  std::u16string word;
  draw_ai_sentence(roku, word, roku.req.type);
  finish_sentence(roku, word);
  roku.reply.status = u"200 OK";
  roku.rpl.word = word;
}

void handle_word_by_class(ROKU &roku) {
  std::u16string result;
  const UNIT_SET units(roku.req.sentence);
  auto add = [&](const AAI &entry) {
    // An empty word (one taught without a word) would "occur" in every sentence.
    if (!units.may_hold(entry.text)) return;
    if (!text_occurs_in(entry, roku.req.sentence)) return;
    const char16_t *name = word_class_of(entry);
    if (!name) return;
    if (roku.trace) trace_word(roku, entry, name);
    result += entry.text;
    result += PART_SEPARATOR;
    result += name;
    result += ITEM_SEPARATOR;
  };
  // The index gives, in list order, the entries whose texts occur in the sentence.
  POSITIONS positions;
  if (text_index_lookup(text_index_of(roku), roku.ai, roku.req.sentence, positions)) {
    for (uint32_t p : positions)
      add(roku.ai[p]);
  } else {
    for (const AAI &entry : roku.ai)
      add(entry);
  }
  if (result.empty()) {
    roku.reply.status = u"204 No Content";
    return;
  }
  roku.reply.status = u"200 OK";
  roku.rpl.word = result;
}

void handle_string(ROKU &roku) {
  const std::u16string &id = roku.req.id;
  std::u16string text;
  if (is_site_list_id(id))
    text = site_list(roku, id);
  else
    string_lookup(roku, text, id);
  if (text.empty()) {
    roku.reply.status = u"204 No Content";
    return;
  }
  finish_sentence(roku, text);
  roku.reply.status = u"200 OK";
  roku.rpl.string = text;
}

void handle_status(ROKU &roku) {
  const int32_t *s = roku.status_counts;
  std::u16string text;
  for (int i = 0; i < 12; ++i) {
    // The second six are the built-in figure plus its taught counterpart, wrapping.
    int32_t figure =
        i < 6 ? s[i]
              : static_cast<int32_t>(static_cast<uint32_t>(s[i - 6]) + static_cast<uint32_t>(s[i]));
    if (i) text += u',';
    text += int_text(figure);
  }
  roku.reply.status = u"200 OK";
  roku.rpl.status_text = text;
}

void handle_teach(ROKU &roku) {
  // The round ends here whatever happens, an error in the expansion included.
  struct END_OF_TEACHING {
    ROKU &roku;
    ~END_OF_TEACHING() { roku.teach_mode = 0; }
  } end_of_teaching{roku};
  if (roku.req.word.empty())
    roku.reply.status = u"400 Bad Request";
  else
    teach_reply(roku);
}

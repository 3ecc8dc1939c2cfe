// trace: an optional record of how the engine answered one request, for the author's tool.
#include "talk/trace.h"

#include "dictionary/condition.h"
#include "dictionary/ice.h"
#include "dictionary/loader.h"
#include "talk/engine.h"
#include "talk/expand.h"

namespace {

TRACE_STEP &add_step(ROKU &roku, TRACE_KIND kind) {
  TRACE_STEP &step = roku.trace->steps.emplace_back();
  step.kind = kind;
  step.depth = expansion_depth(roku);
  return step;
}

// The file as the author names it: relative to the ghost's directory.
void place(const ROKU &roku, const RECORD_ORIGIN *origin, TRACE_STEP &step) {
  if (!origin) return;
  const std::string &dir = roku.ghost_dir;
  // Only a leading match is cut: with the directory "/g/", "/g/a.txt" becomes "a.txt", while a
  // path outside it stays whole.
  step.file = origin->file.compare(0, dir.size(), dir) == 0 ? origin->file.substr(dir.size())
                                                            : origin->file;
  step.line = origin->line;
}

// A comparison token as written: left, operator and right joined by spaces.
std::u16string operand_text(const std::u16string &token) {
  std::u16string out;
  for (char16_t c : token) {
    if (c == CONDITION_SEPARATOR)
      out += u' ';
    else
      out += c;
  }
  return out;
}

void add_header(TRACE_REQUEST &request, const char16_t *name, const std::u16string &value) {
  // An empty header is left out, so the trace does not tell it from one that was absent.
  if (!value.empty()) request.headers.emplace_back(name, value);
}

} // namespace

void trace_attach(ROKU &roku, TRACE *trace) {
  roku.trace = trace;
  // Origins are kept only while a trace is attached; detaching with nullptr switches that off too.
  keep_record_origins(roku, trace != nullptr);
}

void trace_request(ROKU &roku) {
  const REQMSG &req = roku.req;
  TRACE &trace = *roku.trace;
  trace.steps.clear();
  // add_header only appends, so without this reset the headers of the previous request would
  // remain.
  trace.request = TRACE_REQUEST{};
  TRACE_REQUEST &r = trace.request;
  r.command = req.command;
  r.version = req.version;
  r.event = req.event;
  r.id = req.id;
  // Empty references are copied too, so a position in the array stays the reference's number.
  for (int i = 0; i < 8; ++i)
    r.references[i] = req.references[i];
  add_header(r, u"Word", req.word);
  add_header(r, u"Sentence", req.sentence);
  add_header(r, u"Type", req.type);
  add_header(r, u"Sender", req.sender);
  add_header(r, u"Age", req.age);
  add_header(r, u"Charset", req.charset);
  add_header(r, u"SecurityLevel", req.security_level);
  add_header(r, u"X-RK-Time", req.x_time);
  add_header(r, u"other ghost", req.other_ghost);
}

void trace_talk_due(ROKU &roku) { add_step(roku, TRACE_TALK_DUE); }

void trace_tick_event(ROKU &roku, const std::u16string &event) {
  add_step(roku, TRACE_TICK_EVENT).name = event;
}

void trace_news(ROKU &roku, int32_t index, int32_t count, const std::u16string &label) {
  TRACE_STEP &step = add_step(roku, TRACE_NEWS);
  step.index = index;
  step.count = count;
  step.name = label;
}

void trace_lookup(ROKU &roku, const ARRAYRESIMP &list, const std::u16string &key) {
  // The list is recognised by its address, not its contents: a copy of re_list would be shown as
  // "(a list)".
  const char16_t *name = &list == &roku.re_list   ? u"\\re"
                         : &list == &roku.hl_list ? u"\\hl"
                         : &list == &roku.ev_list ? u"\\ev"
                         : &list == &roku.id_list ? u"\\id"
                         : &list == &roku.tc_list ? u"\\tc"
                                                  : u"(a list)";
  TRACE_STEP &step = add_step(roku, TRACE_LOOKUP);
  step.name = name;
  step.text = key;
  step.count = static_cast<int32_t>(list.size());
}

void trace_entry(ROKU &roku, const RESIMP &entry, bool held) {
  TRACE_STEP &step = add_step(roku, TRACE_ENTRY);
  step.text = condition_text(entry.condition);
  step.held = held;
  step.priority = entry.priority;
  place(roku, record_origin(roku, entry.origin), step);
}

void trace_choice(ROKU &roku, const RESIMP &chosen, int32_t index, int32_t count) {
  TRACE_STEP &step = add_step(roku, TRACE_CHOICE);
  step.text = chosen.text;
  step.index = index;
  step.count = count;
  step.priority = chosen.priority;
  place(roku, record_origin(roku, chosen.origin), step);
}

void trace_nothing(ROKU &roku) { add_step(roku, TRACE_NOTHING); }

void trace_draw(ROKU &roku, const ARRAYAAI &list, const std::u16string &key, const AAI *drawn,
                int32_t index, int32_t count) {
  TRACE_STEP &step = add_step(roku, TRACE_DRAW);
  step.name = key;
  step.held = &list == &roku.ai_random;
  step.index = index;
  step.count = count;
  // A draw that gave nothing still leaves its step, with key and count but no text or place.
  if (!drawn) return;
  step.text = drawn->text;
  place(roku, entry_origin(roku, *drawn), step);
}

void trace_word(ROKU &roku, const AAI &entry, const char16_t *word_class) {
  TRACE_STEP &step = add_step(roku, TRACE_WORD);
  step.name = word_class;
  step.text = entry.text;
  place(roku, entry_origin(roku, entry), step);
}

void trace_slot(ROKU &roku, const std::u16string &token, bool chained, int32_t count) {
  TRACE_STEP &step = add_step(roku, TRACE_SLOT);
  step.name = token;
  step.text = chained ? u"chains" : u"words";
  step.count = count;
}

void trace_pick(ROKU &roku, const std::u16string &token, int32_t pick, int32_t index,
                const AAI &entry) {
  TRACE_STEP &step = add_step(roku, TRACE_PICK);
  step.name = token;
  // The first pick shows the slot as it stands; pick 1 adds "2", pick 2 adds "3".
  if (pick > 0) step.name += static_cast<char16_t>(u'1' + pick);
  step.index = index;
  step.text = entry.text;
  place(roku, entry_origin(roku, entry), step);
}

void trace_command(ROKU &roku, const std::u16string &name, const std::u16string &argument,
                   bool run) {
  TRACE_STEP &step = add_step(roku, TRACE_COMMAND);
  step.name = name;
  step.text = argument;
  step.held = run;
}

void trace_assign(ROKU &roku, const std::u16string &name, const std::u16string &value) {
  TRACE_STEP &step = add_step(roku, TRACE_ASSIGN);
  step.name = name;
  step.text = value;
}

void trace_ice(ROKU &roku, const ICE_APPLIED &applied) {
  // One step for each replaced pattern, so nothing is recorded when nothing was replaced.
  for (const ICE_REPLACED &r : applied.replaced) {
    TRACE_STEP &step = add_step(roku, TRACE_ICE);
    step.index = r.list;
    step.name = r.entry->pattern;
    step.text = r.entry->replacement;
    step.count = r.count;
  }
}

std::u16string condition_text(const ARRAYSTR &tokens) {
  // Postfix back to infix. Joins read left to right whatever their operator, so a join on
  // the left needs brackets only for the reader, when its operator differs; one on the right
  // was bracketed by its author.
  struct PART {
    std::u16string text;
    char16_t op; // of the join it is, or 0 for an operand
  };
  std::vector<PART> stack;
  for (const std::u16string &token : tokens) {
    if (token.empty()) continue;
    // An operator with fewer than two parts before it is kept as plain text, which also keeps the
    // pops below from emptying the stack too far.
    if ((token == u"&" || token == u"|") && stack.size() >= 2) {
      // The right side was pushed last, so it comes off first; swapping the two would reverse the
      // condition.
      PART b = std::move(stack.back());
      stack.pop_back();
      PART a = std::move(stack.back());
      stack.pop_back();
      const char16_t op = token[0];
      // For example, the tokens a, b, &, c, | give "(a & b) | c", while a, b, &, c, & give "a & b
      // & c".
      std::u16string text = a.op && a.op != op ? u"(" + a.text + u")" : a.text;
      text += u" ";
      text += op;
      text += u" ";
      // A join on the right is bracketed even under the same operator: a, b, c, &, & give "a & (b
      // & c)".
      text += b.op ? u"(" + b.text + u")" : b.text;
      stack.push_back(PART{std::move(text), op});
    } else {
      stack.push_back(PART{operand_text(token), 0});
    }
  }
  std::u16string out;
  // A well-formed condition leaves one part here; leftover parts are all written out, and no
  // tokens give an empty text.
  for (const PART &p : stack) {
    if (!out.empty()) out += u" ";
    out += p.text;
  }
  return out;
}

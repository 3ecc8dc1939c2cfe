/*
 * Carries one request from its bytes to its reply bytes. The parse fills roku.req, and the command
 * text then picks one branch. Handlers leave the status and talk fields in roku.reply, but write a
 * word, string, version or status text straight into roku.rpl. The two are joined only after the
 * branch returns, just before the reply is built. Two flags set by the branch then decide on
 * logging and on lowering the talk seconds.
 */
#include "protocol/dispatch.h"

#include "platform/platform.h"
#include "protocol/handlers.h"
#include "talk/engine.h"
#include "talk/events.h"
#include "talk/load.h"
#include "talk/select.h"
#include "text/log.h"
#include "variables/values.h"

namespace {

// What the chosen branch asks of the steps after the reply is built.
struct DISPATCH_FLAGS {
  bool talk = false;
  bool trace = true;
};

void answer(ROKU &roku, const char16_t *status) { roku.reply.status = status; }

// The first filled field decides: an event wins over a word, a word over a sentence, and with none
// of them a random talk is made.
void dispatch_sentence(ROKU &roku, DISPATCH_FLAGS &flags) {
  REQMSG &req = roku.req;
  if (!roku.event.empty()) {
    handle_sentence_event(roku);
    if (req.references[0] == u"test")
      flags.trace = false;
    else
      flags.talk = true;
  } else if (!req.word.empty()) {
    answer(roku, u"204 No Content");
    flags.talk = true;
  } else if (!req.sentence.empty()) {
    handle_communication(roku);
    flags.talk = true;
  } else {
    random_talk(roku);
  }
}

void dispatch_word(ROKU &roku) {
  if (!roku.req.type.empty())
    handle_word_by_type(roku);
  else if (!roku.req.sentence.empty())
    handle_word_by_class(roku);
  else
    answer(roku, u"400 Bad Request");
}

void choose_branch(ROKU &roku, DISPATCH_FLAGS &flags) {
  const std::u16string &command = roku.req.command;
  if (command.empty()) {
    answer(roku, u"400 Bad Request");
  } else if (command == u"GET Sentence") {
    dispatch_sentence(roku, flags);
  } else if (command == u"NOTIFY OtherGhostName" || command == u"NOTIFY OwnerGhostName" ||
             command == u"NOTIFY") {
    // The parse has already stored the other ghosts or the owner.
    answer(roku, u"200 OK");
    flags.trace = false;
  } else if (command == u"TEST") {
    test_talk(roku);
    flags.talk = true;
  } else if (command == u"GET Word") {
    dispatch_word(roku);
  } else if (command == u"COMMUNICATE Sentence") {
    handle_communication(roku);
    flags.talk = true;
  } else if (command == u"GET Version") {
    // A request without a charset keeps the one already in roku, which dispatch itself does not
    // reset between requests.
    if (!roku.req.charset.empty()) roku.reply_charset = roku.req.charset;
    answer(roku, u"200 OK");
    roku.rpl.version = u"SHIORI/2.6";
  } else if (command == u"GET Locale") {
    roku.reply_charset = roku.req.charset;
    answer(roku, u"200 OK");
  } else if (command == u"GET Status") {
    handle_status(roku);
    flags.trace = false;
  } else if (command == u"GET String") {
    handle_string(roku);
    flags.trace = false;
  } else if (command == u"TEACH") {
    handle_teach(roku);
    flags.talk = true;
  } else {
    answer(roku, u"400 Bad Request");
  }
}

// Overwrites the status in rpl, so a handler must set its status in roku.reply. Fields not copied
// here, such as word and string, keep what the handler wrote.
void take_talk_reply(RPLMSG &rpl, const TALK_REPLY &reply) {
  rpl.status = reply.status;
  rpl.sentence = reply.sentence;
  rpl.sender = reply.sender;
  rpl.to = reply.to;
  rpl.age = reply.age;
  for (int i = 0; i < 8; ++i)
    rpl.references[i] = reply.references[i];
}

void write_trace(ROKU &roku, uint32_t start) {
  log_line(u"[request]\n", roku.req.text);
  if (!roku.event.empty()) {
    log_line(u"*Event: ", roku.event);
    log_line(u"");
  }
  log_elapsed(start);
  log_line(u"[return]\n", roku.rpl.text);
}

// Takes off ten but stops at zero: 25 becomes 15, 7 becomes 0.
void lower_talk_seconds(ROKU &roku) {
  if (roku.talk_seconds < 10)
    roku.talk_seconds = 0;
  else
    roku.talk_seconds = static_cast<int16_t>(roku.talk_seconds - 10);
}

} // namespace

void dispatch(ROKU &roku, const std::string &request, std::string &reply) {
  DISPATCH_FLAGS flags;
  roku.conversation_open = 1;
  uint32_t start = plat_tick();
  read_memory_status(roku.cpu);
  // Must precede the branch, since handlers write into rpl directly.
  rplmsg_reset(roku.rpl);
  // A handler may return without setting a status, as handle_communication does when no sentence
  // is found; the reply then carries the defaults, not the last request's values.
  roku.reply = TALK_REPLY{};
  reqmsg_parse(roku.req, request, roku.rnd);
  roku.event = roku.req.event;
  if (roku.trace) trace_request(roku);

  choose_branch(roku, flags);
  // However many assignments the request made, the variables file is replaced once.
  save_changed_variables(roku.values);

  take_talk_reply(roku.rpl, roku.reply);
  reply = rplmsg_build(roku.rpl, roku.reply_charset);
  // The reply is already built here; a 204 only skips the log and the talk seconds.
  if (roku.rpl.status == u"204 No Content") return;
  // A cleared trace flag silences only 200 OK; other statuses reaching this line are logged.
  if (flags.trace || roku.rpl.status != u"200 OK") write_trace(roku, start);
  if (flags.talk) lower_talk_seconds(roku);
}

void test_talk(ROKU &roku) {
  load_dictionaries(roku);
  std::u16string sentence;
  if (!roku.req.other_ghost.empty()) greeting_lookup(roku, sentence, roku.req.other_ghost);
  if (sentence.empty()) {
    random_talk(roku);
    return;
  }
  answer_sentence(roku, sentence, u"200 OK");
  reply_to_other_ghost(roku);
}

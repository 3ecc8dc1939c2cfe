/*
 * Carries the language server's messages between a client and the process as bytes framed by a
 * header. lsp_read loops between take_message, which cuts whole messages out of the channel's
 * pending bytes, and take_input, which waits for more of them. On Windows a detached thread fills
 * a locked LSP_READER that take_input empties; elsewhere take_input polls and reads by itself.
 * lsp_channel_open must come first, since it keeps the output that lsp_write uses. Once closed is
 * set, writes are dropped and reads deliver what is still whole in pending.
 */
#include "lsp_transport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// Bigger messages are skipped: a text this long is no dictionary an editor holds.
constexpr size_t MOST_MESSAGE_BYTES = 64u << 20;

#ifdef _WIN32
long long read_input(char *buffer, unsigned size) { return _read(0, buffer, size); }
#else
long long read_input(char *buffer, unsigned size) { return read(0, buffer, size); }
#endif

} // namespace

#ifdef _WIN32
// Shared by the input thread and take_input: both hold lock while they touch bytes or ended, and
// arrived is notified after a change.
struct LSP_READER {
  std::mutex lock;
  std::condition_variable arrived;
  std::string bytes;
  bool ended = false;
};
#endif

namespace {

#ifdef _WIN32
void read_all_input(std::shared_ptr<LSP_READER> reader) {
  for (;;) {
    char buffer[65536];
    const long long n = read_input(buffer, sizeof buffer);
    std::lock_guard<std::mutex> hold(reader->lock);
    if (n <= 0)
      reader->ended = true;
    else
      reader->bytes.append(buffer, static_cast<size_t>(n));
    reader->arrived.notify_all();
    if (n <= 0) return;
  }
}

// Appends what arrives within wait_ms (-1: without end); false when nothing did.
bool take_input(LSP_CHANNEL &c, int wait_ms) {
  LSP_READER &r = *c.reader;
  std::unique_lock<std::mutex> hold(r.lock);
  auto ready = [&] { return !r.bytes.empty() || r.ended; };
  if (wait_ms < 0)
    r.arrived.wait(hold, ready);
  else if (!r.arrived.wait_for(hold, std::chrono::milliseconds(wait_ms), ready))
    return false;
  // Bytes and end are taken under one lock, so the last bytes are in pending by the time closed is
  // set.
  c.pending += r.bytes;
  r.bytes.clear();
  if (r.ended) c.closed = true;
  return true;
}
#else
bool take_input(LSP_CHANNEL &c, int wait_ms) {
  pollfd in{0, POLLIN, 0};
  if (poll(&in, 1, wait_ms) == 0) return false;
  char buffer[65536];
  const long long n = read_input(buffer, sizeof buffer);
  if (n <= 0)
    c.closed = true;
  else
    c.pending.append(buffer, static_cast<size_t>(n));
  return true;
}
#endif

// The length a header block gives; -1 when it names none.
long long content_length(const std::string &headers) {
  // Names are compared in lower case, so "CONTENT-LENGTH: 42" gives 42; strtoll passes over the
  // space after the colon. A value without digits or below zero is ignored and the search goes on
  // with the next line.
  size_t at = 0;
  while (at < headers.size()) {
    size_t end = headers.find("\r\n", at);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(at, end - at);
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char &c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (colon != std::string::npos && name == "content-length") {
      const std::string value = line.substr(colon + 1);
      char *stop = nullptr;
      const long long n = std::strtoll(value.c_str(), &stop, 10);
      if (stop != value.c_str() && n >= 0) return n;
    }
    at = end + 2;
  }
  return -1;
}

// One whole message from what is pending, if it is there. Frames that cannot be taken are
// dropped from pending.
bool take_message(LSP_CHANNEL &c, std::string &body) {
  for (;;) {
    const size_t end = c.pending.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.pending.size() > 64 * 1024) {
        std::cerr << "rokusho lsp: " << msg(c.lang, TOOL_MSG::lsp_no_header_end) << "\n";
        c.pending.clear();
      }
      return false;
    }
    const long long length = content_length(c.pending.substr(0, end));
    if (length < 0) {
      std::cerr << "rokusho lsp: " << msg(c.lang, TOOL_MSG::lsp_no_length) << "\n";
      c.pending.erase(0, end + 4);
      continue;
    }
    if (static_cast<unsigned long long>(length) > MOST_MESSAGE_BYTES) {
      std::cerr << "rokusho lsp: " << msg(c.lang, TOOL_MSG::lsp_too_long, {std::to_string(length)})
                << "\n";
      c.pending.erase(0, end + 4);
      // The body is read and dropped as it comes.
      size_t left = static_cast<size_t>(length);
      // left counts the body bytes still to drop: of 100000000 with 5000 pending, 99995000 remain
      // and more input is taken. Bytes after the body stay in pending as the start of the next
      // frame.
      for (;;) {
        const size_t here = std::min(left, c.pending.size());
        c.pending.erase(0, here);
        left -= here;
        if (left == 0) break;
        if (c.closed) return false;
        take_input(c, -1);
      }
      continue;
    }
    const size_t start = end + 4;
    if (c.pending.size() - start < static_cast<size_t>(length)) return false;
    body = c.pending.substr(start, length);
    c.pending.erase(0, start + length);
    return true;
  }
}

} // namespace

long long lsp_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LSP_CHANNEL lsp_channel_open() {
  LSP_CHANNEL c;
  std::cout.flush();
#ifdef _WIN32
  // Text mode would change line ends on the way in and out, and the byte counts in the headers
  // would no longer fit.
  _setmode(0, _O_BINARY);
  c.out = _dup(1);
  _setmode(c.out, _O_BINARY);
  _dup2(2, 1);
  c.reader = std::make_shared<LSP_READER>();
  // The thread holds its own share of the reader, so that state outlives the channel while a read
  // is still blocked.
  std::thread(read_all_input, c.reader).detach();
#else
  // A client gone makes a write fail rather than end the process.
  std::signal(SIGPIPE, SIG_IGN);
  c.out = dup(1);
  dup2(2, 1);
#endif
  return c;
}

LSP_READ lsp_read(LSP_CHANNEL &c, int wait_ms, std::string &body) {
  const long long until = lsp_now_ms() + wait_ms;
  for (;;) {
    // Tried before closed is looked at, so that whole messages that came before the end are still
    // delivered.
    if (take_message(c, body)) return LSP_READ::message;
    if (c.closed) return LSP_READ::closed;
    // Fragments use up the wait: of 500 ms, one that comes after 200 leaves 300. The floor of 0
    // keeps a passed deadline from turning negative, which would wait without end.
    const long long left = wait_ms < 0 ? -1 : std::max(0LL, until - lsp_now_ms());
    if (!take_input(c, static_cast<int>(left))) return LSP_READ::timeout;
  }
}

void lsp_write(LSP_CHANNEL &c, const std::string &body) {
  if (c.closed) return;
  const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  size_t done = 0;
  while (done < frame.size()) {
#ifdef _WIN32
    const long long n =
        _write(c.out, frame.data() + done, static_cast<unsigned>(frame.size() - done));
#else
    const long long n = write(c.out, frame.data() + done, frame.size() - done);
#endif
    if (n <= 0) {
      std::cerr << "rokusho lsp: " << msg(c.lang, TOOL_MSG::lsp_output_closed) << "\n";
      c.closed = true;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// lsp_transport: the language server's messages over standard input and output, each framed
// by a Content-Length header. Nothing else may write to the standard output while it serves,
// so opening moves the process's own standard output onto its standard error.
#pragma once
#include <memory>
#include <string>

#include "messages.h"

struct LSP_READER;

struct LSP_CHANNEL {
  int out = -1;                   // the client's end: the standard output as it was opened
  std::string pending;            // bytes read and not yet taken
  bool closed = false;            // the input ended or a write failed
  TOOL_LANG lang = TOOL_LANG::en; // of the notes on stderr about frames it cannot take
  // On Windows a pipe cannot be waited for everywhere (wine's cannot be peeked), so a thread
  // of the tool reads the input and the loop waits for what it read.
  std::shared_ptr<LSP_READER> reader;
};

// Takes the standard input and output for the protocol.
LSP_CHANNEL lsp_channel_open();

enum class LSP_READ {
  message, // body holds one whole message
  timeout, // nothing whole arrived within the wait
  closed,  // the input ended
};
// Waits up to wait_ms (-1: without end) for the next message. A message without a
// Content-Length, or longer than the server takes, is skipped with a line on stderr.
LSP_READ lsp_read(LSP_CHANNEL &channel, int wait_ms, std::string &body);
void lsp_write(LSP_CHANNEL &channel, const std::string &body);
// Milliseconds of a steady clock, for the quiet time before diagnostics.
long long lsp_now_ms();

// drive: the host side of a case. Loads the engine, sends the requests of a requests file and
// writes the replies to a file, opening and closing the programs the engine watches for
// between requests as the host options ask.
//
//   host LIBRARY GHOSTDIR REQUESTS OUT [--mutex-at N NAME] [--close-at M NAME]
//                                      [--window-at N] [--window-close-at M] [--underscore]
//
// Requests in REQUESTS and replies in OUT are separated by a line "----" CR LF; a null reply
// is the line "(null)". In REQUESTS, "{NUL}" stands for a zero byte, a request ends at
// "{END}" (so that it can end without a line end), and a request that is only the line
// "{EMPTY}" is sent as no bytes at all. N and M count requests from 1: the action happens
// before request N. --underscore calls the exports under their names with a leading
// underscore. GHOSTDIR is handed to load with a separator at its end.
#pragma once
#include <string>
#include <vector>

// The separator between requests and between replies.
extern const char SEPARATOR[];

// args: what follows "host" on the command line. The exit code.
int drive_main(const std::vector<std::string> &args);

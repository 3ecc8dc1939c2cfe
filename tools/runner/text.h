// text: the case runner's reading of what a host got back. Replies and logs decoded to UTF-8,
// the differences between platforms that are there on purpose, and expected lines.
#pragma once
#include <string>
#include <vector>

// A file of replies as UTF-8 text without carriage returns: each reply in the character set
// its "Charset:" line names (UTF-8, or code page 932 for any other), and a reply without that
// line as UTF-8 when it is, else as code page 932. Bytes code page 932 lacks are dropped.
std::string readable(const std::string &replies);
bool is_utf8(const std::string &bytes);

// Differences on purpose, and only these: fixture sentences wrap such facts in labelled
// brackets ("[host:...]", "[os:...]", "[mem:...]"), whose contents become "*".
std::string without_facts(const std::string &text);
// A log as it compares across runs and platforms: besides the facts above, the date line
// (the time, and the zone's name, which each system gives in its own words) becomes
// "{date}", the milliseconds of "> [Nms]" lines become "*" and the ghost directory "{ghost}".
std::string normalised_log(const std::string &log, const std::string &ghost_dir);

// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string &text);
// The start of a text for a failure message, indented.
std::string shown(const std::string &text);
// Checks that the expected lines occur in the text in their order, and that a line beginning
// with "!" occurs nowhere in it; empty lines are passed over. The first unmet one, described,
// or "".
std::string unmet_expectation(const std::string &text, const std::vector<std::string> &expected);

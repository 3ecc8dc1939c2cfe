// lint: the dictionaries' mistakes as the loader sees them and as the tool's own checks find
// them, and a summary of what loaded.
#pragma once
#include <string>

struct LINT_OPTIONS {
  bool strict = false; // warnings fail too
  bool json = false;   // the findings as one JSON list, without the summary
};

inline constexpr char LINT_HELP[] =
    "usage: rokusho lint GHOSTDIR [--strict] [--format plain|json]\n"
    "Loads the dictionaries as the engine does and checks them. Each finding is printed as\n"
    "file:line: error|warning: message [code], then a line \"  hint:\" telling how to fix\n"
    "it; a summary of what loaded follows. --format json prints the findings alone, as one\n"
    "JSON list of {file, line, column, severity, code, message, hint}.\n"
    "Exit status: 1 when there are errors (--strict: or warnings), else 0; 2 on bad input.\n"
    "The checks, by code (E error, W warning):\n"
    " what the loader skips\n"
    "  E entry-empty            an entry with nothing after its tag or key\n"
    "  E response-incomplete    a response entry without its condition or text\n"
    "  E news-incomplete        a news entry without its label or text\n"
    "  E chain-incomplete       a chain entry with too few or empty fields\n"
    "  W line-ignored           a line that is no entry, continuation or comment\n"
    "  W line-ends-entry        such a line after an entry (an ideographic-space indent)\n"
    "  W continuation-alone     an indented line with no entry above it\n"
    "  W comment-open           a \"/*\" never closed\n"
    "  E ice-line               an ICE list line without a pattern or a replacement\n"
    " the engine's condition check\n"
    "  E condition-right-side   a comparison without its right side\n"
    "  W condition-variable-right  a variable on the right of a comparison\n"
    "  W condition-no-variable  a comparison with no variable on the left\n"
    "  E condition-ref          %ref without its digit\n"
    "  E condition-not-numeric  a number compared with what is not digits\n"
    " entries\n"
    "  E text-cut-by-comma      a response or news text that a comma cuts short\n"
    "  W site-https             an https address in a site list, not split from its name\n"
    "  W random-talk-key        random talk never said (\\eat) or never made (\\E)\n"
    " conditions\n"
    "  E condition-shape        an '&' or '|' without two sides, a '(' without its ')'\n"
    "  W comparison-empty       a comparison with nothing on its right\n"
    "  W unknown-value          a %value the engine does not know, compared as text\n"
    "  W unknown-event          an event no host sends, close to one that is sent\n"
    "  W operators-mixed        an '&' after a '|' without parentheses, grouped from the left\n"
    "  W signed-comparison      %refN or %get[] ordered against a signed number, as texts\n"
    "  W digit-word             an event's word of digits only, which no key holds\n"
    " sentences\n"
    "  W unknown-slot           a slot %mX or %uX whose key no entry has\n"
    "  W unknown-command        a \\rk_ command the engine does not know\n"
    "  E unclosed-bracket       %[, %get[, %rand[, \\set[ or a command without its \"]\"\n"
    "  W condition-only-value   %move, %mikire, %kasanari or %rk_st in a sentence\n"
    "  W slot-case              %MS for the slot %ms: a sentence's forms have case\n"
    "  W variable-case          %get[Name] of a name \\set[ stored as \"name\"\n"
    "  W frequency-not-number   \\rk_st[ with no number, which sets the frequency 0\n"
    " files\n"
    "  W file-not-loaded        an ai* file whose ending is not .txt or .dtx exactly\n"
    "  W byte-order-mark        a UTF-8 byte-order mark: read as UTF-8\n"
    "  E unknown-charset        \"#charset:\" with a name the engine does not know\n"
    "  E charset-syntax         a \"#charset\" comment that misses its colon\n"
    "  E looks-like-utf8        UTF-8 text read in another character set\n"
    "  E invalid-bytes          bytes invalid in the file's character set, with the offset\n"
    "  W lone-carriage-return   a CR without LF, which joins two lines\n"
    "  E end-of-file-byte       a 0x1A byte, after which nothing is read\n";

// Prints the findings and a summary; returns the exit status (1 with errors, or with
// warnings when strict; 2 when the ghost cannot be loaded).
int lint_main(const std::string &ghost, const LINT_OPTIONS &options);

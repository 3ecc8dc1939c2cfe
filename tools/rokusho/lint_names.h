// lint_names: the names a ghost's dictionaries may use (events, values, commands) and the
// nearest of them to a misspelt one.
#pragma once
#include <string>
#include <vector>

// Events the hosts send, and the engine's own events.
const std::vector<std::string> &known_events();
// The "%" values a condition compares, written as a sentence uses them.
const std::vector<std::string> &known_values();
// The commands' names after "\rk_", with "[" for those that take an argument.
const std::vector<std::string> &known_commands();

// The candidate nearest to word, when it is close enough to be a slip of the keyboard: at
// most `most` letters added, dropped, changed or swapped, and one only in a short name, where
// two would make most names near each other. "" otherwise, or when word is a candidate.
std::string nearest_name(const std::string &word, const std::vector<std::string> &candidates,
                         size_t most = 2);

// records: dictionary entries in memory (AAI, CHAIN, NEWS, RESIMP), key lists and matching.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ARRAYSTR = std::vector<std::u16string>;

// A list of strings shared by every record that holds the same one: a big ghost's hundreds of
// thousands of words of one class keep one key list between them, and its many responses to
// one condition one compiled condition. Never changed once made, so views into its strings
// hold as long as a record holds the list. The count is not atomic: an engine and its records
// live on the one thread that calls it.
class SHARED_LIST {
public:
  SHARED_LIST() = default; // the empty list
  explicit SHARED_LIST(ARRAYSTR strings);
  SHARED_LIST(const SHARED_LIST &other) : shared(other.shared) { retain(); }
  SHARED_LIST(SHARED_LIST &&other) noexcept : shared(other.shared) { other.shared = nullptr; }
  SHARED_LIST &operator=(SHARED_LIST other) noexcept {
    std::swap(shared, other.shared);
    return *this;
  }
  ~SHARED_LIST() { release(); }

  const ARRAYSTR &list() const;
  operator const ARRAYSTR &() const { return list(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const std::u16string &operator[](size_t i) const { return list()[i]; }
  ARRAYSTR::const_iterator begin() const { return list().begin(); }
  ARRAYSTR::const_iterator end() const { return list().end(); }
  // True when both are the very same list (equal lists made apart are not).
  bool same_as(const SHARED_LIST &other) const { return shared == other.shared; }

  friend bool operator==(const SHARED_LIST &a, const SHARED_LIST &b) {
    return a.same_as(b) || a.list() == b.list();
  }
  friend bool operator==(const SHARED_LIST &a, const ARRAYSTR &b) { return a.list() == b; }
  // Word by word, as the vectors' own <=> would (which not every standard library has yet).
  friend std::strong_ordering operator<=>(const SHARED_LIST &a, const SHARED_LIST &b) {
    const ARRAYSTR &x = a.list(), &y = b.list();
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
      if (int c = x[i].compare(y[i])) return c <=> 0;
    return x.size() <=> y.size();
  }

private:
  struct SHARED {
    uint32_t references;
    ARRAYSTR strings;
  };
  void retain() {
    if (shared) ++shared->references;
  }
  void release();
  SHARED *shared = nullptr;
};

struct AAI {
  SHARED_LIST keys; // normal form: sorted, no duplicates
  std::u16string text;
  // Read from the shared list rather than kept beside it: a big ghost holds a million
  // entries, and the count would make each a fifth bigger.
  int32_t key_count() const { return static_cast<int32_t>(keys.size()); }

  AAI() = default;
  AAI(const std::u16string &key_text, std::u16string text);
  AAI(SHARED_LIST keys, std::u16string text);
};
using ARRAYAAI = std::vector<AAI>;

struct CHAIN {
  AAI first;
  AAI second;
  std::u16string cue;

  CHAIN() = default;
  CHAIN(const std::u16string &key1, std::u16string text1, const std::u16string &key2,
        std::u16string text2, std::u16string cue);
  CHAIN(AAI first, AAI second, std::u16string cue);
};
using ARRAYCHAIN = std::vector<CHAIN>;

struct NEWS {
  std::u16string label;
  std::u16string text;

  NEWS() = default;
  NEWS(const std::u16string &label_field, std::u16string text);
};
using ARRAYNEWS = std::vector<NEWS>;

struct RESIMP {
  SHARED_LIST condition; // postfix tokens
  std::u16string text;
  // The last event term, a view into condition: copies and moves of the record keep the
  // shared tokens it points into.
  std::u16string_view event_term;
  int32_t priority = 0;
  int32_t event_term_count = 0;
  int32_t origin = -1; // where the loader found it, kept only while a diagnostic sink is set
  bool mouse_event = false;

  RESIMP() = default;
  RESIMP(const std::u16string &condition_text, std::u16string response_text);
  // From a compiled condition and its priority (compile_condition).
  RESIMP(SHARED_LIST condition, int32_t priority, std::u16string response_text);
};
using ARRAYRESIMP = std::vector<RESIMP>;

int32_t parse_key_list(const std::u16string &key_text, ARRAYSTR &list);
SHARED_LIST make_key_list(const std::u16string &key_text);
bool match_keys(const AAI &aai, const std::u16string &query, bool prefix);
// The same with a query already in normal form (parse_key_list), for callers that match
// one query against many entries.
bool match_key_list(const AAI &aai, const ARRAYSTR &query, bool prefix);
bool text_occurs_in(const AAI &aai, const std::u16string &sentence);

// records: dictionary entries in memory (AAI, CHAIN, NEWS, RESIMP), key lists and matching.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using ARRAYSTR = std::vector<std::u16string>;

// A key list in normal form (sorted, no duplicates), shared by every entry that holds the
// same one: a big ghost's hundreds of thousands of words of one class keep one list between
// them, not one each. Never changed once made. The count is not atomic: an engine and its
// records live on the one thread that calls it.
class KEY_LIST {
public:
  KEY_LIST() = default; // the empty list
  explicit KEY_LIST(ARRAYSTR keys);
  KEY_LIST(const KEY_LIST &other) : shared(other.shared) { retain(); }
  KEY_LIST(KEY_LIST &&other) noexcept : shared(other.shared) { other.shared = nullptr; }
  KEY_LIST &operator=(KEY_LIST other) noexcept {
    std::swap(shared, other.shared);
    return *this;
  }
  ~KEY_LIST() { release(); }

  const ARRAYSTR &list() const;
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const std::u16string &operator[](size_t i) const { return list()[i]; }
  ARRAYSTR::const_iterator begin() const { return list().begin(); }
  ARRAYSTR::const_iterator end() const { return list().end(); }
  // True when both are the very same list (equal lists made apart are not).
  bool same_as(const KEY_LIST &other) const { return shared == other.shared; }

  friend bool operator==(const KEY_LIST &a, const KEY_LIST &b) {
    return a.same_as(b) || a.list() == b.list();
  }
  friend bool operator==(const KEY_LIST &a, const ARRAYSTR &b) { return a.list() == b; }
  friend auto operator<=>(const KEY_LIST &a, const KEY_LIST &b) { return a.list() <=> b.list(); }

private:
  struct SHARED {
    uint32_t references;
    ARRAYSTR keys;
  };
  void retain() {
    if (shared) ++shared->references;
  }
  void release();
  SHARED *shared = nullptr;
};

struct AAI {
  KEY_LIST keys;
  std::u16string text;
  int32_t key_count = 0;

  AAI() = default;
  AAI(const std::u16string &key_text, std::u16string text);
  AAI(KEY_LIST keys, std::u16string text);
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
  ARRAYSTR condition; // postfix tokens
  int32_t priority = 0;
  std::u16string text;
  bool mouse_event = false;
  int32_t event_term_count = 0;
  std::u16string event_term;
  int32_t origin = -1; // where the loader found it, kept only while a diagnostic sink is set

  RESIMP() = default;
  RESIMP(const std::u16string &condition_text, std::u16string response_text);
};
using ARRAYRESIMP = std::vector<RESIMP>;

int32_t parse_key_list(const std::u16string &key_text, ARRAYSTR &list);
KEY_LIST make_key_list(const std::u16string &key_text);
bool match_keys(const AAI &aai, const std::u16string &query, bool prefix);
// The same with a query already in normal form (parse_key_list), for callers that match
// one query against many entries.
bool match_key_list(const AAI &aai, const ARRAYSTR &query, bool prefix);
bool text_occurs_in(const AAI &aai, const std::u16string &sentence);

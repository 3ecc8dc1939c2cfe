// Placeholder bodies until the unit is written.
#include "talk/select.h"

#include "module/roku.h"
int16_t gather_candidates(ROKU &, CANDIDATES &candidates, const std::u16string &, const ARRAYRESIMP &) { candidates.clear(); return 0; }
void select_response(ROKU &, std::u16string &out, std::u16string, const ARRAYRESIMP &, bool, bool) { out.clear(); }
void reply_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) { (void)roku; (void)key; out.clear(); }
void event_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) { (void)roku; (void)key; out.clear(); }
void greeting_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) { (void)roku; (void)key; out.clear(); }
void string_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) { (void)roku; (void)key; out.clear(); }
void teach_lookup(ROKU &roku, std::u16string &out, const std::u16string &key, bool) { (void)roku; (void)key; out.clear(); }

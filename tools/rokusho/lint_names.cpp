/*
 * Supplies the names that checks hold a written word against, and picks the one a misspelt word
 * was probably meant to be. Each list is built on its first call and returned by reference, so
 * callers share one copy. nearest_name weeds candidates out by length and gives the rest to
 * slip_distance, whose table counts the edits between two words. Words are compared byte by byte
 * and with case, so a letter in the other case costs one edit.
 */
#include "lint_names.h"

#include <algorithm>

#include "dictionary/percent.h"
#include "text/charset.h"

const std::vector<std::string> &known_events() {
  static const std::vector<std::string> names = {
      // sent by hosts
      "OnBoot", "OnFirstBoot", "OnClose", "OnCloseAll", "OnGhostChanged", "OnGhostChanging",
      "OnShellChanged", "OnShellChanging", "OnDressupChanged", "OnSecondChange", "OnMinuteChange",
      "OnHourTimeSignal", "OnMouseClick", "OnMouseDoubleClick", "OnMouseMove", "OnMouseWheel",
      "OnMouseEnter", "OnMouseLeave", "OnMouseEnterAll", "OnMouseLeaveAll", "OnMouseDragStart",
      "OnMouseDragEnd", "OnMouseUp", "OnMouseDown", "OnMouseHover", "OnSurfaceChange",
      "OnSurfaceRestore", "OnChoiceSelect", "OnChoiceTimeout", "OnChoiceEnter", "OnAnchorSelect",
      "OnKeyPress", "OnCommunicate", "OnTeachStart", "OnTeachInputCancel", "OnUserInput",
      "OnInputCancel", "OnUpdateBegin", "OnUpdateReady", "OnUpdateComplete", "OnUpdateFailure",
      "OnWindowStateRestore", "OnWindowStateMinimize", "OnInstallBegin", "OnInstallComplete",
      "OnInstallFailure", "OnDisplayChange", "OnBatteryLow", "OnBatteryCritical",
      "OnScreenSaverStart", "OnScreenSaverEnd", "OnSysResume", "OnSysSuspend", "OnVanishSelecting",
      "OnVanishSelected", "OnVanishCancel", "OnVanishButtonHold", "OnVanished",
      "OnOtherGhostBooted", "OnOtherGhostChanged", "OnOtherGhostClosed", "OnInitialize",
      "OnDestroy", "OnNotifySelfInfo", "OnNotifyOSInfo", "OnLanguageChange",
      "OnRecommendsiteChoice", "OnBIFFBegin", "OnBIFFComplete", "OnBIFFFailure", "OnBalloonClose",
      "OnBalloonBreak", "OnBalloonTimeout", "OnFileDrop", "OnFileDropping", "OnFileDropped",
      "OnDirectoryDrop", "OnURLDrop", "OnSNTPBegin", "OnSNTPCompare", "OnWallpaperChange",
      "OnHeadlinesenseBegin", "OnHeadlinesenseComplete", "OnHeadlinesenseFailure", "OnNarCreating",
      "OnNarCreated", "OnTranslate",
      // the engine's own
      "OnRKRandomTalk", "OnRKPastTimeChange", "OnRKMikireHappen", "OnRKMikireSolve",
      "OnRKKasanariHappen", "OnRKKasanariSolve", "OnRKJumpEntry", "OnRKAreCome", "OnRKAreGone",
      "OnRKKinokoCome", "OnRKKinokoGone", "OnRKNekodorifCome", "OnRKNekodorifGone"};
  return names;
}

const std::vector<std::string> &known_values() {
  // The lambda runs once, turning the UTF-16 names into the UTF-8 that nearest_name compares.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const PERCENT_VALUE &v : percent_values()) {
      std::string name;
      utf8_encode(name, v.name);
      out.push_back(name);
    }
    return out;
  }();
  return names;
}

const std::vector<std::string> &known_commands() {
  // No name here begins another, so check_command can stop at the first one that starts its text;
  // a new name must keep to that.
  static const std::vector<std::string> names = {"ce", "st[", "cr", "tc[", "rf[",
                                                 "hl", "jp[", "tn", "nw",  "nr"};
  return names;
}

namespace {

// Optimal string alignment distance: a swap of two neighbours counts as one slip.
size_t slip_distance(const std::string &a, const std::string &b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b, hence the extra
  // row and column for the empty beginnings.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // "OnColse" against "OnClose" costs 1 here, where two changes would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

} // namespace

std::string nearest_name(const std::string &word, const std::vector<std::string> &candidates,
                         size_t most) {
  // A word spelt right gets no suggestion, not even itself.
  if (std::find(candidates.begin(), candidates.end(), word) != candidates.end()) return {};
  const size_t short_name = 8;
  if (word.size() < short_name) most = std::min<size_t>(most, 1);
  std::string best;
  // One above the limit, so that a candidate at exactly `most` still passes the "<" below.
  size_t best_distance = most + 1;
  for (const std::string &candidate : candidates) {
    // Length alone rules most candidates out before the table is built.
    const size_t gap = candidate.size() > word.size() ? candidate.size() - word.size()
                                                      : word.size() - candidate.size();
    // Each letter added or dropped changes the length by one, so the distance is never less than
    // the gap.
    if (gap > most) continue;
    const size_t distance = slip_distance(word, candidate);
    // On a tie the earlier candidate stays: "cx" is one change from both "ce" and "cr", and gets
    // "ce".
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

/*
 * Holds a fixed table of names a dictionary can use, each with a chapter file and a meaning in
 * English and Japanese, and finds the row for a name as it is written. lsp_word does the search;
 * the row it returns supplies what lsp_text and lsp_chapter_line turn into text of one language.
 * The table is constant and nothing else is kept between calls, so a row stays valid until the
 * program ends. The order of the rows does not matter to the search, since the longest match wins.
 */
#include "lsp_words.h"

#include <cstring>

namespace {

// The chapter shared by the larger part of the "%" rows; the other rows write their file name out.
const char *EXPANSION = "06-expansion.md";

// clang-format off
const LSP_WORD WORDS[] = {
    // time
    {"%year", EXPANSION, {"the year, four digits", "年（4桁）"}},
    {"%month", EXPANSION, {"the month, 1 to 12", "月（1〜12）"}},
    {"%day", EXPANSION, {"the day of the month, 1 to 31", "日（1〜31）"}},
    {"%hour", EXPANSION, {"the hour, 0 to 23", "時（0〜23）"}},
    {"%minute", EXPANSION, {"the minute, 0 to 59", "分（0〜59）"}},
    {"%second", EXPANSION, {"the second, 0 to 59", "秒（0〜59）"}},
    {"%week", EXPANSION, {"the day of the week: sun, mon, ... sat", "曜日：sun、mon、… sat"}},
    // the user, the word, the sender, other ghosts, jumps
    {"%username", EXPANSION, {"the user's name; left for the host while none is known",
                              "ユーザーの名前。わからないあいだはベースウェアのために残ります"}},
    {"%keroname", EXPANSION, {"left for the host: the partner's name", "ベースウェアのために残ります：相方の名前"}},
    {"%selfname", EXPANSION, {"left for the host: the main character's name", "ベースウェアのために残ります：本体の名前"}},
    {"%word", EXPANSION, {"the word of a TEACH request", "TEACH リクエストの言葉"}},
    {"%sender", EXPANSION, {"who sent the request (its Sender:)", "リクエストの送り手（Sender:）"}},
    {"%surf0", EXPANSION, {"the main character's surface last reported", "最後に知らされた本体のサーフェス"}},
    {"%surf1", EXPANSION, {"the partner's surface last reported", "最後に知らされた相方のサーフェス"}},
    {"%ghostname", EXPANSION, {"the other ghost this request is about", "このリクエストが話題にしているほかのゴースト"}},
    {"%ghost_surf0", EXPANSION, {"the other ghost's main surface", "ほかのゴーストの本体のサーフェス"}},
    {"%ghost_surf1", EXPANSION, {"the other ghost's partner surface", "ほかのゴーストの相方のサーフェス"}},
    {"%jpentry", EXPANSION, {"the target of the last \\rk_jp[...]", "最後の \\rk_jp[...] の行き先"}},
    {"%ver", EXPANSION, {"the engine's name and version", "エンジンの名前と版"}},
    {"%move", "04-conditions.md", {"conditions only: the strokes of the mouse so far", "条件だけ：これまでのマウスのなで回数"}},
    {"%mikire", "04-conditions.md", {"conditions only: 1 while the ghost is partly off the screen", "条件だけ：ゴーストが画面からはみ出しているあいだ 1"}},
    {"%kasanari", "04-conditions.md", {"conditions only: 1 while the characters overlap", "条件だけ：ふたりが重なっているあいだ 1"}},
    {"%age", "04-conditions.md", {"conditions only: the minutes the ghost has run", "条件だけ：ゴーストが動いた分数"}},
    {"%rk_st", "04-conditions.md", {"conditions only: the talk frequency", "条件だけ：おしゃべりの頻度"}},
    {"%screenwidth", EXPANSION, {"nothing fills it: left for the host", "何も入りません：ベースウェアのために残ります"}},
    {"%screenheight", EXPANSION, {"nothing fills it: left for the host", "何も入りません：ベースウェアのために残ります"}},
    {"%exh", EXPANSION, {"nothing fills it: left for the host", "何も入りません：ベースウェアのために残ります"}},
    {"%platform", EXPANSION, {"the host program's file name", "ベースウェアの実行ファイルの名前"}},
    {"%plathome", EXPANSION, {"the host program's file name", "ベースウェアの実行ファイルの名前"}},
    {"%win", EXPANSION, {"a fact of Windows: version, build, family, memory", "Windows のこと：版、ビルド、系統、メモリ"}},
    {"%cpu", EXPANSION, {"a fact of the processor: name, count, vendor, features", "プロセッサのこと：名前、数、メーカー、機能"}},
    {"%get[", EXPANSION, {"the value of a variable \\set[ stored", "\\set[ でしまった変数の値"}},
    {"%rand", EXPANSION, {"a random number: %rand1 ... %rand9 digits, %rand[N] 1 to N", "乱数：%rand1〜%rand9 はその桁数、%rand[N] は 1〜N"}},
    {"%ref", EXPANSION, {"a reference of the request, %ref0 to %ref7", "リクエストのリファレンス（%ref0〜%ref7）"}},
    {"%[", "07-chains.md", {"a slot: a text of the entries that have every key named", "スロット：書いたキーをすべて持つエントリの文"}},
    {"%m", "03-entries.md", {"a word class: one word of the entries under \\m and that letter", "単語クラス：\\m とその文字のキーのエントリの言葉"}},
    // commands
    {"\\rk_ce", "08-commands.md", {"ends a conversation with another ghost", "ほかのゴーストとの会話を終えます"}},
    {"\\rk_st[", "08-commands.md", {"sets the talk frequency and saves it", "おしゃべりの頻度を設定して保存します"}},
    {"\\rk_cr", "08-commands.md", {"sets the stroke counter %move back to 0", "なで回数 %move を 0 に戻します"}},
    {"\\rk_tc[", "08-commands.md", {"teaches the word of the TEACH request under a class", "TEACH の言葉をクラスの下に覚えさせます"}},
    {"\\rk_rf[", "08-commands.md", {"sets the references of a message to another ghost", "ほかのゴーストへのメッセージのリファレンスを決めます"}},
    {"\\rk_hl", "08-commands.md", {"addresses the reply to the other ghost of this request", "返事をこのリクエストのほかのゴーストに宛てます"}},
    {"\\rk_jp[", "08-commands.md", {"jumps: a sentence of OnRKJumpEntry with %jpentry = X", "ジャンプ：%jpentry = X の OnRKJumpEntry の文"}},
    {"\\rk_tn", "08-commands.md", {"starts teaching the user's name", "ユーザーの名前を教わり始めます"}},
    {"\\rk_nw", "08-commands.md", {"the next news item", "次のニュース"}},
    {"\\rk_nr", "08-commands.md", {"news from the start again", "ニュースを最初からにします"}},
    {"\\set[", "08-commands.md", {"assigns a variable: \\set[NAME=VALUE]", "変数に入れます：\\set[名前=値]"}},
    // entry kinds
    {"\\ev", "03-entries.md", {"a response to an event: \\ev,CONDITION,TEXT", "イベントへの応答：\\ev,条件,文"}},
    {"\\re", "03-entries.md", {"a response to the user's input: \\re,CONDITION,TEXT", "ユーザーの入力への応答：\\re,条件,文"}},
    {"\\hl", "03-entries.md", {"a response to another ghost: \\hl,CONDITION,TEXT", "ほかのゴーストへの応答：\\hl,条件,文"}},
    {"\\id", "03-entries.md", {"an answer to a GET String ID: \\id,CONDITION,TEXT", "GET String の ID への答え：\\id,条件,文"}},
    {"\\tc", "03-entries.md", {"a response to teaching: \\tc,CONDITION,TEXT", "教わったことへの応答：\\tc,条件,文"}},
    {"\\ch", "03-entries.md", {"a chain: \\ch,KEY,TEXT,KEY,TEXT[,CUE]", "連鎖：\\ch,キー,文,キー,文[,合図]"}},
    {"\\nw", "03-entries.md", {"a news item: \\nw,[LABEL],TEXT", "ニュース：\\nw,[見出し],文"}},
    {"\\ft", "03-entries.md", {"an ignored entry", "無視されるエントリ"}},
    {"\\e", "03-entries.md", {"random talk: the ghost says it on its own", "ランダムトーク：ゴーストが自分から話します"}},
    // events with their references
    {"OnBoot", "10-events.md", {"the ghost starts", "ゴーストが起動しました"}},
    {"OnClose", "10-events.md", {"the ghost is closed", "ゴーストが閉じられます"}},
    {"OnMouseDoubleClick", "10-events.md", {"a double click: Reference3 the character (0, 1), 4 the collision name", "ダブルクリック：Reference3 はキャラクター（0、1）、4 は当たり判定の名前"}},
    {"OnMouseClick", "10-events.md", {"a click: Reference3 the character, 4 the collision name", "クリック：Reference3 はキャラクター、4 は当たり判定の名前"}},
    {"OnMouseMove", "10-events.md", {"the mouse moves over a character: Reference3 the character, 4 the collision name", "マウスがキャラクターの上を動きます：Reference3 はキャラクター、4 は当たり判定の名前"}},
    {"OnSecondChange", "10-events.md", {"every second, the engine's clock: Reference0 the uptime, 1 and 2 the host's off-screen and overlap flags", "毎秒。エンジンの時計です：Reference0 は起動時間、1 と 2 はベースウェアのはみ出しと重なりのフラグ"}},
    {"OnMinuteChange", "10-events.md", {"every minute", "毎分"}},
    {"OnSurfaceChange", "10-events.md", {"the surfaces changed: Reference0 the main one, 1 the partner's", "サーフェスが変わりました：Reference0 は本体、1 は相方"}},
    {"OnCommunicate", "10-events.md", {"words from the user or another ghost", "ユーザーかほかのゴーストからのことば"}},
    {"OnRKJumpEntry", "08-commands.md", {"the sentences \\rk_jp[X] jumps to, tested with %jpentry = X", "\\rk_jp[X] のジャンプ先の文。%jpentry = X で選びます"}},
    {"OnRKRandomTalk", "10-events.md", {"random talk from responses, mixed with the \\e entries", "応答によるランダムトーク。\\e のエントリとまぜて使われます"}},
};
// clang-format on

} // namespace

// Goes through the whole table and keeps the longest row that fits. "%month" fits both "%month" (6
// characters) and "%m" (2) and gets the first, while "%ms" fits "%m" alone. "\evx" gets nullptr,
// because an entry kind must match whole. The pointer leads into the static table, so the caller
// does not free it.
const LSP_WORD *lsp_word(const std::string &name) {
  const LSP_WORD *best = nullptr;
  for (const LSP_WORD &w : WORDS) {
    const size_t n = std::strlen(w.name);
    // compare takes no more of name than there is, so a name shorter than the row, the empty one
    // included, differs and is skipped. Case counts: "onboot" does not find "OnBoot".
    if (name.compare(0, n, w.name) != 0) continue;
    // The row's characters are known to agree by now, so equal lengths mean equal names.
    const bool whole = name.size() == n;
    // A row that ends in "[" or begins with "%" also stands for longer names: "%rand[6]" finds
    // "%rand", "\rk_jp[x]" finds "\rk_jp[" and "%cpummx+" finds "%cpu". The last character is read
    // at n - 1, so a row added to the table needs a name that is not empty.
    const bool prefix_row = w.name[n - 1] == '[' || (w.name[0] == '%' && !whole);
    // Length decides only among rows that fit. For "\ev" the row "\e" is out before that, being
    // neither the whole name nor a prefix row.
    if ((whole || prefix_row) && (!best || n > std::strlen(best->name))) best = &w;
  }
  // Still nullptr when no row fits; a caller has to test for that before it passes the row on, as
  // lsp_chapter_line takes a reference.
  return best;
}

// Japanese is the one language tested for; any other value gets the English text.
std::string lsp_text(const LINT_TEXT &text, TOOL_LANG lang) {
  return lang == TOOL_LANG::ja ? text.ja : text.en;
}

// The wording around the chapter comes from the message table in the language asked for; the file
// name itself is the same in both.
std::string lsp_chapter_line(const LSP_WORD &word, TOOL_LANG lang) {
  return msg(lang, TOOL_MSG::lsp_manual, {word.chapter});
}

/*
 * Holds the wording, severity and grouping of the lint codes and turns a finding into English or
 * Japanese text. A finding carries a code, a variant and args: the first two choose a row of ROWS,
 * and text_filled puts the args into the numbered places of its text. The row without a variant is
 * the code's main row, which gives severity, span and help, while a variant's row gives another
 * message and at times another hint. GROUP_TITLES sets the order of the code list and the help.
 * The tables are constant, so no call depends on an earlier one.
 */
#include "lint_table.h"

#include <cstring>

namespace {

using G = LINT_GROUP;
// Short names for the rows below; lint_help also compares with them. A row that names no severity
// takes the default of LINT_ROW. When adding a row, name its members in the order LINT_ROW
// declares them, as C++20 asks of designated initializers. A code needs one row without a variant,
// since severity, span and the help line are read from that row alone; the same members set on a
// variant's row would have no effect. The numbers in braces follow the order of the args passed to
// add_finding, so text and call must change together.
constexpr LINT_SEVERITY E = LINT_SEVERITY::error, N = LINT_SEVERITY::note;

// clang-format off
const LINT_ROW ROWS[] = {
    // What the loader skips.
    {.code = "entry-empty", .severity = E, .group = G::loader, .chapter = "03-entries.md",
     .what = {"an entry with nothing after its tag or key",
              "タグかキーのあとに何もないエントリ"},
     .message = {"entry skipped: nothing follows its tag or key",
                 "エントリを読み飛ばしました：タグかキーのあとに何もありません"},
     .hint = {"write the entry's text after a comma", "エントリの文をカンマのあとに書いてください"}},
    {.code = "response-incomplete", .severity = E, .group = G::loader, .chapter = "03-entries.md",
     .what = {"a response entry without its condition or text", "条件か文のない応答のエントリ"},
     .message = {"response entry skipped: it needs a condition and a text",
                 "応答のエントリを読み飛ばしました：条件と文が要ります"},
     .hint = {"write the condition and the text: \\ev,CONDITION,TEXT",
              "条件と文を書いてください：\\ev,条件,文"}},
    {.code = "news-incomplete", .severity = E, .group = G::loader, .chapter = "03-entries.md",
     .what = {"a news entry without its label or text", "ラベルか文のないニュースのエントリ"},
     .message = {"news entry skipped: it needs a label and a text",
                 "ニュースのエントリを読み飛ばしました：ラベルと文が要ります"},
     .hint = {"write the label and the text: \\nw,[LABEL],TEXT",
              "ラベルと文を書いてください：\\nw,[ラベル],文"}},
    {.code = "chain-incomplete", .severity = E, .group = G::loader, .chapter = "07-chains.md",
     .what = {"a chain entry with too few or empty fields",
              "フィールドが足りないか空の連鎖のエントリ"},
     .message = {"chain entry skipped: it needs a key and a text, then a cue or a second key and text",
                 "連鎖のエントリを読み飛ばしました：キーと文、そのあとに合図か二つめのキーと文が要ります"},
     .hint = {"write \\ch,KEY,TEXT,KEY,TEXT[,CUE] or \\ch,KEY,TEXT,CUE, no field empty",
              "\\ch,キー,文,キー,文[,合図] か \\ch,キー,文,合図 と、どのフィールドも空にせずに書いてください"}},
    {.code = "chain-incomplete", .variant = "empty",
     .message = {"chain entry skipped: one of its fields is empty",
                 "連鎖のエントリを読み飛ばしました：空のフィールドがあります"}},
    {.code = "chain-incomplete", .variant = "key-or-text",
     .message = {"chain entry skipped: its key or its text is empty",
                 "連鎖のエントリを読み飛ばしました：キーか文が空です"}},
    {.code = "line-ignored", .group = G::loader, .chapter = "02-files.md",
     .what = {"a line that is no entry, continuation or comment",
              "エントリでも続きの行でもコメントでもない行"},
     .message = {"line ignored: it is neither an entry, a continuation nor a comment",
                 "行を無視しました：エントリでも続きの行でもコメントでもありません"},
     .hint = {"begin it with \"//\" to make it a comment",
              "コメントにするなら \"//\" で始めてください"}},
    {.code = "line-ends-entry", .group = G::loader, .chapter = "02-files.md",
     .what = {"such a line after an entry (an ideographic-space indent)",
              "エントリの直後のそのような行（全角スペースの字下げ）"},
     .message = {"line ends the entry and is ignored: a continuation must begin with a space or a tab",
                 "行がエントリを終わらせ、無視されました：続きの行は半角スペースかタブで始めます"},
     .hint = {"indent a continuation with a space or a tab (not an ideographic space)",
              "続きの行は半角スペースかタブで字下げしてください（全角スペースではなく）"}},
    {.code = "continuation-alone", .group = G::loader, .chapter = "02-files.md",
     .what = {"an indented line with no entry above it", "上にエントリのない、字下げした行"},
     .message = {"continuation line without an entry starts one",
                 "エントリのない続きの行が、新しいエントリになりました"},
     .hint = {"put the entry line above it, or remove the indent",
              "上にエントリの行を置くか、字下げをやめてください"}},
    {.code = "comment-open", .group = G::loader, .chapter = "02-files.md",
     .what = {"a \"/*\" never closed", "閉じられていない \"/*\""},
     .message = {"block comment is not closed before the end of the file",
                 "ブロックコメントがファイルの終わりまで閉じられていません"},
     .hint = {"end the comment with a line beginning \"*/\"",
              "\"*/\" で始まる行でコメントを閉じてください"}},
    {.code = "ice-line", .severity = E, .group = G::loader, .chapter = "11-ice.md",
     .what = {"an ICE list line without a pattern or a replacement",
              "パターンか置き換えのない ICE リストの行"},
     .message = {"list line skipped: it has no replacement",
                 "リストの行を読み飛ばしました：置き換えがありません"},
     .hint = {"write PATTERN,REPLACEMENT", "パターン,置き換え と書いてください"}},
    {.code = "ice-line", .variant = "empty-pattern",
     .message = {"list line skipped: its pattern is empty",
                 "リストの行を読み飛ばしました：パターンが空です"}},

    // The engine's condition check: its messages are those of the log.
    {.code = "condition-right-side", .severity = E, .group = G::condition_check,
     .chapter = "04-conditions.md",
     .what = {"a comparison without its right side", "右側のない比較"},
     .message = {"'{1} {2}' There is no right side.", "'{1} {2}' には右側がありません。"},
     .hint = {"write a value after the comparison", "比較のあとに値を書いてください"}},
    {.code = "condition-variable-right", .group = G::condition_check,
     .chapter = "04-conditions.md",
     .what = {"a variable on the right of a comparison", "比較の右側にある変数"},
     .message = {"{1} {2} '{3}' Variable cannot be put on right side.",
                 "{1} {2} '{3}' 変数は右側に置けません。"},
     .hint = {"compare with a fixed value: only the left side is expanded",
              "決まった値と比べてください：展開されるのは左側だけです"}},
    {.code = "condition-no-variable", .group = G::condition_check, .chapter = "04-conditions.md",
     .what = {"a comparison with no variable on the left", "左側に変数のない比較"},
     .message = {"'{1}' {2} {3} No variable on left side.", "'{1}' {2} {3} 左側に変数がありません。"},
     .hint = {"put a value such as %hour or %get[NAME] on the left",
              "左側に %hour や %get[名前] のような値を置いてください"}},
    {.code = "condition-ref", .severity = E, .group = G::condition_check,
     .chapter = "04-conditions.md",
     .what = {"%ref without its digit", "数字のない %ref"},
     .message = {"'{1} {2} {3}' is invalid format.", "'{1} {2} {3}' は正しい形ではありません。"},
     .hint = {"name the reference: %ref0 to %ref7", "Reference を %ref0 から %ref7 で示してください"}},
    {.code = "condition-not-numeric", .severity = E, .group = G::condition_check,
     .chapter = "04-conditions.md",
     .what = {"a number compared with what is not digits", "数字でないものと比べた数の値"},
     .message = {"{1} {2} '{3}' is not numeric.", "{1} {2} '{3}' は数ではありません。"},
     .hint = {"compare this value with digits only", "この値は数字だけと比べてください"}},

    // Entries.
    {.code = "text-cut-by-comma", .severity = E, .group = G::entries, .chapter = "02-files.md",
     .what = {"a response or news text that a comma cuts short",
              "カンマで途中で切れる応答やニュースの文"},
     .message = {"a comma ends the text: '{1}' after it is ignored",
                 "カンマで文が終わります：そのあとの '{1}' は無視されます"},
     .hint = {"write \\, for a comma in the text", "文の中のカンマは \\, と書いてください"}, .span = 1},
    {.code = "site-https", .group = G::entries, .chapter = "03-entries.md",
     .what = {"an https address in a site list, not split from its name",
              "サイトの名前と分けられない、サイトリストの https のアドレス"},
     .message = {"the site's address is found by \"http:\": an \"https:\" address is not split "
                 "from the site's name",
                 "サイトのアドレスは \"http:\" で探します：\"https:\" のアドレスはサイトの名前と"
                 "分けられません"},
     .hint = {"write the address with http:", "アドレスは http: で書いてください"}},
    {.code = "random-talk-key", .group = G::entries, .chapter = "03-entries.md",
     .what = {"random talk never said (\\eat) or never made (\\E)",
              "話されないランダムトーク（\\eat）や、ランダムトークにならないキー（\\E）"},
     .message = {"'{1}' is put with the random talk but never said: random talk is drawn by "
                 "the key \\e",
                 "'{1}' はランダムトークに入れられますが、話されません：ランダムトークはキー "
                 "\\e で引かれます"},
     .hint = {"write \\e, or a key of your own that does not begin with \\e",
              "\\e と書くか、\\e で始まらない自分のキーにしてください"}, .span = 1},
    {.code = "random-talk-key", .variant = "not-random",
     .message = {"'{1}' is no random talk: only \\e or %e in small letters makes it",
                 "'{1}' はランダムトークになりません：なるのは小文字の \\e か %e だけです"},
     .hint = {"write \\e", "\\e と書いてください"}},

    {.code = "reserved-prefix", .group = G::entries, .chapter = "03-entries.md",
     .what = {"a key beginning with a tag (\\event, \\idol, \\ftp), which changes its kind",
              "タグで始まるキー（\\event、\\idol、\\ftp）。エントリの種類が変わります"},
     .message = {"the key '{1}' begins with '{2}', a response tag: the entry is read as a "
                 "response, its first text as the condition",
                 "キー '{1}' は応答のタグ '{2}' で始まっています：エントリは応答として読まれ、"
                 "最初の文が条件になります"},
     .hint = {"choose a key that does not begin with \\ch, \\ft, \\nw, \\re, \\hl, \\ev, \\id or "
              "\\tc",
              "\\ch、\\ft、\\nw、\\re、\\hl、\\ev、\\id、\\tc で始まらないキーにしてください"}, .span = 1},
    {.code = "reserved-prefix", .variant = "ignored",
     .message = {"the key '{1}' begins with '{2}', the tag of ignored entries: the entry is "
                 "dropped",
                 "キー '{1}' は無視されるエントリのタグ '{2}' で始まっています：エントリは"
                 "捨てられます"}},
    {.code = "reserved-prefix", .variant = "chain",
     .message = {"the key '{1}' begins with '{2}', the chain tag: the entry is read as a chain",
                 "キー '{1}' は連鎖のタグ '{2}' で始まっています：エントリは連鎖として読まれます"}},
    {.code = "reserved-prefix", .variant = "news",
     .message = {"the key '{1}' begins with '{2}', the news tag: the entry is read as a news item",
                 "キー '{1}' はニュースのタグ '{2}' で始まっています：エントリはニュースとして"
                 "読まれます"}},
    {.code = "chain-cue", .group = G::entries, .chapter = "07-chains.md",
     .what = {"a chain whose second text is missing, read as a chain with a cue",
              "二つめの文がなく、合図つきの連鎖として読まれる連鎖"},
     .message = {"'{1}' is read as the chain's cue, not as its second key: the second text is "
                 "missing",
                 "'{1}' は二つめのキーではなく、連鎖の合図として読まれます：二つめの文が"
                 "ありません"},
     .hint = {"write the second text after it: \\ch,KEY,TEXT,{1},TEXT",
              "そのあとに二つめの文を書いてください：\\ch,キー,文,{1},文"}, .span = 1},

    // Conditions.
    {.code = "condition-shape", .severity = E, .group = G::conditions,
     .chapter = "04-conditions.md",
     .what = {"an '&' or '|' without two sides, a '(' without its ')'",
              "両側のそろわない '&' や '|'、')' のない '('"},
     .message = {"in '{1}', '{2}' has nothing on its right: the condition never holds",
                 "'{1}' の '{2}' の右に何もありません：この条件は決して成り立ちません"},
     .hint = {"every '&' and '|' stands between two words or comparisons, every '(' has its ')'",
              "'&' と '|' はどれも二つの言葉か比較の間に置き、'(' にはどれも ')' をつけてください"}, .span = 1},
    {.code = "condition-shape", .variant = "left",
     .message = {"in '{1}', '{2}' has nothing on its left: it is read as part of a word",
                 "'{1}' の '{2}' の左に何もありません：言葉の一部として読まれます"}},
    {.code = "condition-shape", .variant = "close",
     .message = {"in '{1}', ')' has no '(' before it", "'{1}' の ')' の前に '(' がありません"}},
    {.code = "condition-shape", .variant = "open",
     .message = {"in '{1}', '(' is not closed: what follows it is not grouped as meant",
                 "'{1}' の '(' が閉じられていません：そのあとは思ったとおりにまとまりません"}},
    {.code = "comparison-empty", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"a comparison with nothing on its right", "右側が空の比較"},
     .message = {"'{1}' compares with nothing, which counts as 0",
                 "'{1}' は何もないものと比べます。それは 0 と数えられます"},
     .hint = {"write the number to compare with, or \"\" for the empty text",
              "比べる数を書くか、空の文字列なら \"\" と書いてください"}, .span = 1},
    {.code = "unknown-value", .group = G::conditions, .chapter = "06-expansion.md",
     .what = {"a %value the engine does not know, compared as text",
              "エンジンの知らない % の値。文字列として比べられます"},
     .message = {"'{1}' is no value the engine knows: in '{2}' that text itself is compared",
                 "'{1}' はエンジンの知っている値ではありません：'{2}' ではその文字列そのものが"
                 "比べられます"},
     .hint = {"did you mean \"{3}\"?", "\"{3}\" のことですか？"}, .span = 1},
    {.code = "unknown-value", .variant = "no-near",
     .message = {"'{1}' is no value the engine knows: in '{2}' that text itself is compared",
                 "'{1}' はエンジンの知っている値ではありません：'{2}' ではその文字列そのものが"
                 "比べられます"},
     .hint = {"a variable is read with %get[NAME]", "変数は %get[名前] で読みます"}},
    {.code = "unknown-event", .group = G::conditions, .chapter = "10-events.md",
     .what = {"an event no host sends, close to one that is sent",
              "どのベースウェアも送らない、送られるイベントに近い名前"},
     .message = {"no host sends the event '{1}': the entry never answers",
                 "イベント '{1}' を送るベースウェアはありません：このエントリは決して答えません"},
     .hint = {"did you mean \"{2}\"?", "\"{2}\" のことですか？"}, .span = 1},
    {.code = "operators-mixed", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"an '&' after a '|' without parentheses, grouped from the left",
              "かっこなしで '|' のあとにある '&'。左からまとめられます"},
     .message = {"in '{1}', '&' and '|' have the same precedence and group from the left: the "
                 "'|' before an '&' is taken first",
                 "'{1}' では '&' と '|' の強さは同じで、左からまとめられます：'&' の前の '|' が"
                 "先に取られます"},
     .hint = {"write parentheses for what you mean: (a | b) & c, or a | (b & c)",
              "意味するとおりにかっこを書いてください：(a | b) & c か a | (b & c)"}, .span = 1},
    {.code = "signed-comparison", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"%refN or %get[] ordered against a signed number, as texts",
              "符号つきの数と大小を比べる %refN や %get[]。文字列として比べられます"},
     .message = {"in '{1}' the sign makes '{2}' no number: the two sides are compared as texts",
                 "'{1}' では符号のために '{2}' が数になりません：両側は文字列として比べられます"},
     .hint = {"both sides compare as numbers only when both are digits: shift the values to 0 "
              "and above",
              "両側が数として比べられるのは、どちらも数字だけのときです：値を 0 以上にずらして"
              "ください"}, .span = 1},
    {.code = "digit-word", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"an event's word of digits only, which no key holds",
              "どのキーにも入らない、イベントの条件の数字だけの言葉"},
     .message = {"the word '{1}' tests no reference: references made of digits are not in the key",
                 "言葉 '{1}' は Reference を調べません：数字だけの Reference はキーに入りません"},
     .hint = {"compare the reference instead, e.g. %ref0={1}",
              "かわりに Reference と比べてください。たとえば %ref0={1}"}, .span = 1},

    {.code = "operator-mistake", .severity = E, .group = G::conditions,
     .chapter = "04-conditions.md",
     .what = {"!=, ==, =>, =< or ! of another language, which compare otherwise",
              "ほかの言語の !=、==、=>、=<、!。違う比較になります"},
     .message = {"'{1}' is no operator: in '{3}' the comparison finds another in it",
                 "'{1}' は演算子ではありません：'{3}' の比較は、その中に別の演算子を見つけます"},
     .hint = {"write {2}", "{2} と書いてください"}, .span = 3},
    {.code = "operator-mistake", .variant = "not",
     .message = {"'!' is no operator: '{3}' is a word that holds '!', which no key holds",
                 "'!' は演算子ではありません：'{3}' は '!' を含む言葉で、どのキーにもありません"},
     .hint = {"there is no 'not': compare with <> (%ref0 <> Head), or let an entry for the other "
              "case come first",
              "「でない」はありません：<> で比べる（%ref0 <> Head）か、反対の場合のエントリを"
              "先に置いてください"}},
    {.code = "event-case", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"a mouse event written in other case, which no mouse event reaches",
              "大文字小文字を変えて書いた、マウスのイベントが届かないイベント名"},
     .message = {"'{1}' is written unlike '{2}': a mouse event reaches only the entries whose "
                 "condition holds \"OnMouse\" as written, so this one never answers",
                 "'{1}' は '{2}' と書き方が違います：マウスのイベントが届くのは、条件にそのままの "
                 "\"OnMouse\" を含むエントリだけなので、このエントリは決して答えません"},
     .hint = {"write {2}", "{2} と書いてください"}, .span = 1},
    {.code = "nohit-alone", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"\\ev,nohit alone, which answers every event", "すべてのイベントに答える、nohit だけの \\ev"},
     .message = {"\\ev,nohit alone answers every event that no other entry answers, OnClose and "
                 "the engine's own events included",
                 "nohit だけの \\ev は、ほかのエントリが答えないすべてのイベントに答えます。"
                 "OnClose やエンジン自身のイベントも含みます"},
     .hint = {"name the event it is for: \\ev,OnMyEvent & nohit,TEXT",
              "どのイベントのためかを書いてください：\\ev,OnMyEvent & nohit,文"}},
    {.code = "value-never-filled", .group = G::conditions, .chapter = "06-expansion.md",
     .what = {"a % value nothing fills, compared as its own text",
              "何も入らない % の値。その文字列そのものが比べられます"},
     .message = {"nothing fills '{1}': it is left for the host, so in '{2}' its own text is "
                 "compared",
                 "'{1}' には何も入りません：ベースウェアのために残されるので、'{2}' ではその"
                 "文字列そのものが比べられます"},
     .hint = {"compare a value the engine fills, such as %surf0, %hour or %get[NAME]",
              "エンジンが値を入れるもの（%surf0、%hour、%get[名前] など）と比べてください"}, .span = 1},
    {.code = "ime-character", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"a full-width character an IME typed where the ASCII one is read",
              "ASCII の文字が読まれるところに IME で打った全角の文字"},
     .message = {"'{1}' is full-width: the condition reads '{2}' only, so in '{3}' it is part of "
                 "a word",
                 "'{1}' は全角です：条件が読むのは '{2}' だけなので、'{3}' ではそれが言葉の一部に"
                 "なります"},
     .hint = {"write '{2}' (with the IME off)", "'{2}' と書いてください（IME をオフにして）"}, .span = 1},
    {.code = "ime-character", .variant = "digit",
     .message = {"'{1}' is full-width digits: a comparison reads ASCII digits only, so in '{3}' "
                 "texts are compared",
                 "'{1}' は全角の数字です：比較が読むのは ASCII の数字だけなので、'{3}' では文字列"
                 "として比べられます"},
     .hint = {"write {2}", "{2} と書いてください"}},
    {.code = "ime-character", .variant = "percent",
     .message = {"'{1}' begins with a full-width '％': only '%' begins a value, so it stays as "
                 "written",
                 "'{1}' は全角の '％' で始まっています：値を始めるのは '%' だけなので、書いたまま"
                 "残ります"},
     .hint = {"write {2}", "{2} と書いてください"}},
    {.code = "ime-character", .variant = "comma",
     .message = {"'{1}' holds a full-width comma '，': fields are split at ',' only, so it is one "
                 "key",
                 "'{1}' に全角のカンマ '，' があります：フィールドは ',' でしか分かれないので、"
                 "ひとつのキーになります"},
     .hint = {"write ','", "',' と書いてください"}},
    {.code = "ime-character", .variant = "backslash-line",
     .message = {"the line begins with '{1}', not with a backslash: it is no entry and is dropped",
                 "行が半角のバックスラッシュでなく '{1}' で始まっています：エントリにならず、"
                 "捨てられます"},
     .hint = {"begin it with \\ (the half-width backslash, typed with the IME off)",
              "半角の \\ で始めてください（IME をオフにして打ちます）"}},
    {.code = "ime-character", .variant = "backslash",
     .message = {"'{1}{2}' is written with '{1}', not with a backslash: the host shows it as "
                 "text",
                 "'{1}{2}' はバックスラッシュでなく '{1}' で書かれています：ベースウェアは文字と"
                 "して表示します"},
     .hint = {"write \\{2}", "\\{2} と書いてください"}},
    {.code = "ime-character", .variant = "space",
     .message = {"'{1}' holds an ideographic space: it is part of the word, which the key must "
                 "hold as written",
                 "'{1}' に全角スペースがあります：言葉の一部になるので、キーにもそのまま含まれて"
                 "いなければなりません"},
     .hint = {"write a plain space, or none", "半角スペースにするか、なくしてください"}},

    // Sentences.
    {.code = "unknown-slot", .group = G::sentences, .chapter = "07-chains.md",
     .what = {"a slot %mX or %uX whose key no entry has",
              "キーを持つエントリのないスロット %mX や %uX"},
     .message = {"no entry has the key '\\{1}': the slot %{1} always gives \"？\"",
                 "キー '\\{1}' を持つエントリがありません：スロット %{1} はいつも \"？\" になります"},
     .hint = {"add an entry \\{1},WORD, or write a value the engine knows",
              "エントリ \\{1},言葉 を足すか、エンジンの知っている値を書いてください"}, .span = 1},
    {.code = "unknown-command", .group = G::sentences, .chapter = "08-commands.md",
     .what = {"a \\rk_ command the engine does not know", "エンジンの知らない \\rk_ コマンド"},
     .message = {"{1} is no command: it stays in the sentence as written",
                 "{1} はコマンドではありません：文の中に書いたまま残ります"},
     .hint = {"did you mean \"{2}\"?", "\"{2}\" のことですか？"}, .span = 1},
    {.code = "unknown-command", .variant = "no-near",
     .message = {"{1} is no command: it stays in the sentence as written",
                 "{1} はコマンドではありません：文の中に書いたまま残ります"},
     .hint = {"the commands are \\rk_ce, st[, cr, tc[, rf[, hl, jp[, tn, nw and nr",
              "コマンドは \\rk_ce、st[、cr、tc[、rf[、hl、jp[、tn、nw、nr です"}},
    {.code = "unclosed-bracket", .severity = E, .group = G::sentences,
     .chapter = "06-expansion.md",
     .what = {"%[, %get[, %rand[, \\set[ or a command without its \"]\"",
              "\"]\" のない %[、%get[、%rand[、\\set[、コマンド"},
     .message = {"{1} has no \"]\": the sentence ends here",
                 "{1} に \"]\" がありません：文はここで終わります"},
     .hint = {"close it with \"]\"", "\"]\" で閉じてください"}, .span = 1},
    {.code = "unclosed-bracket", .variant = "command",
     .message = {"{1} has no \"]\": the sentence ends where the command begins",
                 "{1} に \"]\" がありません：文はコマンドの始まるところで終わります"}},
    {.code = "condition-only-value", .group = G::sentences, .chapter = "06-expansion.md",
     .what = {"%move, %mikire, %kasanari, %age or %rk_st in a sentence",
              "文の中の %move、%mikire、%kasanari、%age、%rk_st"},
     .message = {"{1} is a value of conditions only: in a sentence it is the slot {2} followed "
                 "by \"{3}\"",
                 "{1} は条件だけの値です：文の中ではスロット {2} のあとに \"{3}\" が続いたものに"
                 "なります"},
     .hint = {"test it in the condition: \\ev,EVENT & {1} >= 1,TEXT",
              "条件で調べてください：\\ev,イベント & {1} >= 1,文"}, .span = 1},
    {.code = "condition-only-value", .variant = "host",
     .message = {"{1} is a value of conditions only: in a sentence it is left as written for the "
                 "host",
                 "{1} は条件だけの値です：文の中ではベースウェアのために書いたまま残ります"}},
    {.code = "slot-case", .group = G::sentences, .chapter = "03-entries.md",
     .what = {"%MS for the slot %ms: a sentence's forms have case",
              "スロット %ms のつもりの %MS。文の形は大文字と小文字を区別します"},
     .message = {"{1} is no slot: a sentence's % forms are written in lower case",
                 "{1} はスロットではありません：文の % の形は小文字で書きます"},
     .hint = {"write {2}", "{2} と書いてください"}, .span = 1},
    {.code = "variable-case", .group = G::sentences, .chapter = "06-expansion.md",
     .what = {"%get[Name] of a name \\set[ stored as \"name\"",
              "\\set[ が \"name\" として入れた名前を読む %get[Name]"},
     .message = {"%get[{1}] gives \"？\": \\set[ stored the name in lower case, as '{2}'",
                 "%get[{1}] は \"？\" になります：\\set[ は名前を小文字の '{2}' として入れました"},
     .hint = {"write %get[{2}]", "%get[{2}] と書いてください"}, .span = 3},
    {.code = "frequency-not-number", .group = G::sentences, .chapter = "08-commands.md",
     .what = {"\\rk_st[ with no number, which sets the frequency 0",
              "頻度を 0 にしてしまう、数でない \\rk_st[ の引数"},
     .message = {"\\rk_st[{1}] sets the frequency 0: its argument is taken as written, not "
                 "expanded",
                 "\\rk_st[{1}] は頻度を 0 にします：引数は展開されず、書いたまま使われます"},
     .hint = {"write the frequency in digits, e.g. \\rk_st[3]",
              "頻度は数字で書いてください。たとえば \\rk_st[3]"}, .span = 1},

    {.code = "set-name-blank", .group = G::sentences, .chapter = "08-commands.md",
     .what = {"\\set[x = 5], whose name keeps its blank", "名前に空白が残る \\set[x = 5]"},
     .message = {"{1} names the variable with its blanks: %get[{2}] does not find it",
                 "{1} は空白ごと変数の名前にします：%get[{2}] では見つかりません"},
     .hint = {"write the name against the '=': \\set[{2}=...]",
              "名前を '=' につけて書いてください：\\set[{2}=...]"}, .span = 1},
    {.code = "markup-unclosed", .group = G::sentences, .chapter = "06-expansion.md",
     .what = {"\\s[, \\q[, \\i[ or \\![ without its \"]\"", "\"]\" のない \\s[、\\q[、\\i[、\\!["},
     .message = {"{1} has no \"]\": the host cannot read the markup, and the \"[\" keeps the "
                 "entry's further commas in this text",
                 "{1} に \"]\" がありません：ベースウェアはこのマークアップを読めず、\"[\" の"
                 "ためにエントリのそのあとのカンマもこの文に入ります"},
     .hint = {"close it with \"]\"", "\"]\" で閉じてください"}, .span = 1},
    {.code = "surface-unknown", .group = G::sentences, .chapter = "01-first-ghost.md",
     .what = {"\\s[N] of a surface no shell of the ghost has",
              "ゴーストのどのシェルにもないサーフェスの \\s[N]"},
     .message = {"no shell of the ghost has the surface {1}: the host shows nothing or the "
                 "surface before",
                 "ゴーストのどのシェルにもサーフェス {1} がありません：ベースウェアは何も"
                 "表示しないか、前のサーフェスのままにします"},
     .hint = {"use a surface of shell/*/surfaces.txt or of a surfaceN.png",
              "shell/*/surfaces.txt か surfaceN.png にあるサーフェスを使ってください"}},
    {.code = "collision-unknown", .group = G::conditions, .chapter = "04-conditions.md",
     .what = {"a word beside a mouse event that no shell defines as a collision",
              "どのシェルも当たり判定として決めていない、マウスのイベントと並ぶ言葉"},
     .message = {"no shell of the ghost has the collision '{1}': the host never reports it, so "
                 "the entry never answers",
                 "ゴーストのどのシェルにも当たり判定 '{1}' がありません：ベースウェアが"
                 "知らせることはないので、このエントリは決して答えません"},
     .hint = {"write a collision name of shell/*/surfaces.txt, as written there",
              "shell/*/surfaces.txt にある当たり判定の名前を、そのとおりに書いてください"}, .span = 1},

    // Files.
    {.code = "file-not-loaded", .group = G::files, .chapter = "02-files.md",
     .what = {"an ai* file whose ending is not .txt or .dtx exactly",
              "末尾がちょうど .txt か .dtx でない ai* のファイル"},
     .message = {"the file is not loaded: a dictionary's name ends in \".txt\" or \".dtx\" exactly",
                 "このファイルは読み込まれません：辞書の名前の末尾はちょうど \".txt\" か "
                 "\".dtx\" です"},
     .hint = {"rename it with a lower-case ending", "末尾を小文字にした名前に変えてください"}},
    {.code = "byte-order-mark", .group = G::files, .chapter = "02-files.md",
     .what = {"a UTF-8 byte-order mark: read as UTF-8", "UTF-8 の BOM。UTF-8 として読まれます"},
     .message = {"the file begins with a byte-order mark: Rokusho reads it as UTF-8, other "
                 "readers may not",
                 "ファイルが BOM で始まっています：Rokusho は UTF-8 として読みますが、ほかの"
                 "読み手はそうとは限りません"},
     .hint = {"save it as UTF-8 without a BOM and begin it with \"#charset: UTF-8\"",
              "BOM なしの UTF-8 で保存し、\"#charset: UTF-8\" で始めてください"}},
    {.code = "unknown-charset", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"\"#charset:\" with a name the engine does not know",
              "エンジンの知らない名前を書いた \"#charset:\""},
     .message = {"\"{1}\" names no character set the engine knows: the line changes nothing",
                 "\"{1}\" はエンジンの知っている文字コードを示していません：この行は何も"
                 "変えません"},
     .hint = {"write \"#charset: {2}\"", "\"#charset: {2}\" と書いてください"}},
    {.code = "unknown-charset", .variant = "no-guess",
     .message = {"\"{1}\" names no character set the engine knows: the line changes nothing",
                 "\"{1}\" はエンジンの知っている文字コードを示していません：この行は何も"
                 "変えません"},
     .hint = {"the names the engine knows are UTF-8, Shift_JIS and EUC-KR, in any case",
              "エンジンの知っている名前は UTF-8、Shift_JIS、EUC-KR です（大文字小文字は"
              "問いません）"}},
    {.code = "charset-syntax", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a \"#charset\" comment that misses its colon",
              "コロンの抜けた、コメントになった \"#charset\""},
     .message = {"\"{1}\" is a comment, not a declaration: \"#charset:\" must begin the line, "
                 "with the colon",
                 "\"{1}\" は宣言ではなくコメントです：\"#charset:\" はコロンまで含めて行の"
                 "先頭に書きます"},
     .hint = {"write \"#charset: {2}\"", "\"#charset: {2}\" と書いてください"}},
    {.code = "charset-syntax", .variant = "no-guess",
     .message = {"\"{1}\" is a comment, not a declaration: \"#charset:\" must begin the line, "
                 "with the colon",
                 "\"{1}\" は宣言ではなくコメントです：\"#charset:\" はコロンまで含めて行の"
                 "先頭に書きます"},
     .hint = {"the names the engine knows are UTF-8, Shift_JIS and EUC-KR, in any case",
              "エンジンの知っている名前は UTF-8、Shift_JIS、EUC-KR です（大文字小文字は"
              "問いません）"}},
    {.code = "looks-like-utf8", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"UTF-8 text read in another character set",
              "ほかの文字コードで読まれる UTF-8 の文字列"},
     .message = {"the file is read in {1}, but its text is UTF-8: every line of it turns into "
                 "other characters",
                 "このファイルは {1} で読まれますが、中身は UTF-8 です：どの行もほかの文字に"
                 "化けます"},
     .hint = {"add \"#charset: UTF-8\" as its first line",
              "最初の行に \"#charset: UTF-8\" を足してください"}},
    {.code = "looks-like-utf8", .variant = "system",
     .message = {"the file is read in the system code page, but its text is UTF-8: every line "
                 "of it turns into other characters",
                 "このファイルはシステムのコードページで読まれますが、中身は UTF-8 です："
                 "どの行もほかの文字に化けます"}},
    {.code = "invalid-bytes", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"bytes invalid in the file's character set, with the offset",
              "ファイルの文字コードでは正しくないバイトと、その位置"},
     .message = {"byte {1} at offset {2} is not valid in {3}",
                 "位置 {2} のバイト {1} は {3} では正しくありません"},
     .hint = {"save the file in the character set it declares, or declare the one it is saved in",
              "宣言した文字コードで保存するか、保存した文字コードを宣言してください"}},
    {.code = "invalid-bytes", .variant = "system",
     .message = {"byte {1} at offset {2} is not valid in the system code page",
                 "位置 {2} のバイト {1} はシステムのコードページでは正しくありません"}},
    {.code = "file-not-loaded", .variant = "elsewhere",
     .message = {"the file is not loaded: the engine reads the dictionaries and lists in "
                 "ghost/master alone, not in a folder below or above it",
                 "このファイルは読み込まれません：エンジンが読む辞書とリストは ghost/master の"
                 "中のものだけで、その下や上のフォルダのものは読みません"},
     .hint = {"move it into ghost/master, or remove it",
              "ghost/master に移すか、消してください"}},
    {.code = "file-not-loaded", .variant = "dic-name",
     .message = {"the file is not loaded: the engine reads the dictionaries named ai*.txt and "
                 "ai*.dtx alone",
                 "このファイルは読み込まれません：エンジンが読む辞書は ai*.txt と ai*.dtx だけ"
                 "です"},
     .hint = {"rename it {1}", "名前を {1} に変えてください"}},
    {.code = "file-not-loaded", .variant = "ice-name",
     .message = {"the list is not loaded: the engine reads ice0 (the main character) and ice1 "
                 "(the partner) alone",
                 "このリストは読み込まれません：エンジンが読むのは ice0（メインキャラクター）と"
                 " ice1（相方）だけです"},
     .hint = {"put its lines into ice0.lst or ice1.lst", "行を ice0.lst か ice1.lst に移してください"}},
    {.code = "file-unreadable", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a dictionary the engine cannot open", "エンジンが開けない辞書"},
     .message = {"the engine cannot open the file: nothing of it is loaded",
                 "エンジンはこのファイルを開けません：中身は何も読み込まれません"},
     .hint = {"let the file be read (its permissions), or remove it",
              "ファイルを読めるようにする（アクセス権）か、消してください"}},
    {.code = "file-copy", .group = G::files, .chapter = "02-files.md",
     .what = {"a copy a file manager made (ai - コピー.txt), loaded beside its original",
              "ファイルマネージャが作ったコピー（ai - コピー.txt）。元のファイルと一緒に読まれます"},
     .message = {"this is a copy of {1} that a file manager made: both are loaded, so every "
                 "entry of the two is there twice",
                 "これはファイルマネージャが作った {1} のコピーです：両方とも読み込まれるので、"
                 "二つにあるエントリはどれも二度入ります"},
     .hint = {"remove the copy, or move it out of ghost/master",
              "コピーを消すか、ghost/master の外に移してください"}},
    {.code = "binary-file", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a file named like a dictionary that is no text", "辞書の名前なのに文字のファイルでないもの"},
     .message = {"not a text file: the engine reads it as a dictionary and makes nothing of it",
                 "文字のファイルではありません：エンジンは辞書として読みますが、何も得られません"},
     .hint = {"rename it so that its name does not begin with \"ai\", or move it out of "
              "ghost/master",
              "名前が \"ai\" で始まらないように変えるか、ghost/master の外に移してください"}},
    {.code = "utf16-file", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a file saved as UTF-16, which the engine cannot read",
              "エンジンが読めない UTF-16 で保存したファイル"},
     .message = {"the file is UTF-16: the engine reads bytes, and the NUL in every other byte "
                 "ends each line, so nothing of it is loaded",
                 "このファイルは UTF-16 です：エンジンはバイトで読むので、一バイトおきの NUL で"
                 "どの行も終わり、何も読み込まれません"},
     .hint = {"save it as UTF-8 and begin it with \"#charset: UTF-8\" (or save it as Shift_JIS)",
              "UTF-8 で保存して \"#charset: UTF-8\" で始めてください（または Shift_JIS で"
              "保存してください）"}},
    {.code = "nul-byte", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a NUL byte, which ends its line", "行をそこで終わらせる NUL のバイト"},
     .message = {"a NUL byte ends the line for the engine: the rest of the line is lost",
                 "NUL のバイトでエンジンにとっての行が終わります：行の残りは失われます"},
     .hint = {"remove the byte", "このバイトを消してください"}},
    {.code = "line-too-long", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a line over 9,998 bytes, cut and read as two", "9,998 バイトをこえ、切られて二行として読まれる行"},
     .message = {"the line is {1} bytes long: the engine reads 9,999 bytes of a line at a time, "
                 "so what follows is cut off and read as a line of its own",
                 "この行は {1} バイトあります：エンジンは行を 9,999 バイトずつ読むので、その先は"
                 "切られて別の行として読まれます"},
     .hint = {"break the entry into continuation lines: a line beginning with a space or a tab, "
              "then a comma and the next text",
              "エントリを続きの行に分けてください：半角スペースかタブで始め、カンマと次の文を"
              "続けます"}},
    {.code = "descript-missing", .severity = N, .group = G::files, .chapter = "01-first-ghost.md",
     .what = {"no descript.txt beside the dictionaries", "辞書のそばに descript.txt がない"},
     .message = {"there is no descript.txt: a host does not know this folder as a ghost",
                 "descript.txt がありません：ベースウェアはこのフォルダをゴーストと認めません"},
     .hint = {"write descript.txt with the lines name,NAME and shiori,rokusho.dll",
              "name,名前 と shiori,rokusho.dll の行を書いた descript.txt を置いてください"}},
    {.code = "descript-shiori", .group = G::files, .chapter = "01-first-ghost.md",
     .what = {"a shiori line naming a module that is not there, or none",
              "そこにないモジュールを示す shiori の行、または shiori の行がない"},
     .message = {"descript.txt names the module '{1}', which is not in ghost/master: the host "
                 "cannot load the ghost",
                 "descript.txt はモジュール '{1}' を示していますが、ghost/master にありません："
                 "ベースウェアはゴーストを読み込めません"},
     .hint = {"name the DLL exactly: shiori,{2}", "DLL の名前をそのまま書いてください：shiori,{2}"}},
    {.code = "descript-shiori", .variant = "no-line",
     .message = {"descript.txt has no shiori line: the host does not know which module to load",
                 "descript.txt に shiori の行がありません：ベースウェアはどのモジュールを読むか"
                 "わかりません"},
     .hint = {"add the line shiori,rokusho.dll", "shiori,rokusho.dll の行を足してください"}},
    {.code = "module-missing", .severity = N, .group = G::files, .chapter = "01-first-ghost.md",
     .what = {"rokusho.dll not yet beside the dictionaries", "辞書のそばにまだ rokusho.dll がない"},
     .message = {"rokusho.dll is not in ghost/master yet: a host cannot load the ghost without it",
                 "ghost/master にまだ rokusho.dll がありません：これがないとベースウェアは"
                 "ゴーストを読み込めません"},
     .hint = {"copy rokusho.dll from the release into ghost/master",
              "配布物の rokusho.dll を ghost/master にコピーしてください"}},
    {.code = "descript-charset", .group = G::files, .chapter = "01-first-ghost.md",
     .what = {"descript.txt's charset line not matching its bytes",
              "バイトと合わない descript.txt の charset の行"},
     .message = {"descript.txt says charset,UTF-8 but is not UTF-8: the host shows its names "
                 "garbled",
                 "descript.txt は charset,UTF-8 と言っていますが UTF-8 ではありません：ベース"
                 "ウェアには名前が化けて見えます"},
     .hint = {"save it as UTF-8, or remove the charset line if it is Shift_JIS",
              "UTF-8 で保存するか、Shift_JIS なら charset の行を消してください"}},
    {.code = "descript-charset", .variant = "undeclared",
     .message = {"descript.txt is UTF-8 but has no charset,UTF-8 line: the host reads it as "
                 "Shift_JIS and shows its names garbled",
                 "descript.txt は UTF-8 ですが charset,UTF-8 の行がありません：ベースウェアは "
                 "Shift_JIS として読むので、名前が化けて見えます"},
     .hint = {"add the line charset,UTF-8 at its top", "先頭に charset,UTF-8 の行を足してください"}},
    {.code = "system-code-page", .severity = N, .group = G::files, .chapter = "02-files.md",
     .what = {"text beyond ASCII without #charset:, read in the system code page",
              "#charset: なしで、システムのコードページで読まれる ASCII 以外の文字"},
     .message = {"the file has no \"#charset:\" line: its text reads right only where the "
                 "system code page is 932 (a Japanese Windows)",
                 "このファイルには \"#charset:\" の行がありません：システムのコードページが "
                 "932 のところ（日本語の Windows）でしか正しく読まれません"},
     .hint = {"begin it with \"#charset: Shift_JIS\"", "\"#charset: Shift_JIS\" で始めてください"}},
    {.code = "lone-carriage-return", .group = G::files, .chapter = "02-files.md",
     .what = {"a CR without LF, which joins two lines", "二つの行をつなげてしまう、LF のない CR"},
     .message = {"a carriage return without a line feed does not end a line: the lines around "
                 "it are read as one",
                 "LF のない CR は行を終わらせません：前後の行がひとつとして読まれます"},
     .hint = {"save the file with one kind of line end (CR LF or LF)",
              "行末を一種類（CR LF か LF）にして保存してください"}},
    {.code = "end-of-file-byte", .severity = E, .group = G::files, .chapter = "02-files.md",
     .what = {"a 0x1A byte, after which nothing is read", "それより後ろが読まれない 0x1A のバイト"},
     .message = {"byte 0x1A ends the file for the engine: nothing after it is read",
                 "バイト 0x1A でエンジンにとってのファイルが終わります：そのあとは読まれません"},
     .hint = {"remove the byte", "このバイトを消してください"}},
};
// clang-format on

// By LINT_SUMMARY.
const LINT_TEXT SUMMARY[] = {
    {"files: {1} ({2})", "ファイル: {1} ({2})"},
    {"entries: {1} words and sentences, {2} random talk, {3} chains, {4} news",
     "エントリ: 単語と文 {1}、ランダムトーク {2}、連鎖 {3}、ニュース {4}"},
    {"responses: \\ev {1}, \\re {2}, \\hl {3}, \\id {4}, \\tc {5}",
     "応答: \\ev {1}、\\re {2}、\\hl {3}、\\id {4}、\\tc {5}"},
    {"ice: ice0 {1}, ice1 {2}", "ICE: ice0 {1}、ice1 {2}"},
    {"{1} {2}", "注意 {1} 件"},
    {"{1} suppressed", "知らせないもの {1} 件"},
    {"{1} {2}, {3} {4}", "エラー {1} 件、警告 {3} 件"},
};

// Ties a group to the heading it has in the help. The array of these, not the order of ROWS or of
// the enum, decides which group comes first.
struct GROUP_TITLE {
  // Compared with the group of each main row. A variant's row needs no group of its own, because
  // lint_codes passes over those rows.
  LINT_GROUP group;
  // The id of the heading rather than its text: the language is known only when lint_help is
  // called, and msg looks the words up then.
  TOOL_MSG title;
};
// A new group needs a line here. Without one, lint_codes and lint_help would leave its codes out
// without any sign, although lint_code, lint_message and lint_severity would still find them, as
// those search ROWS directly.
const GROUP_TITLE GROUP_TITLES[] = {
    {G::loader, TOOL_MSG::lint_group_loader},
    {G::condition_check, TOOL_MSG::lint_group_condition_check},
    {G::entries, TOOL_MSG::lint_group_entries},
    {G::conditions, TOOL_MSG::lint_group_conditions},
    {G::sentences, TOOL_MSG::lint_group_sentences},
    {G::files, TOOL_MSG::lint_group_files},
};

// Finds a row by the exact pair of code and variant, with case; an empty variant asks for the main
// row. The pointer goes into the constant table, so it stays valid for the whole run and the
// caller does not free it. The fallback from an unknown variant to the main row is not made here
// but in message_row, so that the other callers can tell a missing row from a found one.
const LINT_ROW *find_row(const std::string &code, const std::string &variant) {
  // The first match wins, so a second row with the same code and variant would never be reached.
  // Rows of one code need not stand together: the "elsewhere" row of "file-not-loaded" comes many
  // rows after its main row and is found all the same. Both comparisons have a std::string on one
  // side and so compare the characters, not the addresses of literals.
  for (const LINT_ROW &row : ROWS)
    if (code == row.code && variant == row.variant) return &row;
  // Null is an ordinary answer, for an unknown variant as well as for an unknown code, and a
  // caller has to test for it before reading the row.
  return nullptr;
}

// The one place where a language is chosen for the texts of ROWS and SUMMARY. The pointer returned
// is the table's own, with its numbered places still unfilled.
const char *in(const LINT_TEXT &text, TOOL_LANG lang) {
  // Any language other than Japanese gets the English text, so a value added to TOOL_LANG would
  // read as English until this line knows it.
  return lang == TOOL_LANG::ja ? text.ja : text.en;
}

// The row of the finding's message; its code's first row when the variant is unknown, and
// a row that names the code alone when the code is unknown.
const LINT_ROW &message_row(const LINT_FINDING &f) {
  // Static because the function returns a reference: a plain local would be gone by the time
  // lint_message or lint_hint read it. It is reached only when the code has no main row either. It
  // stands outside ROWS, so it shows up neither in lint_codes nor in the help.
  static const LINT_ROW unknown{.message = {"{1}", "{1}"}};
  // The exact row comes first, so a variant with wording of its own is not hidden by the main row.
  // For example "unclosed-bracket" with the variant "command" says that the sentence ends where
  // the command begins, while the main row says that it ends at the bracket's form.
  if (const LINT_ROW *row = find_row(f.code, f.variant)) return *row;
  // A variant that has no row still gets the general message of its code: "entry-empty" with a
  // variant "x" would read like plain "entry-empty". When the variant was empty to begin with,
  // this repeats the search above and fails in the same way.
  if (const LINT_ROW *row = find_row(f.code, "")) return *row;
  // Returning a row in this case too lets the callers use the reference without a null test.
  return unknown;
}

} // namespace

// Lists the main rows, one for each code, in the order a reader of the help sees them. The
// pointers lead into ROWS and stay valid for the whole run; the vector itself is a new one at each
// call.
std::vector<const LINT_ROW *> lint_codes() {
  // Holds pointers and not copies, so a caller reads the same rows that the lookups use.
  std::vector<const LINT_ROW *> codes;
  // Going through the groups outside and the rows inside sorts by group while the rows of a group
  // keep their table order. "collision-unknown", for example, stands among the sentence rows of
  // ROWS but belongs to the conditions, so it comes out right after "ime-character" and before
  // "unknown-slot". The test on the variant's first character drops the variant rows, which would
  // otherwise list a code several times.
  for (const GROUP_TITLE &g : GROUP_TITLES)
    for (const LINT_ROW &row : ROWS)
      if (row.group == g.group && !*row.variant) codes.push_back(&row);
  // A row whose group has no line in GROUP_TITLES has been matched by no pass of the outer loop
  // and is not in the result.
  return codes;
}

// The main row of a code, or null when the table has none. Passing the empty variant is what
// singles it out, wherever in the table it stands.
const LINT_ROW *lint_code(const std::string &code) { return find_row(code, ""); }

// The severity belongs to the code, not to the variant: two findings of one code always weigh the
// same, however their messages differ. Whether a finding is suppressed plays no part here; the
// printers look at that themselves.
LINT_SEVERITY lint_severity(const LINT_FINDING &f) {
  // The variant is left out of the lookup on purpose of the rule above: the "left" row of
  // "condition-shape" names no severity, yet such a finding is an error, because the main row says
  // so.
  const LINT_ROW *row = lint_code(f.code);
  // A code without a main row counts as a warning, so a finding still gets printed with a severity
  // when its row is missing.
  return row ? row->severity : LINT_SEVERITY::warning;
}

// These words are output as well as labels: the plain, JSON and Windows forms print them as they
// stand, so a changed word changes what programs reading those forms receive. The GitHub form does
// not use them, as it has its own word "notice" for a note.
const char *lint_severity_name(LINT_SEVERITY severity) {
  // The strings are literals, so the pointer returned stays valid and needs no freeing.
  switch (severity) {
  case LINT_SEVERITY::error:
    return "error";
  case LINT_SEVERITY::note:
    return "note";
  // Takes in the warning itself and any value without a case of its own, so that the function
  // returns a name on every path.
  default:
    return "warning";
  }
}

// The message in the wanted language with the finding's args put in. For a slot "%mx" that no
// entry fills, check_slot passes the single argument "mx", and the English text becomes: no entry
// has the key '\mx': the slot %mx always gives "？".
std::string lint_message(const LINT_FINDING &f, TOOL_LANG lang) {
  // The numbered places let each language put the args in its own order or use one twice, as the
  // text of "unknown-slot" does with {1}. English and Japanese therefore share a single list of
  // args, and a new argument is best added at its end, where it moves no number already in use.
  return text_filled(in(message_row(f).message, lang), f.args);
}

// The hint in the wanted language, which may be empty; the printers then leave their hint part
// out. It is filled from the same args as the message, so {1} means the same thing in both.
std::string lint_hint(const LINT_FINDING &f, TOOL_LANG lang) {
  // This may already be the main row, when the finding has no variant or one that the table does
  // not know. The choice below then gives the same hint whichever way it goes.
  const LINT_ROW &row = message_row(f);
  // Looked up apart from the row above because a variant's row often has a message only, and the
  // hint then has to come from here. Null when the code is unknown.
  const LINT_ROW *first = lint_code(f.code);
  // A variant's own hint wins, and without one the main row's hint is used: "unknown-value" with
  // "no-near" has its own, while "chain-incomplete" with "empty" borrows. Whether a hint is there
  // is judged by the first character of its English text, so a hint needs English to count, and an
  // unset one has to be an empty string rather than a null pointer. The test for a missing main
  // row keeps first from being read when it is null.
  const LINT_TEXT &hint = *row.hint.en || !first ? row.hint : first->hint;
  // A borrowed hint is filled with the variant's args, so it may only use places which those args
  // fill. The "host" form of "condition-only-value" passes just the name of the value, where the
  // main form passes three args; the shared hint works for both because it uses {1} alone.
  return text_filled(in(hint, lang), f.args);
}

// Picks out the argument that the code's span points to, as text. For "%get[Count]",
// check_variable_case passes "Count", "count" and "%get[Count]"; the span of "variable-case" is 3,
// so the result is "%get[Count]" and not the bare name. An empty result means that there is no
// such argument.
std::string lint_span(const LINT_FINDING &f) {
  // The span is read from the main row even when the finding has a variant, so each variant of a
  // code must pass this argument at the same position. "unknown-command" does so: the command as
  // written comes first with or without a near name.
  const LINT_ROW *row = lint_code(f.code);
  // The order of the tests matters: the row is checked before it is read, and the span is known to
  // be at least 1 before the cast, which would turn a negative number into a huge one. A span of 3
  // with only two args gives the empty string.
  if (!row || row->span < 1 || static_cast<size_t>(row->span) > f.args.size()) return {};
  // Spans count from 1, like the places in the texts, and the vector from 0: span 1 is args[0].
  // The test above has made sure that the subtraction cannot wrap and that the index is inside the
  // vector.
  return f.args[static_cast<size_t>(row->span) - 1];
}

// Fills one line of the closing summary. The caller passes numbers and words already made into
// strings, in the order of the English places. A line may have more args than a language uses: for
// "3" and "notes" the English line reads "3 notes", while the Japanese one uses {1} alone, since
// it has its word for notes in the text.
std::string lint_summary_line(LINT_SUMMARY line, const std::vector<std::string> &args,
                              TOOL_LANG lang) {
  // The enum's value is the index into SUMMARY, so the texts must stand in the order of
  // LINT_SUMMARY, starting from 0. A line put into the middle of one of them has to go to the same
  // place in the other, or the later lines would print under the wrong text. The cast is needed
  // because the index has to be a plain number.
  return text_filled(in(SUMMARY[static_cast<size_t>(line)], lang), args);
}

// Copies the summary texts, unfilled and in both languages, so that the element at position i
// belongs to the LINT_SUMMARY value i. The ends are taken from the array itself, and a line added
// to SUMMARY is included without a change here.
std::vector<LINT_TEXT> lint_summary_texts() { return {std::begin(SUMMARY), std::end(SUMMARY)}; }

// Builds the help as one string: a head, then for each group its title and a line for each code
// with its letter and description. It is made from the same rows as the messages, so a new main
// row appears here by itself as long as its group has a title.
std::string lint_help(TOOL_LANG lang) {
  // The head is the start of the string and the groups are added to it as they come; no line break
  // is put in between, so the head has to bring its own.
  std::string help = msg(lang, TOOL_MSG::lint_help_head);
  // The same outer order as in lint_codes, so the help and that list agree on which group comes
  // first.
  for (const GROUP_TITLE &g : GROUP_TITLES) {
    // One blank before a title and two before a code set the codes in under their heading. The
    // title is printed without looking whether the group has any codes, so an empty group would
    // show its heading alone.
    help += " " + msg(lang, g.title) + "\n";
    // The list is made anew for each group, a small cost for a text printed on request. The loop
    // keeps the returned vector alive until it ends. Variant rows are already gone, so a code has
    // one line however many messages it has.
    for (const LINT_ROW *row : lint_codes()) {
      // The list covers all the groups, and this test keeps those of the current title. Their
      // order inside the group is unchanged, because the list was built in table order.
      if (row->group != g.group) continue;
      // Each choice is two characters, the letter and a blank, so the codes start in the same
      // column. "W" stands for whatever is neither an error nor a note, in step with the default
      // of lint_severity_name.
      const char *letter = row->severity == E ? "E " : row->severity == N ? "N " : "W ";
      // The line starts from a std::string because two plain literals cannot be joined with "+".
      // The blank at the end makes sure that a long code is still apart from its description when
      // no padding follows.
      std::string line = std::string("  ") + letter + row->code + " ";
      // Pads so that the descriptions line up after 27 characters. "entry-empty" makes a line of 2
      // + 2 + 11 + 1 = 16 and gets 11 blanks. "condition-variable-right" makes 29 and is left as
      // it is; without the test, resize would cut it to 27 and lose the end of the code. The
      // length is counted in bytes, which equals columns here because the codes are ASCII, and the
      // Japanese text is added only afterwards.
      if (line.size() < 27) line.resize(27, ' ');
      // The description comes from the main row, the only kind that lint_codes returns, and is
      // added unfilled: it speaks of the code in general, with no finding and so no args at hand.
      help += line + in(row->what, lang) + "\n";
    }
  }
  // The text ends with the line break of its last code, so a caller can print it without adding
  // one.
  return help;
}

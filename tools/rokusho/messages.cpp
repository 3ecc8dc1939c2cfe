/*
 * Keeps the tool's texts in English and Japanese in one table and builds finished messages from
 * them. A caller can get a language from a name with parse_tool_lang, or from the environment and
 * the system with default_tool_lang, and must pass it with each call to msg, for no choice is
 * remembered here. msg uses the message's enum value as an index into the table, picks the text
 * for the language and hands it to text_filled, which puts the arguments in place of the markers
 * {1} to {9}. The table is constant, so calls do not affect one another.
 */
#include "messages.h"

#include <cstdlib>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using M = TOOL_MSG;

// clang-format off
const MSG_ROW ROWS[] = {
    {M::usage,
     "usage: rokusho COMMAND [OPTIONS] ...\n"
     "  talk GHOSTDIR              talk with the ghost, one command a line\n"
     "  run GHOSTDIR SCRIPT        run a script of commands; exit 1 when an expect fails\n"
     "  simulate GHOSTDIR --minutes N [--frequency F]\n"
     "                             boot and N minutes of ticks in fast-forward\n"
     "  lint GHOSTDIR [--strict] [--format plain|json|github|msvc]\n"
     "                             report, with file and line, what the ghost gets wrong\n"
     "  dtx encode|decode IN OUT   write or read the scrambled dictionary form\n"
     "  request GHOSTDIR [FILE]    send one raw request and print the reply bytes\n"
     "  pack GHOSTROOT [-o FILE.nar] [--list] [--updates]\n"
     "                             the ghost's archive for hosts, or its update files\n"
     "  new DIR [--lang ja|en]     a ghost to start from\n"
     "  lsp                        the language server an editor starts\n"
     "--lang ja|en before or after the command sets the language of the messages (default:\n"
     "ROKUSHO_LANG, else the system's language).\n"
     "Run 'rokusho COMMAND --help' for the options of a command, 'rokusho --version' for\n"
     "the version.\n"
     "The ghost author's manual: docs/index.md in the source, manual/index.html in the\n"
     "release zip.\n",
     "使い方: rokusho コマンド [オプション] ...\n"
     "  talk GHOSTDIR              ゴーストと話します（1 行に 1 コマンド）\n"
     "  run GHOSTDIR SCRIPT        コマンドのスクリプトを実行します。expect が外れると終了コード 1\n"
     "  simulate GHOSTDIR --minutes N [--frequency F]\n"
     "                             起動して、N 分ぶんのティックを早送りで送ります\n"
     "  lint GHOSTDIR [--strict] [--format plain|json|github|msvc]\n"
     "                             ゴーストの誤りをファイルと行つきで知らせます\n"
     "  dtx encode|decode IN OUT   辞書のスクランブル形式を書き出し、読み戻します\n"
     "  request GHOSTDIR [FILE]    リクエストをそのままひとつ送り、返事のバイトを表示します\n"
     "  pack GHOSTROOT [-o FILE.nar] [--list] [--updates]\n"
     "                             ベースウェア向けのゴーストのアーカイブか、更新ファイルを作ります\n"
     "  new DIR [--lang ja|en]     ひな形のゴーストを作ります\n"
     "  lsp                        エディタが起動する言語サーバーです\n"
     "コマンドの前後に --lang ja|en を書くと、メッセージの言語を選べます（既定: ROKUSHO_LANG、\n"
     "なければシステムの言語）。\n"
     "コマンドごとのオプションは 'rokusho コマンド --help'、バージョンは 'rokusho --version' で\n"
     "表示します。\n"
     "ゴースト作者向けのマニュアル: ソースでは docs/index.md、配布 zip では manual/index.html です。\n"},
    {M::help_talk,
     "usage: rokusho talk GHOSTDIR [--raw] [--explain] [--watch] [--log FILE] [--seed N]\n"
     "            [--time TIME] [--user-name NAME] [--lib PATH]\n"
     "Loads the ghost as a host does, boots it and reads commands from the input\n"
     "(a terminal or a pipe; on a terminal a line can be edited and the up arrow\n"
     "brings back earlier commands). Ctrl-C drops the line being typed; at an empty\n"
     "prompt it closes the ghost as quit does. GHOSTDIR is the ghost's top directory\n"
     "or its ghost/master directory; files the engine writes (variables, settings,\n"
     "taught words) are written there.\n"
     "  --raw       show reply texts instead of balloons\n"
     "  --watch     when a dictionary, an ICE list or descript.txt changes, lint the\n"
     "              ghost, show the new findings, reload it as the command reload\n"
     "              does and say which entries each file gained and lost\n"
     "  --explain   follow each reply by why the ghost gave it: the request as\n"
     "              read, each lookup with the conditions that held and failed\n"
     "              (file:line), the draws, slots, commands, assignments and ICE\n"
     "              replacements; the command explain shows it for the last reply\n"
     "  --log FILE  let the engine write its trace to FILE (SHIORI.log or\n"
     "              SHIORI_U.log; a directory gets SHIORI_U.log, or its SHIORI.log\n"
     "              when it holds one)\n"
     "  --seed N    seed the engine's random numbers\n"
     "  --time TIME start the clock at \"YYYY-MM-DD HH:MM[:SS]\" (local time); it then\n"
     "              moves only with ticks\n"
     "  --user-name NAME  what the balloons show for %username while the ghost\n"
     "              knows no user name (default: user)\n"
     "  --lib PATH  drive the engine of a built library (librokusho.so, rokusho.dll)\n"
     "              through its exports instead of the one built into the tool;\n"
     "              --seed, --time, --log, --explain and the seed, time, frequency\n"
     "              and explain commands do not reach it\n",
     "使い方: rokusho talk GHOSTDIR [--raw] [--explain] [--watch] [--log FILE] [--seed N]\n"
     "            [--time TIME] [--user-name NAME] [--lib PATH]\n"
     "ベースウェアと同じようにゴーストを読み込んで起動し、入力（端末かパイプ）からコマンドを\n"
     "読みます。端末では行を編集でき、上矢印で前のコマンドを呼び戻せます。Ctrl-C で入力中の\n"
     "行を捨て、空のプロンプトでは quit と同じようにゴーストを終了します。GHOSTDIR はゴースト\n"
     "のいちばん上のフォルダか、その ghost/master フォルダです。エンジンが書くファイル（変数、設定、\n"
     "教えた単語）はそこに書かれます。\n"
     "  --raw       バルーンのかわりに返事の文をそのまま表示します\n"
     "  --watch     辞書、ICE リスト、descript.txt が変わるたびに lint をかけて新しい指摘を\n"
     "              表示し、reload コマンドと同じように読み込み直して、ファイルごとに\n"
     "              増えたエントリと減ったエントリを知らせます\n"
     "  --explain   返事のたびに、なぜその返事になったかを続けて表示します: 読んだリクエスト、\n"
     "              検索ごとの成り立った条件と外れた条件（ファイル:行）、抽選、スロット、\n"
     "              コマンド、代入、ICE の置き換え。explain コマンドは最後の返事について\n"
     "              表示します\n"
     "  --log FILE  エンジンのトレースを FILE に書かせます（SHIORI.log か SHIORI_U.log。\n"
     "              フォルダなら SHIORI_U.log、そこに SHIORI.log があればそれに書きます）\n"
     "  --seed N    エンジンの乱数の種を決めます\n"
     "  --time TIME 時計を \"YYYY-MM-DD HH:MM[:SS]\"（ローカル時刻）から始めます。時計は\n"
     "              ティックでだけ進みます\n"
     "  --user-name NAME  ゴーストがユーザー名を知らないあいだ、バルーンで %username の\n"
     "              かわりに表示する名前（既定: user）\n"
     "  --lib PATH  ツールに組み込まれたエンジンのかわりに、ビルドしたライブラリ\n"
     "              （librokusho.so、rokusho.dll）のエンジンをそのエクスポートで動かします。\n"
     "              --seed、--time、--log、--explain と seed、time、frequency、explain\n"
     "              コマンドはそこには届きません\n"},
    {M::help_run,
     "usage: rokusho run GHOSTDIR SCRIPT [--raw] [--explain] [--watch] [--in-place]\n"
     "            [--keep-state] [--log FILE] [--seed N] [--time \"YYYY-MM-DD HH:MM\"]\n"
     "            [--user-name NAME] [--lib PATH]\n"
     "Runs the commands of SCRIPT (the talk commands plus expect lines) and prints\n"
     "the replies. SCRIPT is UTF-8 (a byte-order mark allowed) or Shift_JIS. Leading\n"
     "time and seed lines take effect before the boot.\n"
     "The ghost runs in a scratch copy without the files the engine writes as it runs\n"
     "(rkvar.txt, rkconf.txt, ai.teach.txt; stderr names those left out), so every\n"
     "run starts alike; --keep-state copies them too, --in-place uses the ghost\n"
     "itself. The clock stands still except for ticks. --explain and --lib as for\n"
     "talk. --watch runs the script again, afresh, whenever it or a dictionary, an ICE\n"
     "list or descript.txt changes, after lint's new findings and the entries that\n"
     "changed, until Ctrl-C.\n"
     "Exit status: 0 when every expect holds, 1 when one does not, 2 on bad input (with\n"
     "--watch: of the last run).\n",
     "使い方: rokusho run GHOSTDIR SCRIPT [--raw] [--explain] [--watch] [--in-place]\n"
     "            [--keep-state] [--log FILE] [--seed N] [--time \"YYYY-MM-DD HH:MM\"]\n"
     "            [--user-name NAME] [--lib PATH]\n"
     "SCRIPT のコマンド（talk のコマンドと expect の行）を実行して、返事を表示します。SCRIPT は\n"
     "UTF-8（BOM つきも可）か Shift_JIS で書きます。先頭の time と seed の行は起動の前に効きます。\n"
     "ゴーストは、エンジンが動きながら書くファイル（rkvar.txt、rkconf.txt、ai.teach.txt。\n"
     "除いたものは標準エラーに表示します）を除いた作業用のコピーで動くので、毎回同じところから\n"
     "始まります。--keep-state ならそれらもコピーし、--in-place ならゴーストそのものを使います。\n"
     "時計はティックのほかでは進みません。--explain と --lib は talk と同じです。--watch では、\n"
     "スクリプトか辞書、ICE リスト、descript.txt が変わるたびに、lint の新しい指摘と変わった\n"
     "エントリを表示してから、スクリプトを最初から実行し直します（Ctrl-C まで）。\n"
     "終了コード: expect がすべて成り立てば 0、外れたものがあれば 1、入力の誤りは 2（--watch\n"
     "では最後の実行のもの）。\n"},
    {M::help_simulate,
     "usage: rokusho simulate GHOSTDIR --minutes N [--frequency F] [--seed N]\n"
     "            [--time \"YYYY-MM-DD HH:MM\"] [--in-place] [--keep-state] [--raw]\n"
     "            [--log FILE] [--user-name NAME]\n"
     "Boots the ghost and sends N minutes of once-a-second ticks in fast-forward,\n"
     "the clock advancing with them, and prints what the ghost says and when.\n"
     "--frequency sets the talk frequency for the run (1, 2, 3: about every 7, 3, 1\n"
     "minutes; above 3: every F seconds; 0: never). Runs in a scratch copy as run\n"
     "does, unless --in-place. N runs from 0 to 525600 (a year). On a terminal it\n"
     "shows its progress on stderr.\n",
     "使い方: rokusho simulate GHOSTDIR --minutes N [--frequency F] [--seed N]\n"
     "            [--time \"YYYY-MM-DD HH:MM\"] [--in-place] [--keep-state] [--raw]\n"
     "            [--log FILE] [--user-name NAME]\n"
     "ゴーストを起動し、1 秒ごとのティックを N 分ぶん早送りで送って（時計もそれにつれて\n"
     "進みます）、ゴーストがいつ何を話したかを表示します。--frequency はこの実行のあいだの\n"
     "おしゃべりの頻度です（1、2、3: およそ 7 分、3 分、1 分ごと。3 より大きければ F 秒ごと。\n"
     "0: 話さない）。--in-place でなければ、run と同じく作業用のコピーで動きます。N は 0 から\n"
     "525600（1 年）までです。端末では進み具合を標準エラーに表示します。\n"},
    {M::help_request,
     "usage: rokusho request GHOSTDIR [FILE] [--lib PATH] [--in-place] [--keep-state]\n"
     "Loads the ghost, sends one raw request read from FILE (or the input), and\n"
     "prints the reply bytes exactly as the engine gave them. Line ends become\n"
     "CR LF and the closing empty line is added. The ghost is not booted; it runs\n"
     "in a scratch copy as with run. --lib as for talk.\n"
     "Exit status: 0 with a reply, 1 when the engine gave none, 2 on bad input.\n",
     "使い方: rokusho request GHOSTDIR [FILE] [--lib PATH] [--in-place] [--keep-state]\n"
     "ゴーストを読み込み、FILE（なければ入力）から読んだリクエストをそのままひとつ送って、\n"
     "エンジンが返したバイトをそのまま表示します。行末は CR LF にし、最後の空行を足します。\n"
     "ゴーストは起動しません。run と同じく作業用のコピーで動きます。--lib は talk と同じです。\n"
     "終了コード: 返事があれば 0、エンジンが返事をしなければ 1、入力の誤りは 2。\n"},
    {M::help_dtx,
     "usage: rokusho dtx encode|decode IN OUT\n"
     "encode writes the scrambled form of a plain dictionary or list; decode\n"
     "writes the plain text back. OUT must not be IN.\n",
     "使い方: rokusho dtx encode|decode IN OUT\n"
     "encode はふつうの辞書かリストのスクランブル形式を書き出し、decode はもとの文に戻して書き出します。\n"
     "OUT に IN と同じファイルは使えません。\n"},
    {M::help_pack,
     "usage: rokusho pack GHOSTROOT [-o FILE.nar] [--list] [--updates] [--force]\n"
     "            [--include PATTERN] [--exclude PATTERN]\n"
     "Packs the ghost's top folder (the one holding ghost/master/ and usually shell/) into\n"
     "the archive a host installs when it is dropped on it. Lint runs first; an error stops\n"
     "the pack unless --force. install.txt is packed as written, or made from\n"
     "ghost/master/descript.txt when there is none. Left out, each named once with the\n"
     "reason: the engine's state and logs, editors' and file managers' copies, what the\n"
     "system leaves, version control, developer_options.txt itself and what it marks nonar\n"
     "(the manual's chapter 15 tells the names).\n"
     "  -o FILE      the archive (default: GHOSTROOT's name with .nar, beside it)\n"
     "  --list       print what goes in and what is left out, and why; write nothing\n"
     "  --updates    write updates2.dau and updates.txt into GHOSTROOT for network updates\n"
     "               instead (leaving out what developer_options.txt marks noupdate)\n"
     "  --force      pack even when lint finds errors\n"
     "  --include PATTERN  put back files a rule left out; --exclude PATTERN  leave out more\n"
     "               (a path from GHOSTROOT, * within a name, a folder for all it holds; a\n"
     "               pattern without / matches a name in any folder; both may repeat)\n"
     "Exit status: 0 when written, 1 when lint's errors stop it, 2 on bad input.\n",
     "使い方: rokusho pack GHOSTROOT [-o FILE.nar] [--list] [--updates] [--force]\n"
     "            [--include PATTERN] [--exclude PATTERN]\n"
     "ゴーストのいちばん上のフォルダ（ghost/master/ と、ふつうは shell/ のあるフォルダ）を、\n"
     "ベースウェアにドロップするとインストールされるアーカイブにまとめます。先に lint をかけ、\n"
     "エラーがあれば --force でないかぎり止まります。install.txt は書かれたとおりに入れ、\n"
     "なければ ghost/master/descript.txt から作ります。次のものは、理由をつけて一度ずつ\n"
     "知らせたうえで入れません: エンジンの状態ファイルとログ、エディタやファイラーのコピー、\n"
     "システムが残すもの、バージョン管理、developer_options.txt そのものとそこで nonar と\n"
     "したもの（名前はマニュアルの 15 章にあります）。\n"
     "  -o FILE      アーカイブ（既定: GHOSTROOT の名前に .nar をつけ、その隣に置きます）\n"
     "  --list       入るものと入らないもの、その理由を表示します。何も書きません\n"
     "  --updates    かわりにネットワーク更新用の updates2.dau と updates.txt を GHOSTROOT に\n"
     "               書きます（developer_options.txt で noupdate としたものは除きます）\n"
     "  --force      lint がエラーを見つけてもまとめます\n"
     "  --include PATTERN  規則で除かれたファイルを戻します。--exclude PATTERN  さらに除きます\n"
     "               （GHOSTROOT からのパス。* は名前の中の任意の文字列、フォルダなら中身すべて。\n"
     "               / のないパターンはどのフォルダの名前にも合います。どちらも繰り返せます）\n"
     "終了コード: 書けたら 0、lint のエラーで止まったら 1、入力の誤りは 2。\n"},
    {M::help_new,
     "usage: rokusho new DIR [--lang ja|en]\n"
     "Makes DIR, a ghost's top folder to start from: install.txt, ghost/master/ with\n"
     "descript.txt and a dictionary (boot, close, a double-click menu, random talk, a word\n"
     "class in a slot, comments that point to the manual's chapters) and shell/master/ with\n"
     "plain surfaces. The ghost is named after the folder. DIR must not exist or be empty.\n"
     "  --lang ja|en  the language of the dictionary and its comments, as of the messages\n"
     "                (default: ROKUSHO_LANG, then the system's language)\n"
     "Exit status: 0 when made, 2 on bad input.\n",
     "使い方: rokusho new DIR [--lang ja|en]\n"
     "ひな形のゴーストのいちばん上のフォルダ DIR を作ります: install.txt、descript.txt と辞書\n"
     "（起動、終了、ダブルクリックのメニュー、ランダムトーク、スロットに入れた単語の種類、\n"
     "マニュアルの章を示すコメント）のある ghost/master/、飾りのないサーフェスのある\n"
     "shell/master/。ゴーストの名前はフォルダの名前になります。DIR はまだないか、空の\n"
     "フォルダでなければなりません。\n"
     "  --lang ja|en  辞書とコメントの言語。メッセージの言語も同じです\n"
     "                （既定: ROKUSHO_LANG、なければシステムの言語）\n"
     "終了コード: 作れたら 0、入力の誤りは 2。\n"},
    {M::help_lsp,
     "usage: rokusho lsp\n"
     "A language server (the Language Server Protocol over the standard input and\n"
     "output) for the ghost of the editor's folder, or of the folder of the first file\n"
     "opened: lint's findings as the author types, for the whole ghost, hover, completion,\n"
     "go to definition, find references, the entries of a file, and quick fixes. The\n"
     "messages are in the client's language (Japanese or English; else as the tool's).\n"
     "The ghost is checked in a scratch copy: the server writes no file of the ghost.\n"
     "An editor starts it; the VS Code extension is in the release zip.\n",
     "使い方: rokusho lsp\n"
     "エディタのフォルダ（なければ最初に開いたファイルのフォルダ）のゴーストのための言語\n"
     "サーバーです（標準入出力で Language Server Protocol を話します）: 入力するそばから\n"
     "ゴースト全体への lint の指摘、ホバー、補完、定義へ移動、参照の検索、ファイルのエントリの\n"
     "一覧、クイックフィックス。メッセージはクライアントの言語（日本語か英語。なければツールの\n"
     "言語）です。ゴーストは作業用のコピーで調べるので、ゴーストのファイルは何も書きません。\n"
     "エディタが起動します。VS Code の拡張機能は配布 zip にあります。\n"},
    {M::lint_help_head,
     "usage: rokusho lint GHOSTDIR [--strict] [--format plain|json|github|msvc] [--lang en|ja]\n"
     "                 [--show-suppressed]\n"
     "Loads the dictionaries as the engine does and checks them, with the files around them.\n"
     "--format plain (the default) prints each finding as\n"
     "  file:line: error|warning|note: message [code]\n"
     "then a line \"  hint:\" telling how to fix it, and a summary of what loaded. The others\n"
     "print the findings alone:\n"
     "  json    one JSON list ([] when clean) of {file, line, column, end_column, severity,\n"
     "          code, message, hint}; the columns count characters, null when not known\n"
     "  github  workflow annotations: ::error file=F,line=L,col=C,endColumn=E,title=CODE::TEXT\n"
     "  msvc    file(line,col): error CODE: message (hint: ...)\n"
     "--lang ja|en: the language of the messages and hints (default: ROKUSHO_LANG, else the\n"
     "system's language).\n"
     "A comment line \"// lint: ignore CODE ...\" just before a line, or before the entry the line\n"
     "belongs to, suppresses those codes there; the codes listed in ghost/master/lint-ignore.txt\n"
     "are suppressed everywhere. --show-suppressed lists them, marked; they never count.\n"
     "Exit status: 1 when there are errors (--strict: or warnings), else 0 (notes never fail);\n"
     "2 on bad input.\n"
     "The checks, by code (E error, W warning, N note):\n",
     "使い方: rokusho lint GHOSTDIR [--strict] [--format plain|json|github|msvc] [--lang en|ja]\n"
     "                 [--show-suppressed]\n"
     "エンジンと同じように辞書を読み込み、まわりのファイルも含めて調べます。\n"
     "--format plain（既定）では、指摘をひとつずつ\n"
     "  ファイル:行: error|warning|note: メッセージ [コード]\n"
     "の形で表示し、直し方を示す \"  ヒント:\" の行を続け、最後に読み込めたものをまとめます。\n"
     "ほかの形式は指摘だけを出します:\n"
     "  json    {file, line, column, end_column, severity, code, message, hint} の JSON の\n"
     "          リストひとつ（問題がなければ []）。列は文字で数え、わからなければ null\n"
     "  github  ワークフローの注釈: ::error file=F,line=L,col=C,endColumn=E,title=CODE::TEXT\n"
     "  msvc    file(line,col): error CODE: message (hint: ...)\n"
     "--lang ja|en: メッセージとヒントの言語（既定: ROKUSHO_LANG、なければシステムの言語）。\n"
     "行の直前、またはその行のあるエントリの直前にコメントの行 \"// lint: ignore CODE ...\" を\n"
     "書くと、そこではそのコードを知らせません。ghost/master/lint-ignore.txt に並べたコードは\n"
     "どこでも知らせません。--show-suppressed なら印をつけて表示します（数には入りません）。\n"
     "終了コード: エラーがあれば 1（--strict では警告でも）、なければ 0（注意では失敗しません）。\n"
     "入力の誤りは 2。\n"
     "調べること（コード順。E エラー、W 警告、N 注意）:\n"},
    {M::lint_group_loader, "what the loader skips", "読み込みで読み飛ばすもの"},
    {M::lint_group_condition_check, "the engine's condition check", "エンジンの条件の検査"},
    {M::lint_group_entries, "entries", "エントリ"},
    {M::lint_group_conditions, "conditions", "条件"},
    {M::lint_group_sentences, "sentences", "文"},
    {M::lint_group_files, "files", "ファイル"},
    {M::unknown_command, "unknown command {1} (see rokusho --help)",
     "{1} というコマンドはありません（rokusho --help を見てください）"},
    {M::unexpected_failure, "unexpected failure{1}", "予期しないエラーが起きました{1}"},
    {M::lang_bad, "--lang is ja or en, not {1}", "--lang には ja か en を指定してください: {1}"},
    {M::option_needs_value, "{1} needs a value", "{1} には値が要ります"},
    {M::option_unknown, "unknown option {1}", "{1} というオプションはありません"},
    {M::expected_one, "{1}: expected one {2} (see rokusho {1} --help)",
     "{1}: {2} をひとつ指定してください（rokusho {1} --help を見てください）"},
    {M::run_expected_two, "run: expected GHOSTDIR and SCRIPT (see rokusho run --help)",
     "run: GHOSTDIR と SCRIPT を指定してください（rokusho run --help を見てください）"},
    {M::request_expected,
     "request: expected GHOSTDIR and at most one FILE (see rokusho request --help)",
     "request: GHOSTDIR と、多くてもひとつの FILE を指定してください（rokusho request --help を"
     "見てください）"},
    {M::lib_no_option, "{1} does not reach the engine of a library (--lib)",
     "{1} はライブラリ（--lib）のエンジンには届きません"},
    {M::lib_no_explain,
     "--explain needs the engine built into the tool: a library (--lib) keeps no trace of its "
     "answers",
     "--explain にはツールに組み込まれたエンジンが要ります: ライブラリ（--lib）は返事の"
     "トレースを残しません"},
    {M::time_bad, "--time: not a time (YYYY-MM-DD HH:MM[:SS]): {1}",
     "--time: 時刻（YYYY-MM-DD HH:MM[:SS]）ではありません: {1}"},
    {M::seed_bad, "--seed: not a number: {1}", "--seed: 数ではありません: {1}"},
    {M::talk_note_commands, "(type help for the commands, quit to leave)\n",
     "（help でコマンドの一覧、quit で終了します）\n"},
    {M::talk_note_watching, "(watching {1}: a change reloads the ghost)\n",
     "（{1} を見張っています: 変わるとゴーストを読み込み直します）\n"},
    {M::changed_files, "(changed: {1})\n", "（変わったファイル: {1}）\n"},
    {M::raw_note, "(request lines, then an empty line)\n",
     "（リクエストの行を入力し、最後に空行を入れてください）\n"},
    {M::ctrl_c_closing, "(Ctrl-C: closing the ghost as quit does)\n",
     "（Ctrl-C: quit と同じようにゴーストを終了します）\n"},
    {M::script_unreadable, "run: cannot read script {1}",
     "run: スクリプト {1} を読めません"},
    {M::expectations_failed_one, "{1} expectation failed\n", "{1} 件の expect が外れました\n"},
    {M::expectations_failed_many, "{1} expectations failed\n",
     "{1} 件の expect が外れました\n"},
    {M::run_watch_no_lib,
     "run: --watch starts each run with a fresh engine, which a library (--lib) cannot give",
     "run: --watch は毎回新しいエンジンで始めますが、ライブラリ（--lib）ではそれができません"},
    {M::run_watch_no_in_place,
     "run: --watch runs the script again and again: not --in-place, where each run would start "
     "from what the last one wrote",
     "run: --watch はスクリプトを何度も実行するので、--in-place とはいっしょに使えません"
     "（前の実行が書いたものから始まってしまいます）"},
    {M::run_note_watching,
     "(watching {1} and {2}: a change runs the script again; Ctrl-C to stop)\n",
     "（{1} と {2} を見張っています: 変わるとスクリプトを実行し直します。Ctrl-C で止めます）\n"},
    {M::cannot_open, "cannot open {1}", "{1} を開けません"},
    {M::minutes_required, "simulate: --minutes N is required",
     "simulate: --minutes N を指定してください"},
    {M::minutes_bad, "simulate: --minutes: not a number from 0 to {1} (a year): {2}",
     "simulate: --minutes: 0 から {1}（1 年）までの数ではありません: {2}"},
    {M::frequency_bad, "simulate: --frequency: not a number from 0 to 32767: {1}",
     "simulate: --frequency: 0 から 32767 までの数ではありません: {1}"},
    {M::simulate_boot, "[{1} boot]\n", "[{1} 起動]\n"},
    {M::simulate_end, "[{1} end] {2}, the ghost spoke {3}\n",
     "[{1} 終了] {2}のあいだに、ゴーストは{3}話しました\n"},
    {M::minutes_one, "{1} minute", "{1} 分"},
    {M::minutes_many, "{1} minutes", "{1} 分"},
    {M::times_one, "{1} time", " {1} 回"},
    {M::times_many, "{1} times", " {1} 回"},
    {M::simulate_progress, "({1} of {2} minutes)", "（{2} 分のうち {1} 分）"},
    {M::simulate_interrupted, "simulate: interrupted", "simulate: 中断しました"},
    {M::dtx_expected, "dtx: expected encode|decode IN OUT (see rokusho dtx --help)",
     "dtx: encode|decode IN OUT を指定してください（rokusho dtx --help を見てください）"},
    {M::dtx_unknown_mode, "dtx: unknown mode {1} (encode or decode)",
     "dtx: {1} というモードはありません（encode か decode です）"},
    {M::dtx_same_file, "dtx: {1} is the input; write to another file",
     "dtx: {1} は入力のファイルです。別のファイルに書いてください"},
    {M::cannot_read, "cannot read {1}", "{1} を読めません"},
    {M::cannot_write, "cannot write {1}", "{1} を書けません"},
    {M::dtx_not_scrambled, "dtx: {1} is not in the scrambled form",
     "dtx: {1} はスクランブル形式ではありません"},
    {M::request_no_reply, "request: the engine gave no reply",
     "request: エンジンは返事をしませんでした"},
    {M::lint_format_bad, "lint: --format is plain, json, github or msvc, not {1}",
     "lint: --format には plain、json、github、msvc のどれかを指定してください: {1}"},
    {M::pack_updates_with_o, "pack: --updates writes into GHOSTROOT; -o names an archive",
     "pack: --updates は GHOSTROOT に書きます。-o はアーカイブを指定するものです"},
    {M::lsp_no_arguments, "lsp: takes no arguments (see rokusho lsp --help)",
     "lsp: 引数はとりません（rokusho lsp --help を見てください）"},

    {M::ctrl_c_note, "(Ctrl-C: the line is dropped; Ctrl-C again or quit to leave)\n",
     "（Ctrl-C: 行を捨てました。もう一度 Ctrl-C か quit で終了します）\n"},

    {M::state_left_out, "(left out, so that every run starts alike: {1}; --keep-state keeps them)\n",
     "（毎回同じところから始まるように除きました: {1}。--keep-state なら残します）\n"},
    {M::state_unsaved,
     "rokusho: the ghost's state cannot be saved in {1} ({2}): variables, settings and taught "
     "words last only this session\n",
     "rokusho: ゴーストの状態を {1} に保存できません（{2}）: 変数、設定、教えた単語は"
     "このセッションのあいだしか残りません\n"},
    {M::folder_unwritable, "the folder cannot be written", "フォルダに書き込めません"},
    {M::state_not_file, "{1} is not a file", "{1} がファイルではありません"},
    {M::state_read_only, "{1} is read-only", "{1} が読み取り専用です"},
    {M::no_temporary_dir, "no temporary directory for the scratch copy",
     "作業用のコピーを置く一時フォルダがありません"},
    {M::cannot_copy, "cannot copy {1} to {2}: {3}", "{1} を {2} にコピーできません: {3}"},
    {M::cannot_make_scratch, "cannot create a scratch directory in {1}",
     "{1} に作業用のフォルダを作れません"},

    {M::script_utf16, "the script is saved in UTF-16; save it as UTF-8",
     "スクリプトが UTF-16 で保存されています。UTF-8 で保存してください"},
    {M::script_bom_not_utf8, "the script begins with a UTF-8 byte-order mark but is not UTF-8",
     "スクリプトは UTF-8 の BOM で始まっていますが、UTF-8 ではありません"},
    {M::script_unknown_encoding, "the script is neither UTF-8 nor Shift_JIS; save it as UTF-8",
     "スクリプトは UTF-8 でも Shift_JIS でもありません。UTF-8 で保存してください"},

    {M::unspellable_name,
     ": its name holds characters that the system code page ({1}) lacks, and it has no short "
     "name",
     ": 名前にシステムのコードページ（{1}）にない文字があり、短い名前もありません"},
    {M::not_a_directory, "not a directory: {1} (GHOSTDIR is the ghost's folder)",
     "フォルダではありません: {1}（GHOSTDIR はゴーストのフォルダです）"},
    {M::ghost_not_found, "ghost directory not found: {1}",
     "ゴーストのフォルダが見つかりません: {1}"},
    {M::ghost_unreadable, "cannot read ghost directory: {1}",
     "ゴーストのフォルダを読めません: {1}"},
    {M::no_dictionaries, "no dictionaries (ai*.txt, ai*.dtx) in {1}",
     "{1} に辞書（ai*.txt、ai*.dtx）がありません"},
    {M::log_folder_note, "(--log: {1} is a folder; the engine writes its log to {2})\n",
     "（--log: {1} はフォルダなので、エンジンはログを {2} に書きます）\n"},
    {M::log_bad_name, "--log: the engine writes only SHIORI.log or SHIORI_U.log, not {1}",
     "--log: エンジンが書けるのは SHIORI.log か SHIORI_U.log だけです: {1}"},
    {M::log_shadowed, "--log: {1} exists and the engine would write there instead",
     "--log: {1} があるので、エンジンはかわりにそちらに書いてしまいます"},
    {M::log_cannot_create, "--log: cannot create {1}", "--log: {1} を作れません"},
    {M::log_cannot_open_in, "--log: the engine cannot open a file in {1}{2}",
     "--log: エンジンは {1} のファイルを開けません{2}"},
    {M::lib_cannot_name, "--lib: cannot name {1} to the system{2}",
     "--lib: {1} をシステムに渡せません{2}"},
    {M::engine_cannot_open, "the engine cannot open {1}{2}", "エンジンは {1} を開けません{2}"},
    {M::engine_could_not_load, "the engine could not load {1}",
     "エンジンは {1} を読み込めませんでした"},

    {M::no_reply, "(no reply: the engine failed on this request)\n",
     "（返事がありません: エンジンはこのリクエストで失敗しました）\n"},
    {M::reply_to, "(to {1})\n", "（{1}へ）\n"},
    {M::nothing_shown, "(200 OK, nothing shown)\n", "（200 OK、表示するものはありません）\n"},
    {M::expectation_failed, "{1}expectation failed: {2}\n", "{1}expect が外れました: {2}\n"},
    {M::counts_none, "none", "なし"},
    {M::status_words, "words {1}", "単語 {1}"},
    {M::status_other, "other {1}", "ほか {1}"},
    {M::status_figures, "{1} ({2})", "{1}（{2}）"},
    {M::status_complexity, "{1}, complexity {2}", "{1}、複雑さ {2}"},
    {M::status_built_in, "built-in {1}", "組み込み {1}"},
    {M::status_taught, "; with taught {1}", "。教えたものを含めて {1}"},
    {M::status_entries, "entries: {1}\n", "エントリ: {1}\n"},
    {M::status_clock, "clock: {1}, host up {2}h{3}m, {4} ticks\n",
     "時計: {1}、ベースウェアの起動から {2} 時間 {3} 分、ティック {4} 回\n"},
    {M::status_talk, "talk: frequency {1}, seconds counted {2}, user name \"{3}\"",
     "おしゃべり: 頻度 {1}、数えた秒数 {2}、ユーザー名「{3}」"},
    {M::status_news, ", news told {1} of {2}", "、ニュース {2} 件のうち {1} 件を話しました"},
    {M::status_dictionaries, "\ndictionaries: {1}\n", "\n辞書: {1}\n"},
    {M::count_entries, "{1} entries", "エントリ {1}"},
    {M::count_random_talk, "{1} random talk", "ランダムトーク {1}"},
    {M::count_chains, "{1} chains", "連鎖 {1}"},
    {M::count_events, "{1} events", "イベント {1}"},
    {M::count_variables, "{1} variables", "変数 {1}"},
    {M::on_or_off, "expected on or off, not {1}", "on か off を指定してください: {1}"},
    {M::unclosed_quote, "unclosed quote: {1}", "引用符が閉じられていません: {1}"},
    {M::command_usage, "usage: {1}: {2}", "使い方: {1}: {2}"},
    {M::not_a_number, "not a number: {1}", "数ではありません: {1}"},
    {M::not_a_time, "not a time (YYYY-MM-DD HH:MM[:SS]): {1}",
     "時刻（YYYY-MM-DD HH:MM[:SS]）ではありません: {1}"},
    {M::unknown_command_line, "unknown command: {1}", "コマンドではありません: {1}"},
    {M::boot_echo, "> (boot) OnBoot\n", "> （起動） OnBoot\n"},
    {M::label_random_talk, "random talk", "ランダムトーク"},
    {M::label_jump, "jump", "ジャンプ"},
    {M::reloaded, "(reloaded {1})\n", "（{1}を読み込み直しました）\n"},
    {M::lib_no_command, "{1} does not reach the engine of a library (--lib): {2}",
     "{1} はライブラリ（--lib）のエンジンには届きません: {2}"},
    {M::explain_needs_engine,
     "explain needs the engine built into the tool, not a library (--lib)",
     "explain にはツールに組み込まれたエンジンが要ります。ライブラリ（--lib）では使えません"},
    {M::nothing_to_explain, "(no reply to explain yet)\n", "（まだ説明する返事がありません）\n"},
    {M::expect_not_in, "\"{1}\" not in:\n{2}", "「{1}」は出ていません:\n{2}"},
    {M::expect_shown, "\"{1}\" shown:\n{2}", "「{1}」が出ています:\n{2}"},
    {M::expect_not_in_reply, "\"{1}\" not in the reply:\n{2}", "「{1}」は返事の文にありません:\n{2}"},
    {M::expect_status, "status {1} expected, got {2}\n",
     "ステータス {1} のはずが、{2} でした\n"},
    {M::no_other_ghosts, "(no other ghosts)\n", "（ほかのゴーストはいません）\n"},
    {M::other_ghosts, "(other ghosts: {1})\n", "（ほかのゴースト: {1}）\n"},
    {M::session_help,
     "Commands:\n"
     "  OnEvent [REF0 ...]     an event with its references (\"\" for an empty one),\n"
     "                         e.g. OnMouseDoubleClick 0 0 0 0 Head\n"
     "  event NAME [REF0 ...]  the same for any event name\n"
     "  say TEXT               say something to the ghost (a communication)\n"
     "  teach WORD [CLASS]     teach a word (CLASS goes in Reference0)\n"
     "  tick [N]               let N seconds pass (once-a-second ticks)\n"
     "  raw                    type a raw request, ended by an empty line (it is sent\n"
     "                         as typed: add Charset: UTF-8 for text beyond ASCII)\n"
     "  string ID | word TYPE  resource strings and words\n"
     "  words TEXT             the dictionary's words that TEXT holds, with their classes\n"
     "  ghost [NAME ...]       announce other ghosts on the desktop (none: clear)\n"
     "  offscreen on|off       the host's off-screen flag in the ticks\n"
     "  overlap on|off         the host's overlap flag in the ticks\n"
     "  frequency N            set the talk frequency (not saved)\n"
     "  seed N                 seed the engine's random numbers\n"
     "  time YYYY-MM-DD HH:MM  set the clock (it then moves only with ticks)\n"
     "  status                 the ghost's figures and the host's state\n"
     "  reload                 load the ghost again after lint, as a host does when its\n"
     "                         dictionaries change (variables and settings stay), and\n"
     "                         show the findings, the counts and the entries that changed\n"
     "  explain                why the ghost gave its last reply: the lookups, the\n"
     "                         conditions that held and failed, the draws, slots,\n"
     "                         commands, assignments and ICE replacements\n"
     "  expect TEXT            what the last command showed holds TEXT (in run scripts)\n"
     "  expect-not TEXT        it did not show TEXT\n"
     "  expect-status CODE     the status of its last reply begins with CODE\n"
     "  expect-raw TEXT        the reply text holds TEXT\n"
     "  quit                   close the ghost and leave\n"
     "Lines beginning with # are comments.\n",
     "コマンド:\n"
     "  OnEvent [REF0 ...]     イベントをリファレンスつきで送ります（空のものは \"\"）。\n"
     "                         例: OnMouseDoubleClick 0 0 0 0 Head\n"
     "  event NAME [REF0 ...]  どんな名前のイベントでも同じように送ります\n"
     "  say TEXT               ゴーストに話しかけます（コミュニケート）\n"
     "  teach WORD [CLASS]     単語を教えます（CLASS は Reference0 に入ります）\n"
     "  tick [N]               N 秒を過ぎさせます（1 秒ごとのティック）\n"
     "  raw                    リクエストをそのまま入力し、空行で終えます（入力どおりに\n"
     "                         送るので、ASCII 以外の文字には Charset: UTF-8 を足します）\n"
     "  string ID | word TYPE  リソースの文字列と単語\n"
     "  words TEXT             TEXT に含まれる辞書の単語を、その種類とともに表示します\n"
     "  ghost [NAME ...]       デスクトップにいるほかのゴーストを知らせます（なし: 消す）\n"
     "  offscreen on|off       ティックで送るベースウェアの見切れフラグ\n"
     "  overlap on|off         ティックで送るベースウェアの重なりフラグ\n"
     "  frequency N            おしゃべりの頻度を決めます（保存しません）\n"
     "  seed N                 エンジンの乱数の種を決めます\n"
     "  time YYYY-MM-DD HH:MM  時計を合わせます（そのあとはティックでだけ進みます）\n"
     "  status                 ゴーストの数字とベースウェアの状態\n"
     "  reload                 辞書が変わったときのベースウェアと同じように、lint のあとで\n"
     "                         ゴーストを読み込み直し（変数と設定は残ります）、指摘、数、\n"
     "                         変わったエントリを表示します\n"
     "  explain                最後の返事がなぜそうなったか: 検索、成り立った条件と外れた\n"
     "                         条件、抽選、スロット、コマンド、代入、ICE の置き換え\n"
     "  expect TEXT            直前のコマンドの表示に TEXT があること（run のスクリプトで）\n"
     "  expect-not TEXT        TEXT が表示されなかったこと\n"
     "  expect-status CODE     直前の返事のステータスが CODE で始まること\n"
     "  expect-raw TEXT        返事の文に TEXT があること\n"
     "  quit                   ゴーストを終了して抜けます\n"
     "# で始まる行はコメントです。\n"},

    {M::install_type, "install.txt: type is {1}: a ghost's archive says type,ghost",
     "install.txt: type が {1} です: ゴーストのアーカイブは type,ghost と書きます"},
    {M::install_no_type, "install.txt: no type line: a ghost's archive says type,ghost",
     "install.txt: type の行がありません: ゴーストのアーカイブは type,ghost と書きます"},
    {M::install_no_name, "install.txt: no name line (name,THE GHOST'S NAME)",
     "install.txt: name の行がありません（name,ゴーストの名前）"},
    {M::install_no_directory,
     "install.txt: no directory line (directory,FOLDER): the host installs the ghost into "
     "ghost/FOLDER",
     "install.txt: directory の行がありません（directory,フォルダ）: ベースウェアはゴーストを "
     "ghost/フォルダ にインストールします"},
    {M::install_bad_directory,
     "install.txt: directory,{1} is no folder name (none of \\ / : * ? \" < > |)",
     "install.txt: directory,{1} はフォルダの名前になりません（\\ / : * ? \" < > | は使えません）"},
    {M::install_no_name_anywhere,
     "ghost/master/descript.txt has no name line, and there is no install.txt to take the "
     "ghost's name from",
     "ghost/master/descript.txt に name の行がなく、ゴーストの名前をとる install.txt も"
     "ありません"},
    {M::list_left_out, "left out: {1} ({2})\n", "入れない: {1}（{2}）\n"},
    {M::list_in, "in: {1}\n", "入れる: {1}\n"},
    {M::list_in_made, "in: {1} (made from descript.txt)\n",
     "入れる: {1}（descript.txt から作りました）\n"},
    {M::warning_line, "warning: {1}\n", "警告: {1}\n"},
    {M::module_not_packed,
     "ghost/master/descript.txt names shiori,{1}, which the archive does not hold: put the DLL "
     "into ghost/master/",
     "ghost/master/descript.txt は shiori,{1} を示していますが、アーカイブにありません: DLL を "
     "ghost/master/ に置いてください"},
    {M::packed_one, "packed {1} file{2} into {3}\n", "{1} 個のファイル{2}を {3} にまとめました\n"},
    {M::packed_many, "packed {1} files{2} into {3}\n", "{1} 個のファイル{2}を {3} にまとめました\n"},
    {M::packed_made, " (install.txt made from descript.txt)",
     "（install.txt は descript.txt から作りました）"},
    {M::update_name_unspellable,
     "{1}: the update files name files in Shift_JIS, which cannot spell this name; rename it "
     "or leave it out (noupdate)",
     "{1}: 更新ファイルはファイルの名前を Shift_JIS で書くので、この名前は書けません。名前を"
     "変えるか、除いてください（noupdate）"},
    {M::no_homeurl,
     "ghost/master/descript.txt has no homeurl: hosts update a ghost from the address it names "
     "(homeurl,https://.../)",
     "ghost/master/descript.txt に homeurl がありません: ベースウェアはそこに書いたアドレスから"
     "ゴーストを更新します（homeurl,https://.../）"},
    {M::wrote_updates_one, "wrote updates2.dau and updates.txt: {1} file\n",
     "updates2.dau と updates.txt を書きました: ファイル {1} 個\n"},
    {M::wrote_updates_many, "wrote updates2.dau and updates.txt: {1} files\n",
     "updates2.dau と updates.txt を書きました: ファイル {1} 個\n"},
    {M::lint_stops_pack, "pack: lint found errors; fix them, or pack with --force",
     "pack: lint がエラーを見つけました。直すか、--force をつけてまとめてください"},
    {M::why_state, "the engine's own state, written as the ghost runs",
     "ゴーストが動くあいだにエンジンが書く状態ファイル"},
    {M::why_log, "the engine's log", "エンジンのログ"},
    {M::why_editor_copy, "an editor's or file manager's copy", "エディタかファイラーのコピー"},
    {M::why_system, "left by the system", "システムが残したもの"},
    {M::why_version_control, "version control", "バージョン管理"},
    {M::why_packing_options, "the author's packing options", "作者のパックの設定"},
    {M::why_lint_settings, "the author's lint settings", "作者の lint の設定"},
    {M::why_archive_written, "the archive being written", "いま書いているアーカイブ"},
    {M::why_update_files, "the update files", "更新ファイル"},
    {M::developer_option_unknown, "{1}:{2}: unknown option \"{3}\" (nonar or noupdate)",
     "{1}:{2}: \"{3}\" というオプションはありません（nonar か noupdate です）"},
    {M::folder_unreadable, "cannot read the folder {1}: {2}", "フォルダ {1} を読めません: {2}"},
    {M::not_a_folder, "not a folder: {1}", "フォルダではありません: {1}"},
    {M::no_ghost_root,
     "{1} holds no ghost/master/descript.txt: give the ghost's top folder, the one that holds "
     "ghost/master/",
     "{1} に ghost/master/descript.txt がありません: ゴーストのいちばん上のフォルダ（ghost/master/ "
     "のあるフォルダ）を指定してください"},

    {M::file_removed, "{1} (removed)", "{1}（消えました）"},
    {M::entries_more, "... and {1} more", "…ほかに {1} 件"},
    {M::entries_changed_one, "{1}: {2} entry added, {3} removed\n",
     "{1}: 増えたエントリ {2} 件、減ったエントリ {3} 件\n"},
    {M::entries_changed_many, "{1}: {2} entries added, {3} removed\n",
     "{1}: 増えたエントリ {2} 件、減ったエントリ {3} 件\n"},

    {M::balloon_surface, "[surface {1}]", "[サーフェス {1}]"},
    {M::status_204, "the ghost has nothing to say to this",
     "ゴーストはこれに言うことがありません"},
    {M::status_311, "the ghost answered but did not learn the word: its sentence has no \\rk_tc",
     "ゴーストは答えましたが、単語を覚えませんでした: その文に \\rk_tc がありません"},
    {M::status_312, "the ghost answered about the word instead of learning it",
     "ゴーストは単語を覚えるかわりに、その単語について答えました"},
    {M::status_400, "the engine did not understand the request",
     "エンジンはリクエストを理解できませんでした"},

    {M::new_not_empty, "new: {1} already exists and is not an empty folder",
     "new: {1} はもうあり、空のフォルダではありません"},
    {M::new_cannot_write, "new: cannot write {1}", "new: {1} を書けません"},
    {M::new_made, "made {1}: try it with rokusho talk {1}, check it with rokusho lint {1}\n",
     "{1} を作りました: rokusho talk {1} で試し、rokusho lint {1} で調べられます\n"},

    {M::explain_why, "why:\n", "理由:\n"},
    {M::explain_talk_due, "the tick's count reached the talk frequency: random talk",
     "ティックの数がおしゃべりの頻度に達しました: ランダムトーク"},
    {M::explain_tick_event, "the tick makes the event {1}", "ティックがイベント {1} を起こします"},
    {M::explain_news, "news item {1} of {2}: {3}", "ニュース {2} 件のうち {1} 件目: {3}"},
    {M::explain_request, "  request: {1}", "  リクエスト: {1}"},
    {M::explain_event, ", event {1}", "、イベント {1}"},
    {M::explain_id, ", ID {1}", "、ID {1}"},
    {M::explain_references, "    references: {1}\n", "    リファレンス: {1}\n"},
    {M::explain_headers, "    headers: {1}\n", "    ヘッダ: {1}\n"},
    {M::explain_lookup, "lookup in {1} for {2}, {3} in the list",
     "{1} で {2} を検索、リストにエントリ {3}"},
    {M::explain_holds, "  holds {1}[{2}]{3}", "  成立 {1}[{2}]{3}"},
    {M::explain_fails, "  fails {1}[{2}]{3}", "  不成立 {1}[{2}]{3}"},
    {M::explain_priority, ", priority {1}", "、優先度 {1}"},
    {M::explain_chosen, "  chosen: {1} of priority {2}, drew {3} of {4}{5}: {6}",
     "  選択: 優先度 {2} のエントリ {1}から、{4} 件中 {3} 番目を引きました{5}: {6}"},
    {M::explain_nothing, "  no entry holds", "  成り立つエントリはありません"},
    {M::explain_draw_talk, "draw for {1} from the random talk", "{1} をランダムトークから抽選"},
    {M::explain_draw_words, "draw for {1} from the words", "{1} を単語から抽選"},
    {M::explain_draw_none, "{1}: no entry", "{1}: エントリがありません"},
    {M::explain_draw, "{1}: {2} of {3}{4}: {5}", "{1}: {3} 件中 {2} 番目{4}: {5}"},
    {M::explain_word, "word in the sentence: {1}, of the class {2}{3}",
     "文の中の単語: {1}、種類 {2}{3}"},
    {M::explain_slot_none, "slot {1}: no candidate, it becomes \"？\"",
     "スロット {1}: 候補がないので \"？\" になります"},
    {M::explain_slot_words, "slot {1}: {2} from the words", "スロット {1}: 単語から{2}"},
    {M::explain_slot_chains, "slot {1}: {2} from the chains", "スロット {1}: 連鎖から{2}"},
    {M::explain_command, "command {1}", "コマンド {1}"},
    {M::explain_command_external, "command {1}: not run, the request is external",
     "コマンド {1}: 外部からのリクエストなので実行しません"},
    {M::explain_assigned, "assigned {1} = {2}", "代入 {1} = {2}"},
    {M::explain_ice, "replaced by ice{1}: {2} -> {3}{4}", "ice{1} で置き換え: {2} -> {3}{4}"},
    {M::explain_ice_times, ", {1} times", "、{1} 回"},
    {M::explain_nothing_looked_up, "  (the engine looked nothing up)\n",
     "  （エンジンは何も検索しませんでした）\n"},
    {M::entries_one, "{1} entry", "{1} 件"},
    {M::entries_many, "{1} entries", "{1} 件"},
    {M::candidates_one, "{1} candidate", "候補 {1} 個"},
    {M::candidates_many, "{1} candidates", "候補 {1} 個"},
    {M::zip_too_big, "the archive would pass 4 GiB, the most the format can hold",
     "アーカイブが、この形式で扱える最大の 4 GiB を超えてしまいます"},
    {M::zip_too_many, "too many files for one archive (65535 at most)",
     "ひとつのアーカイブにはファイルが多すぎます（65535 個まで）"},

    {M::lsp_no_entry_for_key, "no entry of this ghost has this key",
     "このゴーストにはこのキーのエントリがありません"},
    {M::lsp_entries_one, "{1} entry: ", "{1} 件のエントリ："},
    {M::lsp_entries_many, "{1} entries: ", "{1} 件のエントリ："},
    {M::lsp_answers, "entries that answer it: {1}", "答えるエントリ：{1} 件"},
    {M::lsp_host_event, "an event a host sends", "ベースウェアが送るイベント"},
    {M::lsp_manual, "Manual: {1}", "マニュアル：{1}"},
    {M::lsp_fix_swap, "Write '{2}' for '{1}'", "'{1}' を '{2}' にする"},
    {M::lsp_fix_head, "Add \"{1}\" as the first line", "先頭に \"{1}\" を書く"},
    {M::lsp_fix_comma, "Escape the comma as \\,", "カンマを \\, にする"},
    {M::lsp_serving, "serving the ghost in {1}", "{1} のゴーストを受け持ちます"},
    {M::lsp_not_ghost_file, "{1} is no file of the ghost; not checked",
     "{1} はゴーストのファイルではないので、調べません"},
    {M::lsp_check_failed, "the check failed: {1}", "調べられませんでした: {1}"},
    {M::lsp_client_closed, "the client closed the connection", "クライアントが接続を閉じました"},
    {M::lsp_no_ghost_folder, "no ghost folder", "ゴーストのフォルダがありません"},
    {M::lsp_copy_unwritable, "cannot write the copy of {1}", "{1} のコピーを書けません"},
    {M::lsp_no_header_end, "input without a header end; dropped",
     "ヘッダーの終わりがない入力なので、捨てました"},
    {M::lsp_no_length, "a message without Content-Length; skipped",
     "Content-Length のないメッセージなので、飛ばしました"},
    {M::lsp_too_long, "a message of {1} bytes is too long; skipped",
     "{1} バイトのメッセージは長すぎるので、飛ばしました"},
    {M::lsp_output_closed, "the client's output is closed", "クライアントへの出力が閉じられました"},

    {M::lib_cannot_load, "--lib: cannot load {1}: {2}", "--lib: {1} を読み込めません: {2}"},
    {M::lib_lacks_entry_points, "--lib: {1} lacks load, request or unload",
     "--lib: {1} には load、request、unload のどれかがありません"},

    {M::pg_no_ghost, "no ghost is open", "ゴーストが開かれていません"},
    {M::pg_minutes_range, "minutes: a number from 1 to {1}: {2}",
     "minutes には 1 から {1} までの数を書いてください: {2}"},
    {M::pg_cannot_write, "cannot write {1}", "{1} を書けません"},
    {M::pg_cannot_hold,
     "{1}, line {2}: a character its character set cannot hold would be lost; nothing was "
     "written (a \"#charset: UTF-8\" line above it holds every character)",
     "{1} の {2} 行目: このファイルの文字コードで書けない文字があり、失われてしまうので書き込みませんでした"
     "（その行より前に \"#charset: UTF-8\" の行を書けば、どの文字も書けます）"},
    {M::pg_cannot_make, "cannot make a ghost in {1}", "{1} にゴーストを作れません"},
};
// clang-format on

static_assert(std::size(ROWS) == static_cast<size_t>(TOOL_MSG::count), "one row for every message");

} // namespace

// Turns a language name into its enum value, with the result in out and success as the return
// value. The match is exact: "ja" and "en" are taken, while "JA", "ja_JP" and "english" are
// refused. Locale names such as "ja_JP.UTF-8" therefore cannot go through here, and
// default_tool_lang tests the beginning of those itself.
bool parse_tool_lang(const std::string &name, TOOL_LANG &out) {
  // The refusal comes before out is touched, so after a false return the caller's variable still
  // holds what it held before. A caller can set its default first and keep it when the name is not
  // accepted.
  if (name != "ja" && name != "en") return false;
  // Past the test above the name is one of two, so "not ja" can only mean en at this point. A
  // third language would need a change in both lines: let in by the test alone, it would be read
  // as English. The choices in tool_lang_name and msg are two-way as well and would have to grow
  // with it.
  out = name == "ja" ? TOOL_LANG::ja : TOOL_LANG::en;
  return true;
}

// Finds the language to use when the caller has no name to go by. ROKUSHO_LANG is asked first,
// then the system's own setting, and the first source that gives an answer wins. Every path ends
// in ja or en, so there is no failure to handle, and a name in ROKUSHO_LANG that cannot be used is
// passed over without a message. Nothing is cached: the sources are read again at each call, so a
// change of the environment between two calls can change the result.
TOOL_LANG default_tool_lang() {
  // This value only gives parse_tool_lang a place to write to. It is not the fallback: when the
  // parse fails, lang is not returned, and the system's language decides further down.
  TOOL_LANG lang = TOOL_LANG::en;
  // getenv gives null when the variable is not set. The string it points to belongs to the
  // environment, so it is neither freed nor kept: it is used up in the next line, before another
  // getenv call could reuse its storage.
  const char *chosen = std::getenv("ROKUSHO_LANG");
  // The null test has to stand first, because passing chosen on builds a std::string from it,
  // which is undefined for a null pointer. A name that is not accepted is no error: with
  // ROKUSHO_LANG=fr the parse returns false and the search goes on to the system's language. The
  // same happens with ROKUSHO_LANG=ja_JP.UTF-8, as only the bare names match. ROKUSHO_LANG=en, on
  // the other hand, returns from here even on a Japanese system.
  if (chosen && parse_tool_lang(chosen, lang)) return lang;
#ifdef _WIN32
  // A Windows language identifier has the primary language in its low ten bits and the regional
  // variant above them. PRIMARYLANGID drops the variant: for 0x0411, Japanese as used in Japan,
  // 0x0411 & 0x3FF gives 0x11, which is LANG_JAPANESE. Without it the comparison would be 0x0411
  // against 0x11 and would fail. The language asked for is that of the user's interface, not the
  // regional format for dates and numbers, and the locale variables of the other branch play no
  // part here.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? TOOL_LANG::ja : TOOL_LANG::en;
#else
  // This is the order of precedence that POSIX gives for the language of messages: LC_ALL
  // overrides LC_MESSAGES, which overrides LANG. It must be kept, because the loop returns at the
  // first variable that has a value. With LC_ALL=C and LANG=ja_JP.UTF-8 the answer is en, and LANG
  // is not looked at; the other way round it would be ja.
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char *value = std::getenv(name);
    // A variable that is set but empty counts as not set, as POSIX has it, so an empty LC_ALL
    // leaves the decision to the next name. The null test must come before the dereference. A
    // value that is there ends the search whatever it says: rfind with position 0 can match only
    // at the very start, so "ja" and "ja_JP.UTF-8" give ja, while "en_US.UTF-8", "de_DE.UTF-8" and
    // "C" give en. Only the first two letters count, and they must be in lower case.
    if (value && *value)
      return std::string(value).rfind("ja", 0) == 0 ? TOOL_LANG::ja : TOOL_LANG::en;
  }
  // Reached when none of the three variables holds a value, as when the tool is started with an
  // empty environment. A locale in some other language does not come this far, since the loop has
  // already answered en for it.
  return TOOL_LANG::en;
#endif
}

// The inverse of parse_tool_lang: a name from here, passed back there, gives the same language
// again, so the spellings in the two functions have to stay equal. The result points to a string
// literal, which lasts as long as the program, so it can be kept and must not be freed. A value
// other than ja is named "en", the side that msg takes for it too, which keeps the name and the
// texts in step.
const char *tool_lang_name(TOOL_LANG lang) { return lang == TOOL_LANG::ja ? "ja" : "en"; }

// Copies pattern from left to right in a single pass, putting args[0] where {1} stands and so on
// up to args[8] for {9}. The numbers let each language keep its own word order with the same
// arguments: simulate_progress has {1} before {2} in English and {2} before {1} in Japanese. A
// marker may occur more than once, as {1} does in new_made, and is filled each time. The pattern
// must be a zero-terminated string and not null; an empty one gives an empty result.
std::string text_filled(const char *pattern, const std::vector<std::string> &args) {
  // Markers are looked for in pattern alone, and what has been added to out is not read again. An
  // argument that itself contains "{2}", as a file name may, therefore comes out as it is, and
  // callers need not escape braces in what they pass. Replacing the markers one after another in
  // the finished string would lose this.
  std::string out;
  // Going byte by byte also suits Japanese text in UTF-8: the bytes of a character beyond ASCII
  // are all 0x80 or above there, so none of them can be taken for a brace or a digit. It would not
  // hold for an encoding such as Shift_JIS, where the second byte of a character can be 0x7B, the
  // code of the opening brace.
  for (const char *p = pattern; *p; ++p) {
    // The tests stop at the first that fails, which keeps the look ahead inside the string: p[1]
    // is at worst the closing zero, and p[2] is read only once p[1] is known to be a digit. Other
    // braces are plain text, so the list {file, line, column, ...} in the lint help passes
    // unchanged. So do {0} and {10}, the latter because its third character is no closing brace,
    // which makes nine arguments the limit. There is no escape: a literal {1} can only come in
    // through an argument.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      // Markers count from 1 and args from 0: for {3}, '3' - '1' is 2, the third argument. The
      // test above holds p[1] between '1' and '9', so the difference lies from 0 to 8 and the cast
      // to an unsigned type cannot wrap round.
      const size_t n = static_cast<size_t>(p[1] - '1');
      // A marker without an argument disappears from the text, with no read past the end of args:
      // given two arguments, {3} makes n = 2, and 2 < 2 is false. Arguments for which the pattern
      // has no marker are ignored in the same way. Neither case is reported, so a row and its
      // caller that disagree show it only in the printed text. An empty argument also leaves
      // nothing behind, which suits a pattern such as packed_one, where {2} has no space before
      // it.
      if (n < args.size()) out += args[n];
      // A marker is three characters long: two are stepped over here and the third by the ++p of
      // the loop. In "a{1}b" p stands on the brace at index 1, moves to the closing one at 3, and
      // the loop goes on with b at 4. The step is taken whether or not there was an argument, so a
      // marker that found none leaves no digit or brace in the output.
      p += 2;
    } else {
      // Line ends and the spaces that line up the help texts go through here untouched. An opening
      // brace that begins no marker is copied alone and the search goes on at the very next
      // character, so in "{{1}" the first brace is kept and the {1} after it is still filled.
      out += *p;
    }
  }
  return out;
}

// Gives the finished text of one message. Nothing is added to what the row says, line ends
// included: packed_one ends in a newline and cannot_open does not, so the caller has to know which
// kind it is printing, and both languages of a row should end alike. Singular and plural are
// separate messages, and choosing between them is the caller's part: expectations_failed_one and
// expectations_failed_many differ in English and have the same text in Japanese. TOOL_MSG::count
// must not be passed, for it is the number of rows and would index just past the last one.
std::string msg(TOOL_LANG lang, TOOL_MSG id, const std::vector<std::string> &args) {
  // The enum value serves directly as the row number, so the table must list the messages in the
  // order in which TOOL_MSG declares them. The id written in each row is not consulted here. The
  // static_assert after the table compares the number of rows only: a row left out stops the
  // build, but two rows that changed places would still compile, and each message would then print
  // the other's text. A new message needs its enumerator and its row at the same position in both
  // lists.
  const MSG_ROW &row = ROWS[static_cast<size_t>(id)];
  // Both texts get the same arguments, so a given marker must stand for the same thing in row.en
  // and row.ja, though its place may differ: explain_draw says "{2} of {3}" in English and has {3}
  // first in Japanese. A marker missing from one translation silently drops its argument in that
  // language. Some texts are pieces to be put into another message, so the spaces at their ends
  // matter: packed_made begins with a space in English, where it follows a word, and with none in
  // Japanese.
  return text_filled(lang == TOOL_LANG::ja ? row.ja : row.en, args);
}

// Gives access to the table itself, for code that has to go through the texts instead of asking
// for one message. ROWS lies in the unnamed namespace, so other source files cannot name it and
// reach the rows through this function. The texts come as patterns, with their markers still in
// them, and in both languages; text_filled turns one into a message. The table lasts as long as
// the program and is constant, so the pointer can be kept, must not be freed and does not allow a
// row to be changed.
const MSG_ROW *message_rows(size_t &count) {
  // std::size takes the length from the array's type, which is known only while ROWS is still an
  // array. The return below turns it into a plain pointer that carries no length, so the caller
  // needs count to know where to stop: valid indexes run from 0 to count - 1. Whatever count held
  // before is overwritten. By the static_assert the result equals TOOL_MSG::count, so a row's
  // index can also be cast back to the message's enum value.
  count = std::size(ROWS);
  return ROWS;
}

/*
 * Fills a new or empty folder with the files of a starter ghost. new_ghost_main refuses a path
 * that already holds something, takes the ghost's name from the folder's own name, and builds the
 * texts and two images in memory before the first write. The files then go out in order, and the
 * first failure ends the run with status 2, leaving in place what was written before it.
 */
#include "newghost.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "console.h"
#include "surface.h"

namespace fs = std::filesystem;

namespace {

// A text file of the new ghost, its path relative to the top folder. A null en means that ja
// serves for both languages.
struct NEW_FILE {
  const char *path;
  const char *ja, *en; // @NAME@ stands for the ghost's name
};

// Lines end in a bare \n here and get CR LF in crlf_named. The \\n inside a script is a backslash
// and an n, which passes through unchanged. surface0 and surface10 go with the two images that
// new_ghost_main adds.
const NEW_FILE NEW_FILES[] = {
    {"install.txt", "charset,UTF-8\ntype,ghost\nname,@NAME@\ndirectory,@NAME@\n", nullptr},
    {"ghost/master/descript.txt",
     "charset,UTF-8\ntype,ghost\nname,@NAME@\nsakura.name,@NAME@\nkero.name,ちび\n"
     "shiori,rokusho.dll\n",
     "charset,UTF-8\ntype,ghost\nname,@NAME@\nsakura.name,@NAME@\nkero.name,Chibi\n"
     "shiori,rokusho.dll\n"},
    {"ghost/master/ai.txt",
     "#charset: UTF-8\n"
     "// @NAME@ の辞書。書き方はマニュアル（ソースの docs/ja、リリースの manual/）にあります。\n"
     "// 1 章「はじめてのゴースト」がこのファイルの順に説明しています。\n"
     "\n"
     "// 起動と終了。ベースウェアが送るイベントに、条件の合う文で答えます（4 章、10 章）。\n"
     "\\ev,OnBoot,\\h\\s[0]こんにちは、@NAME@です。\\w9\\u\\s[10]ちびだよ。よろしくね。\n"
     "\\ev,OnClose,\\h\\s[0]またね。\\w9\\u\\s[10]おつかれさま。\\w9\\-\n"
     "\n"
     "// ダブルクリックでメニュー。選ばれた項目は OnChoiceSelect で返ってきます（3 章）。\n"
     "\\ev,OnMouseDoubleClick,\\h\\s[0]なあに？\\n\\q[おはなしして,talk]\\n\\q[なんでもない,cancel]"
     "\n"
     "\\ev,OnChoiceSelect & talk,\\h\\s[0]%msは好き？\\w9\\u\\s[10]ぼくは%ms2が好き。\n"
     "\\ev,OnChoiceSelect & cancel,\\h\\s[0]そう？\n"
     "\n"
     "// 単語のクラス。文の中の %ms に、そのつどひとつ選ばれて入ります（3 章、7 章）。\n"
     "\\ms,りんご,みかん,ぶどう,いちご\n"
     "\n"
     "// ランダムトーク。ときどき、ひとりでに話します（3 章、5 章、9 章でその頻度）。\n"
     "\\e,\\h\\s[0]%msが食べたいな。\\w9\\u\\s[10]ぼくも。\n"
     "\\e,\\h\\s[0]いま%hour時%minute分だよ。\n"
     "\n"
     "// 試すには rokusho talk、点検は rokusho lint、配布は rokusho pack（14 章、15 章）。\n",
     "#charset: UTF-8\n"
     "// @NAME@'s dictionary. The manual (docs/en in the source, manual/ in the release) tells\n"
     "// how to write it; chapter 1, \"A first ghost\", goes through this file in its order.\n"
     "\n"
     "// Boot and close: the host sends events, a sentence whose condition holds answers\n"
     "// (chapters 4 and 10).\n"
     "\\ev,OnBoot,\\h\\s[0]Hello. I am @NAME@.\\w9\\u\\s[10]And I am Chibi. Nice to meet you.\n"
     "\\ev,OnClose,\\h\\s[0]See you.\\w9\\u\\s[10]Bye.\\w9\\-\n"
     "\n"
     "// A double click opens a menu; the choice comes back as OnChoiceSelect (chapter 3).\n"
     "\\ev,OnMouseDoubleClick,\\h\\s[0]Yes?\\n\\q[Talk to me,talk]\\n\\q[Nothing,cancel]\n"
     "\\ev,OnChoiceSelect & talk,\\h\\s[0]Do you like %ms?\\w9\\u\\s[10]I like %ms2.\n"
     "\\ev,OnChoiceSelect & cancel,\\h\\s[0]All right.\n"
     "\n"
     "// A word class: each %ms in a sentence takes one of its words (chapters 3 and 7).\n"
     "\\ms,apples,oranges,grapes,strawberries\n"
     "\n"
     "// Random talk, said now and then (chapters 3 and 5; chapter 9 for how often).\n"
     "\\e,\\h\\s[0]I could eat some %ms.\\w9\\u\\s[10]Me too.\n"
     "\\e,\\h\\s[0]It is %minute past %hour.\n"
     "\n"
     "// Try it with rokusho talk, check it with rokusho lint, ship it with rokusho pack\n"
     "// (chapters 14 and 15).\n"},
    {"shell/master/descript.txt", "charset,UTF-8\ntype,shell\nname,@NAME@ のシェル\n",
     "charset,UTF-8\ntype,shell\nname,@NAME@'s shell\n"},
    {"shell/master/surfaces.txt",
     "charset,UTF-8\n\n// Head and Face: the areas mouse events name.\nsurface0\n{\n"
     "collision0,38,28,122,70,Head\ncollision1,48,71,112,136,Face\n}\n\nsurface10\n{\n}\n",
     nullptr},
};

// Puts the name in and ends lines in CR LF: with the name Momo, "name,@NAME@\n" becomes
// "name,Momo\r\n". The inserted name is not scanned again.
std::string crlf_named(const char *text, const std::string &name) {
  std::string out;
  for (const char *p = text; *p; ++p) {
    if (std::strncmp(p, "@NAME@", 6) == 0) {
      out += name;
      // The mark has six characters: five are skipped here, the sixth by the loop's own step.
      p += 5;
    } else if (*p == '\n') {
      out += "\r\n";
    } else {
      out += *p;
    }
  }
  return out;
}

bool write_file(const fs::path &path, const std::string &bytes) {
  std::error_code ec;
  // The error is dropped: without its folder the file below does not open, and that is reported.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  // Flushed here because an error met in the destructor would go unnoticed.
  return out && out.write(bytes.data(), std::streamsize(bytes.size())) && out.flush();
}

} // namespace

int new_ghost_main(const std::string &dir, TOOL_LANG lang) {
  std::error_code ec;
  const fs::path root = tool_path(dir);
  // A missing path or an empty folder may be used. is_directory and is_empty give false on an
  // error, so a folder that can't be looked into is refused too.
  if (fs::exists(root, ec) && (!fs::is_directory(root, ec) || !fs::is_empty(root, ec))) {
    std::cerr << "rokusho: " << msg(lang, TOOL_MSG::new_not_empty, {dir}) << "\n";
    return 2;
  }
  // The name needs a real last component. "." in /home/momo normalizes to "/home/momo/", whose
  // filename is empty, so the parent's filename, "momo", is taken; a trailing slash is handled
  // alike.
  const fs::path absolute = fs::absolute(root, ec).lexically_normal();
  const std::string name = path_text(absolute.filename().empty() ? absolute.parent_path().filename()
                                                                 : absolute.filename());
  std::vector<std::pair<std::string, std::string>> files;
  for (const NEW_FILE &f : NEW_FILES)
    files.emplace_back(f.path, crlf_named(lang == TOOL_LANG::en && f.en ? f.en : f.ja, name));
  files.emplace_back("shell/master/surface0.png", surface_png(true));
  files.emplace_back("shell/master/surface10.png", surface_png(false));
  for (const auto &[path, bytes] : files)
    if (!write_file(root / tool_path(path), bytes)) {
      std::cerr << "rokusho: " << msg(lang, TOOL_MSG::new_cannot_write, {dir + "/" + path}) << "\n";
      return 2;
    }
  std::cout << msg(lang, TOOL_MSG::new_made, {dir});
  return 0;
}

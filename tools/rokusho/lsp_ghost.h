// lsp_ghost: the ghost the language server serves: its files as the editor holds them or as
// they are on disk, lint's findings over all of them, and the entries they define. The ghost
// is checked in a scratch copy with the editor's texts written into it, so the author's
// files are never written.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lint_entries.h"
#include "lint_finding.h"
#include "lsp_text.h"
#include "tooldir.h"

struct LSP_FILE {
  std::string path;                  // UTF-8
  std::string relative;              // to the ghost's folder, with '/'
  std::string uri;                   // as the client names it, once opened
  std::u16string text;               // the editor's, when open; else as read from disk
  std::vector<std::u16string> lines; // of text, as of the last check
  FILE_FORM form;
  bool open = false;
  bool scrambled = false; // ai*.dtx: shown, never written
  bool changed = false;   // the editor's text is not yet in the scratch copy
};

struct LSP_ENTRY {
  size_t file = 0;
  int line = 0, last_line = 0; // 0-based, the entry's first and last line
  std::vector<std::u16string> fields;
};

struct LSP_GHOST {
  std::string top;    // the folder copied, ending with a separator ("" until found)
  std::string master; // where the dictionaries are, ending with a separator
  std::unique_ptr<SCRATCH_DIR> scratch;
  std::vector<LSP_FILE> files;
  std::vector<LSP_ENTRY> entries;
  LINT_FINDINGS findings;             // files named by their real path
  std::vector<std::string> events;    // known events and the ghost's jump targets
  std::vector<std::u16string> keys;   // the loaded keys, "%ms"
  bool stale = true;                  // the texts changed since the last check
  bool rescan = true;                 // the files on disk changed: copy the ghost again
  std::vector<std::string> published; // URIs that hold diagnostics
  TOOL_LANG lang = TOOL_LANG::en;     // of the messages about it
};

// The ghost of a folder (the workspace, or the folder of a file in it): its top folder when
// it is or holds ghost/master. false when no dictionaries are there.
bool ghost_find(LSP_GHOST &g, const std::string &folder);
// The file of a path, added when it is under the ghost; nullptr otherwise.
LSP_FILE *ghost_file(LSP_GHOST &g, const std::string &path);
// A file of the ghost changed on disk (or was made or removed): a dictionary, list or
// descript.txt is read again, anything else (a shell's file) has the ghost copied again.
void ghost_file_changed(LSP_GHOST &g, const std::string &path, bool removed);
// The editor closed a file: it counts again as it is on disk.
void ghost_file_closed(LSP_GHOST &g, LSP_FILE &f);
// Copies what changed into the scratch copy and checks the whole ghost again; false (error
// set) when it cannot be loaded.
bool ghost_refresh(LSP_GHOST &g, std::string &error);
// Paths compare as the file system does: without case on Windows.
bool same_path(const std::string &a, const std::string &b);
// The URI of a file: the client's when it opened it.
std::string file_uri(const LSP_FILE &f);

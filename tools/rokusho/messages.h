// messages: every text the tool prints for a person, in English and Japanese, and the choice
// of the language. With lint_table (the findings) it is the tool's one catalogue.
#pragma once
#include <string>
#include <vector>

enum class TOOL_LANG { en, ja };

// "ja" or "en" as a language; false for anything else.
bool parse_tool_lang(const std::string &name, TOOL_LANG &out);
// The language when --lang names none: ROKUSHO_LANG when it is ja or en, else the system's
// (the user's UI language on Windows, the locale's variables elsewhere), English when unknown.
TOOL_LANG default_tool_lang();
// "ja" or "en".
const char *tool_lang_name(TOOL_LANG lang);

// The template with "{N}" replaced by the Nth argument.
std::string text_filled(const char *pattern, const std::vector<std::string> &args);

enum class TOOL_MSG {
  // main: usage, the help of each command, its errors
  usage,
  help_talk,
  help_run,
  help_simulate,
  help_request,
  help_dtx,
  help_pack,
  help_new,
  help_lsp,
  lint_help_head,
  lint_group_loader,
  lint_group_condition_check,
  lint_group_entries,
  lint_group_conditions,
  lint_group_sentences,
  lint_group_files,
  unknown_command,
  unexpected_failure,
  lang_bad,
  option_needs_value,
  option_unknown,
  expected_one,
  run_expected_two,
  request_expected,
  lib_no_option,
  lib_no_explain,
  time_bad,
  seed_bad,
  talk_note_commands,
  talk_note_watching,
  changed_files,
  raw_note,
  ctrl_c_closing,
  script_unreadable,
  expectations_failed_one,
  expectations_failed_many,
  run_watch_no_lib,
  run_watch_no_in_place,
  run_note_watching,
  cannot_open,
  minutes_required,
  minutes_bad,
  frequency_bad,
  simulate_boot,
  simulate_end,
  minutes_one,
  minutes_many,
  times_one,
  times_many,
  simulate_progress,
  simulate_interrupted,
  dtx_expected,
  dtx_unknown_mode,
  dtx_same_file,
  cannot_read,
  cannot_write,
  dtx_not_scrambled,
  request_no_reply,
  lint_format_bad,
  pack_updates_with_o,
  lsp_no_arguments,
  // console: talk's input
  ctrl_c_note,
  // tooldir: the scratch copy and the state files
  state_left_out,
  state_unsaved,
  folder_unwritable,
  state_not_file,
  state_read_only,
  no_temporary_dir,
  cannot_copy,
  cannot_make_scratch,
  // script_text: a script's encoding
  script_utf16,
  script_bom_not_utf8,
  script_unknown_encoding,
  // host: the ghost's folder, --log, --lib, the load
  unspellable_name,
  not_a_directory,
  ghost_not_found,
  ghost_unreadable,
  no_dictionaries,
  log_folder_note,
  log_bad_name,
  log_shadowed,
  log_cannot_create,
  log_cannot_open_in,
  lib_cannot_name,
  engine_cannot_open,
  engine_could_not_load,
  // session: the command language
  no_reply,
  reply_to,
  nothing_shown,
  expectation_failed,
  counts_none,
  status_words,
  status_other,
  status_figures,
  status_complexity,
  status_built_in,
  status_taught,
  status_entries,
  status_clock,
  status_talk,
  status_news,
  status_dictionaries,
  count_entries,
  count_random_talk,
  count_chains,
  count_events,
  count_variables,
  on_or_off,
  unclosed_quote,
  command_usage,
  not_a_number,
  not_a_time,
  unknown_command_line,
  boot_echo,
  label_random_talk,
  label_jump,
  reloaded,
  lib_no_command,
  explain_needs_engine,
  nothing_to_explain,
  expect_not_in,
  expect_shown,
  expect_not_in_reply,
  expect_status,
  no_other_ghosts,
  other_ghosts,
  session_help,
  // pack and shipping
  install_type,
  install_no_type,
  install_no_name,
  install_no_directory,
  install_bad_directory,
  install_no_name_anywhere,
  list_left_out,
  list_in,
  list_in_made,
  warning_line,
  module_not_packed,
  packed_one,
  packed_many,
  packed_made,
  update_name_unspellable,
  no_homeurl,
  wrote_updates_one,
  wrote_updates_many,
  lint_stops_pack,
  why_state,
  why_log,
  why_editor_copy,
  why_system,
  why_version_control,
  why_packing_options,
  why_lint_settings,
  why_archive_written,
  why_update_files,
  developer_option_unknown,
  folder_unreadable,
  not_a_folder,
  no_ghost_root,
  // watch: what a reload changed
  file_removed,
  entries_more,
  entries_changed_one,
  entries_changed_many,
  // balloon: what a reply's status tells
  status_204,
  status_311,
  status_312,
  status_400,
  // new
  new_not_empty,
  new_cannot_write,
  new_made,
  count // the number of messages, no message
};

struct MSG_ROW {
  TOOL_MSG id;
  const char *en = "";
  const char *ja = "";
  bool same = false; // the Japanese is the English on purpose (a bare synopsis)
};

// The message in the language, "{1}", "{2}", ... filled from args.
std::string msg(TOOL_LANG lang, TOOL_MSG id, const std::vector<std::string> &args = {});
// Every row, in the order of TOOL_MSG, for the test that none is missing.
const MSG_ROW *message_rows(size_t &count);

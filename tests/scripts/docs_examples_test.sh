#!/bin/bash
# The manual's examples, run as tests. Usage: docs_examples_test.sh BUILD_DIR SOURCE_DIR
#
# In docs/en/*.md and docs/ja/*.md an example is a set of fenced blocks of one chapter
# sharing a name:
#   ```rokusho-file example=NAME path=RELATIVE/PATH [encoding=shift_jis|utf-8]
#     a file of the example's ghost, PATH relative to the ghost's top directory. ai*.txt,
#     ice*.lst and descript.txt are written in Shift_JIS (CP932) unless the block says
#     utf-8; other files are written as they stand. A second block with the same path
#     adds its lines to the file.
#   ```rokusho-run example=NAME
#     a script for `rokusho run`, run on the files given so far in the chapter; it must
#     exit 0 (every expect holds).
# Every example runs the tool in its chapter's language (--lang en or ja), as an author
# reading that chapter sees it.
#   ```rokusho-lint example=NAME [strict]
#     what `rokusho lint [--strict] --lang LANG` (the chapter's language) prints for the files
#     given so far, whole (each file named from ghost/master/): the manual shows lint's output
#     as the tool prints it. The lint must not fail for bad input (exit 2).
#   ```rokusho-log example=NAME
#     lines that the engine's log of the example's last run must hold.
#   ```rokusho-simulate example=NAME minutes=N [frequency=F] [seed=S] [time=YYYY-MM-DDTHH:MM]
#     what `rokusho simulate` with these options prints for the files given so far, whole.
#   ```rokusho-pack example=NAME [updates]
#     what `rokusho pack --list [--updates]` prints for the files given so far, whole.
#   ```rokusho-lsp example=NAME
#     an editor's messages to `rokusho lsp`, one JSON object a line, GHOST standing for the
#     file URI of the example's ghost; the server must end with exit status 0.
#   ```rokusho-lsp-reply example=NAME
#     lines that the server's messages of the last session (one a line) must hold.
# Each language runs its own examples in scratch ghosts. Both languages must have the same
# chapters, and each chapter the same example names in both.
# Only bash, awk and iconv: the test runs on a minimal machine.
set -u
bin="$(cd "$1" && pwd)/rokusho"
docs="$(cd "$2" && pwd)/docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if [ ! -d "$docs/en" ] || [ ! -d "$docs/ja" ]; then
  fail "no docs/en or docs/ja"
  exit 1
fi

chapters() { (cd "$docs/$1" && ls -- *.md 2> /dev/null); }
# comm -3 puts what only the second list holds after a tab.
one_side() { comm -3 "$1" "$2" | awk -F'\t' '{ if ($1 != "") print "1 " $1; else print "2 " $2 }'; }
while read -r side chapter; do
  if [ "$side" = 1 ]; then
    fail "docs/en/$chapter has no docs/ja/$chapter"
  else
    fail "docs/ja/$chapter has no docs/en/$chapter"
  fi
done < <(one_side <(chapters en) <(chapters ja))

# Every relative link of a page leads to a file of the manual.
while IFS=$'\t' read -r page target; do
  file="$(dirname "$page")/${target%%#*}"
  [ -e "$file" ] || fail "docs/${page#"$docs"/}: the link ($target) leads to no file"
done < <(find "$docs" -name '*.md' -exec awk '
  /^```/ { code = !code; next }
  !code {
    line = $0
    while (match(line, /\]\([^)]*\)/)) {
      target = substr(line, RSTART + 2, RLENGTH - 3)
      line = substr(line, RSTART + RLENGTH)
      if (target !~ /^[a-z]+:/ && target !~ /^#/) print FILENAME "\t" target
    }
  }' {} +)

# Splits one chapter into numbered block files and prints one manifest line per block:
# kind, line, example, path, encoding, options, block file (tab-separated); errors as
# "error<TAB>line<TAB>message".
split_chapter() {
  awk -v out="$2" '
    function field(name,   i, kv) {
      for (i = 2; i <= NF; i++) {
        split($i, kv, "=")
        if (kv[1] == name) return substr($i, length(name) + 2)
      }
      return ""
    }
    function flag(name,   i) {
      for (i = 2; i <= NF; i++) if ($i == name) return 1
      return 0
    }
    function problem(message) { printf "error\t%d\t%s\n", NR, message }
    { sub(/\r$/, "") }
    inside && /^[ \t]*```+[ \t]*$/ && gsub(/`/, "`") >= fence {
      if (block != "") close(block)
      inside = 0; block = ""
      next
    }
    inside { if (block != "") print > block; next }
    /^[ \t]*```+/ {
      opening = $0
      match(opening, /`+/); fence = RLENGTH
      info = substr(opening, RSTART + RLENGTH)
      inside = 1; start = NR; block = ""
      if (info !~ /^rokusho-/) { if (opening ~ /^[ \t]/ && info ~ /rokusho-/) problem("indented example block"); next }
      if (opening ~ /^[ \t]/) { problem("indented example block"); next }
      $0 = info
      kind = $1; sub(/^rokusho-/, "", kind)
      name = field("example")
      if (name == "") { problem("block without example=NAME"); next }
      path = "-"; enc = "-"; opts = "-"
      if (kind == "file") {
        path = field("path")
        if (path == "" || path ~ /^\// || path ~ /(^|\/)\.\.(\/|$)/) { problem("rokusho-file needs a relative path= inside the ghost"); next }
        enc = field("encoding")
        if (enc == "") {
          base = path; sub(/.*\//, "", base)
          enc = (base ~ /^ai.*\.txt$/ || base ~ /^ice.*\.lst$/ || base == "descript.txt") ? "shift_jis" : "bytes"
        }
        if (enc != "shift_jis" && enc != "utf-8" && enc != "bytes") { problem("unknown encoding " enc); next }
      } else if (kind == "lint") {
        opts = flag("strict") ? "strict" : "-"
      } else if (kind == "pack") {
        opts = flag("updates") ? "updates" : "-"
      } else if (kind == "simulate") {
        opts = ""
        for (i = 2; i <= NF; i++) {
          if ($i ~ /^example=/) continue
          if ($i !~ /^(minutes|frequency|seed|time)=[0-9T:-]+$/) { problem("unknown simulate option " $i); next }
          opts = opts (opts == "" ? "" : ",") $i
        }
        if (opts !~ /minutes=/) { problem("rokusho-simulate needs minutes=N"); next }
      } else if (kind != "run" && kind != "log" && kind != "lsp" && kind != "lsp-reply") {
        problem("unknown block rokusho-" kind); next
      }
      block = sprintf("%s/%04d", out, ++count)
      printf "" > block
      printf "%s\t%d\t%s\t%s\t%s\t%s\t%s\n", kind, start, name, path, enc, opts, block
      next
    }
    END { if (inside) problem("block opened at line " start " is not closed") }
  ' "$1"
}

# The example names of a chapter's manifest, one per line, sorted.
example_names() { awk -F'\t' '$1 != "error" { print $3 }' "$1" | sort -u; }

# Writes one block into the example's ghost.
write_file() { # block ghost path encoding where
  local target="$2/$3"
  mkdir -p "$(dirname "$target")"
  if [ "$4" = shift_jis ]; then
    if grep -qiE '^(#charset:[ 	]*|charset,)utf-8' "$1"; then
      fail "$5: the file declares UTF-8 but is written in Shift_JIS (add encoding=utf-8)"
      return
    fi
    if ! iconv -f UTF-8 -t CP932 "$1" >> "$target" 2> "$work/iconv.err"; then
      fail "$5: not representable in Shift_JIS: $(cat "$work/iconv.err")"
    fi
  else
    cat "$1" >> "$target"
  fi
}

# Each lint or log block line must appear in the output.
expect_lines() { # expected-lines output where what
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    [ -z "$line" ] && continue
    if ! grep -qF -- "$line" "$2"; then
      fail "$3: $4 lacks \"$line\"; it shows:"
      cat "$2"
    fi
  done < "$1"
}

# An editor's session: each line of the block framed as the protocol frames a message, and
# the server's messages written one a line.
run_lsp() { # block ghost output lang
  local message length uri="file://$2"
  while IFS= read -r message || [ -n "$message" ]; do
    [ -z "$message" ] && continue
    message=${message//GHOST/$uri}
    length=$(printf '%s' "$message" | LC_ALL=C wc -c)
    printf 'Content-Length: %d\r\n\r\n%s' "$length" "$message"
  done < "$1" > "$3.in"
  timeout 60 "$bin" lsp --lang "$4" < "$3.in" > "$3.raw" 2> "$3.err"
  local status=$?
  tr -d '\r' < "$3.raw" | sed 's/Content-Length: [0-9]*$//' | grep -v '^$' > "$3"
  return $status
}

# The output must be the block, line for line (empty lines aside).
expect_output() { # expected output where what
  if ! diff <(grep -v '^$' "$1") <(grep -v '^$' "$2") > "$work/diff"; then
    fail "$3: $4 prints otherwise (< the manual, > the tool):"
    cat "$work/diff"
  fi
}

run_chapter() { # lang chapter manifest
  local kind line name path enc opts block where ghost last_log last_lsp
  while IFS=$'\t' read -r kind line name path enc opts block; do
    where="docs/$1/$2:$line: example $name"
    if [ "$kind" = error ]; then
      fail "docs/$1/$2:$line: $name"
      continue
    fi
    ghost="$work/ghosts/$1/$2/$name"
    mkdir -p "$ghost"
    case "$kind" in
      file) write_file "$block" "$ghost" "$path" "$enc" "$where" ;;
      run)
        last_log="$work/logs/$1/$2/$name/SHIORI_U.log"
        mkdir -p "$(dirname "$last_log")"
        : > "$last_log"
        # State files an example gives belong to the ghost as shipped.
        if ! timeout 120 "$bin" run "$ghost" "$block" --keep-state --log "$last_log" --lang "$1" \
          > "$work/out" 2>&1; then
          fail "$where: rokusho run failed:"
          sed 's/^/    /' "$work/out"
        fi
        ;;
      lint)
        local strict=()
        [ "$opts" = strict ] && strict=(--strict)
        # Files are named from ghost/master/, as the chapters show them.
        timeout 120 "$bin" lint "$ghost" "${strict[@]}" --lang "$1" 2>&1 |
          sed "s|^$ghost/ghost/master/||" > "$work/out"
        if [ "${PIPESTATUS[0]}" -gt 1 ]; then
          fail "$where: rokusho lint could not run:"
          cat "$work/out"
        else
          expect_output "$block" "$work/out" "$where" "the lint"
        fi
        ;;
      pack)
        local updates=()
        [ "$opts" = updates ] && updates=(--updates)
        if ! timeout 120 "$bin" pack "$ghost" --list "${updates[@]}" --lang "$1" > "$work/out" 2>&1; then
          fail "$where: rokusho pack --list failed:"
          cat "$work/out"
        else
          expect_output "$block" "$work/out" "$where" "the pack"
        fi
        ;;
      simulate)
        local options=() pair key value
        IFS=, read -ra pairs <<< "$opts"
        for pair in "${pairs[@]}"; do
          key=${pair%%=*} value=${pair#*=}
          [ "$key" = time ] && value=${value/T/ }
          options+=("--$key" "$value")
        done
        if ! timeout 120 "$bin" simulate "$ghost" --keep-state "${options[@]}" --lang "$1" \
          > "$work/out" 2>&1; then
          fail "$where: rokusho simulate failed:"
          cat "$work/out"
        else
          expect_output "$block" "$work/out" "$where" "the simulation"
        fi
        ;;
      lsp)
        last_lsp="$work/lsp/$1/$2/$name.out"
        mkdir -p "$(dirname "$last_lsp")"
        if ! run_lsp "$block" "$ghost" "$last_lsp" "$1"; then
          fail "$where: rokusho lsp failed:"
          cat "$last_lsp" "$last_lsp.err"
        fi
        ;;
      lsp-reply)
        last_lsp="$work/lsp/$1/$2/$name.out"
        if [ ! -f "$last_lsp" ]; then
          fail "$where: no session before this reply block"
        else
          expect_lines "$block" "$last_lsp" "$where" "the server"
        fi
        ;;
      log)
        last_log="$work/logs/$1/$2/$name/SHIORI_U.log"
        if [ ! -s "$last_log" ]; then
          fail "$where: no run before this log block"
        else
          expect_lines "$block" "$last_log" "$where" "the log"
        fi
        ;;
    esac
  done < "$3"
}

for lang in en ja; do
  for chapter in $(chapters "$lang"); do
    mkdir -p "$work/blocks/$lang/$chapter"
    split_chapter "$docs/$lang/$chapter" "$work/blocks/$lang/$chapter" \
      > "$work/manifest.$lang.$chapter"
  done
done

for chapter in $(chapters en); do
  [ -f "$docs/ja/$chapter" ] || continue
  while read -r side name; do
    if [ "$side" = 1 ]; then side=en; else side=ja; fi
    fail "$chapter: example $name is in docs/$side only"
  done < <(one_side <(example_names "$work/manifest.en.$chapter") \
                    <(example_names "$work/manifest.ja.$chapter"))
done

for lang in en ja; do
  for chapter in $(chapters "$lang"); do
    run_chapter "$lang" "$chapter" "$work/manifest.$lang.$chapter"
  done
done
exit $failed

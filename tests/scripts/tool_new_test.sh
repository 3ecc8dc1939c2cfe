#!/bin/bash
# rokusho new, in each language: the ghost lints clean, boots and answers its menu, packs with
# the install.txt it wrote, and its shell's images are sound PNGs for every surface it uses;
# a folder that holds something is refused and left as it was.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# lang | boot line | menu line | the choice's answer
cases=(
  "ja|ベル: [surface 0]こんにちは、ベルです。|[おはなしして → talk]|は好き？"
  "en|ベル: [surface 0]Hello. I am ベル.|[Talk to me → talk]|Do you like"
)
for c in "${cases[@]}"; do
  IFS='|' read -r lang boot menu answer <<< "$c"
  ghost="$work/$lang/ベル"
  mkdir -p "$work/$lang"
  if ! "$bin" new "$ghost" --lang "$lang" > "$work/out" 2>&1; then
    fail "new --lang $lang: $(cat "$work/out")"
    continue
  fi
  "$bin" lint "$ghost" --strict > "$work/out" 2>&1 || { fail "$lang: lint"; cat "$work/out"; }
  printf '%s\n' "expect $boot" "OnMouseDoubleClick 0 0 0 0 Head" "expect $menu" \
    "event OnChoiceSelect talk" "expect $answer" "tick 1200" "expect random talk" > "$work/s.txt"
  timeout 60 "$bin" run "$ghost" "$work/s.txt" > "$work/out" 2>&1 || { fail "$lang: run"; cat "$work/out"; }
  "$bin" pack "$ghost" -o "$work/$lang.nar" > "$work/out" 2>&1 || { fail "$lang: pack"; cat "$work/out"; }
  python3 - "$work/$lang.nar" > "$work/check" 2>&1 << 'PY' || { fail "$lang: the shell"; cat "$work/check"; }
import re, struct, sys, zipfile, zlib

nar = zipfile.ZipFile(sys.argv[1])
problems = []
install = nar.read("install.txt").decode("utf-8")
if "type,ghost\r\nname,\u30d9\u30eb\r\ndirectory,\u30d9\u30eb\r\n" not in install:
    problems.append("install.txt: %r" % install)

def png_problem(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 4:at + 8 + length]
        if struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] != zlib.crc32(body):
            return "%s checksum" % kind
        chunks[kind] = body[4:]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    rows = zlib.decompress(chunks[b"IDAT"])
    if (depth, colour) != (8, 2) or len(rows) != height * (1 + 3 * width):
        return "%dx%d, %d bytes of rows" % (width, height, len(rows))
    if rows[1:4] == rows[1 + 3 * (width // 2) + 3 * width * (height // 3):][:3]:
        return "nothing drawn"
    return None

surfaces = nar.read("shell/master/surfaces.txt").decode("utf-8")
defined = {int(n) for n in re.findall(r"^surface(\d+)\s*$", surfaces, re.M)}
used = {int(n) for n in re.findall(rb"\\s\[(\d+)\]", nar.read("ghost/master/ai.txt"))}
if not used or not used <= defined:
    problems.append("surfaces used %s, defined %s" % (sorted(used), sorted(defined)))
for n in sorted(defined):
    problem = png_problem(nar.read("shell/master/surface%d.png" % n))
    if problem:
        problems.append("surface%d.png: %s" % (n, problem))
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
done

# The language follows ROKUSHO_LANG without --lang.
ROKUSHO_LANG=en "$bin" new "$work/default" > /dev/null 2>&1
grep -q 'Hello' "$work/default/ghost/master/ai.txt" 2> /dev/null || fail "ROKUSHO_LANG=en is not followed"

# Bad input: exit 2, a message, nothing touched.
mkdir -p "$work/full"
printf 'mine\n' > "$work/full/notes.txt"
for args in "$work/full" "" "$work/a $work/b"; do
  # shellcheck disable=SC2086
  "$bin" new $args > "$work/out" 2>&1
  [ $? = 2 ] && grep -q '^rokusho: new: ' "$work/out" || fail "new $args: $(cat "$work/out")"
done
# --lang is the tool's own option, which every command takes.
"$bin" new "$work/x" --lang fr > "$work/out" 2>&1
[ $? = 2 ] && grep -q '^rokusho: --lang is ja or en, not fr$' "$work/out" ||
  fail "new --lang fr: $(cat "$work/out")"
[ "$(ls "$work/full")" = notes.txt ] && [ "$(cat "$work/full/notes.txt")" = mine ] ||
  fail "new changed a folder that held something"
[ -e "$work/x" ] && fail "new made a folder despite a bad --lang"
exit $failed

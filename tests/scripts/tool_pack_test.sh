#!/bin/bash
# rokusho pack over the sample with a shell and a ghost full of files to leave out: the archive,
# read with python's zipfile, holds exactly the ghost's own files with their bytes, install.txt
# first, names in Shift_JIS (UTF-8 with its flag beyond it); two packs give the same bytes; the
# unpacked ghost answers as its folder does; lint errors stop it and install.txt is checked.
# The update files are checked against the MD5s python computes.
set -u
bin="$(cd "$1" && pwd)/rokusho"
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The sample with a shell, then what an author's folder gathers besides.
root="$work/こはく"
mkdir -p "$root/shell/master"
cp -r "$src/examples/ghost/ghost" "$src/examples/ghost/demo.txt" "$root/"
cp "$src/packaging/shell/"*.txt "$root/shell/master/"
cp "$root/ghost/master/ai.txt" "$work/ai.txt"
master="$root/ghost/master"
printf 'memo\r\n' > "$master/メモ.txt"
printf 'beyond Shift_JIS\r\n' > "$master/𠮷.txt"
printf 'MZ\n' > "$master/rokusho.dll"
planted=(ghost/master/rkvar.txt ghost/master/rkconf.txt ghost/master/ai.teach.txt
  ghost/master/rkvar.txt.tmp ghost/master/SHIORI.log SHIORI_U.log ghost/master/ai.txt.bak
  ghost/master/ai.txt~ "ghost/master/#ai.txt#" "ghost/master/ai - コピー.txt"
  shell/master/Thumbs.db ghost/master/desktop.ini .DS_Store .git/HEAD .git/objects/ab
  .svn/entries secret/draft.txt shell/master/face.psd developer_options.txt
  ghost/master/lint-ignore.txt)
for f in "${planted[@]}"; do
  mkdir -p "$(dirname "$root/$f")"
  printf 'not shipped\r\n' > "$root/$f"
done
printf 'secret/,nonar\r\n' > "$root/developer_options.txt"

pack() { "$bin" pack "$@" > "$work/out" 2>&1; }
if ! pack "$root" --exclude '*.psd' -o "$work/a.nar" || ! pack "$root" --exclude '*.psd' ||
  ! cmp -s "$work/a.nar" "$work/こはく.nar"; then
  fail "two packs of the same folder differ or fail"
  cat "$work/out"
fi
for f in "${planted[@]}"; do
  case "$f" in .git/* | .svn/*) f=${f%%/*}/ ;; esac
  [ "$(grep -c -F -- "left out: $f (" "$work/out")" = 1 ] || fail "$f is not said left out once"
done
[ -e "$root/install.txt" ] && fail "pack wrote install.txt into the ghost's folder"

python3 - "$work/a.nar" "$root" "${planted[@]}" > "$work/check" 2>&1 << 'PY' ||
import os, sys, zipfile

path, root, planted = sys.argv[1], sys.argv[2], sys.argv[3:]
problems = []
archive = zipfile.ZipFile(path)
infos = archive.infolist()
if archive.testzip() is not None:
    problems.append("a member's checksum is wrong")

def name_of(info):
    if info.flag_bits & 0x800:
        return info.filename
    return info.orig_filename.encode("cp437").decode("cp932")

names = [name_of(i) for i in infos]
on_disk = set()
for folder, dirs, files in os.walk(root):
    for f in files:
        on_disk.add(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
wanted = sorted(on_disk - set(planted))
if names != ["install.txt"] + wanted:
    problems.append("members %s, expected install.txt then %s" % (names, wanted))
for info, name in zip(infos, names):
    if name.startswith("/") or ".." in name.split("/") or "\\" in name:
        problems.append("unsafe name %r" % name)
    if info.date_time != (1980, 1, 1, 0, 0, 0):
        problems.append("%s: time %s" % (name, info.date_time))
    utf8 = bool(info.flag_bits & 0x800)
    if utf8 != (name == "ghost/master/\U00020bb7.txt"):
        problems.append("%s: UTF-8 flag %s" % (name, utf8))
    if name != "install.txt" and archive.read(info) != open(os.path.join(root, name), "rb").read():
        problems.append("%s: not the file's bytes" % name)
install = archive.read("install.txt")
expected = "charset,UTF-8\r\ntype,ghost\r\nname,\u3053\u306f\u304f\r\ndirectory,\u3053\u306f\u304f\r\n"
if install != expected.encode():
    problems.append("install.txt made as %r" % install)
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
  { fail "archive contents"; cat "$work/check"; }

# Unpacked, the ghost answers as its folder does (stderr aside: it names the state files the
# folder holds and the archive leaves out).
mkdir -p "$work/unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$work/a.nar" "$work/unpacked"
for g in "$root" "$work/unpacked"; do
  timeout 120 "$bin" run "$g" "$root/demo.txt" --time "2026-12-18 10:00" > "$work/demo.$(basename "$g")" \
    2> "$work/demo-stderr.$(basename "$g")" ||
    fail "the demo in $g"
done
cmp -s "$work/demo.こはく" "$work/demo.unpacked" || {
  fail "the unpacked ghost answers otherwise"
  diff "$work/demo.こはく" "$work/demo.unpacked"
}

# --include puts back what a rule left out; --list writes nothing and says why.
pack "$root" --include ghost/master/rkconf.txt --list -o "$work/list.nar"
grep -qx 'in: ghost/master/rkconf.txt' "$work/out" || fail "--include does not put rkconf.txt back"
grep -qx 'left out: secret/draft.txt (developer_options.txt: nonar)' "$work/out" ||
  fail "--list does not say why secret/ is left out"
[ -e "$work/list.nar" ] && fail "--list wrote an archive"

# install.txt: kept as written when good; each fault named, no archive written.
printf 'type,ghost\r\nname,kohaku\r\ndirectory,kohaku\r\n' > "$root/install.txt"
pack "$root" -o "$work/b.nar" && python3 -c 'import sys, zipfile
sys.exit(zipfile.ZipFile(sys.argv[1]).read("install.txt") != open(sys.argv[2], "rb").read())' \
  "$work/b.nar" "$root/install.txt" || fail "install.txt not kept as written"
cases=(
  "type,shell\r\nname,k\r\ndirectory,k|type is shell"
  "type,ghost\r\ndirectory,k|no name line"
  "type,ghost\r\nname,k|no directory line"
  "type,ghost\r\nname,k\r\ndirectory,a/b|is no folder name"
)
for c in "${cases[@]}"; do
  printf "${c%%|*}\r\n" > "$root/install.txt"
  pack "$root" -o "$work/c.nar"
  status=$?
  if [ $status != 2 ] || ! grep -qF "${c#*|}" "$work/out" || [ -e "$work/c.nar" ]; then
    fail "install.txt ${c%%|*}: exit $status"
    cat "$work/out"
  fi
done
rm "$root/install.txt"

# A lint error stops the pack unless --force.
printf '\\ev,OnBoot\r\n' >> "$master/ai.txt"
pack "$root" -o "$work/d.nar"
[ $? = 1 ] && [ ! -e "$work/d.nar" ] && grep -q 'response-incomplete' "$work/out" ||
  fail "a lint error does not stop the pack"
pack "$root" -o "$work/d.nar" --force || fail "--force does not pack"
cp "$work/ai.txt" "$master/ai.txt"

# The update files: every file but those left out by default or marked noupdate (nonar ones
# too), a line each with the MD5 and size python computes; a warning without homeurl.
: > "$master/empty.txt"
pack "$root" --updates --exclude '*.psd'
[ $? = 2 ] && grep -q '𠮷.txt: the update files name files in Shift_JIS' "$work/out" ||
  fail "a name beyond Shift_JIS in the update files: $(cat "$work/out")"
printf 'charset,UTF-8\r\nsecret/,nonar\r\nshell\\master\\descript.txt,noupdate\r\n𠮷.txt,noupdate\r\n' \
  > "$root/developer_options.txt"
if ! pack "$root" --updates --exclude '*.psd' ||
  ! grep -q '^warning: .*no homeurl' "$work/out"; then
  fail "pack --updates"
  cat "$work/out"
fi
python3 - "$root" "${planted[@]}" > "$work/check" 2>&1 << 'PY' ||
import hashlib, os, sys

root, planted = sys.argv[1], sys.argv[2:]
left_out = (set(planted) - {"secret/draft.txt"}) | {
    "shell/master/descript.txt", "updates2.dau", "updates.txt", "ghost/master/\U00020bb7.txt"}
files = []
for folder, dirs, names in os.walk(root):
    for n in names:
        path = os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/")
        if path not in left_out:
            files.append(path)
lines = []
for path in sorted(files, key=lambda p: p.encode()):
    data = open(os.path.join(root, path), "rb").read()
    lines.append(path.encode("cp932") + b"\x01" + hashlib.md5(data).hexdigest().encode() +
                 b"\x01size=" + str(len(data)).encode() + b"\x01\r\n")
problems = []
for name, prefix in (("updates2.dau", b""), ("updates.txt", b"file,")):
    got = open(os.path.join(root, name), "rb").read()
    wanted = b"".join(prefix + line for line in lines)
    if got != wanted:
        problems.append("%s:\n%r\nwanted:\n%r" % (name, got, wanted))
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
  { fail "update files"; cat "$work/check"; }
printf 'homeurl,https://example.com/kohaku/\r\n' >> "$master/descript.txt"
pack "$root" --updates --list
grep -q 'homeurl' "$work/out" && fail "a homeurl warning with homeurl given"
grep -qx 'in: secret/draft.txt' "$work/out" || fail "--updates --list leaves out a nonar file"

# Bad input: a clear message, exit 2.
for args in "$root/ghost/master" "$work/missing" "$root --list extra" "$root --updates -o x.nar"; do
  # shellcheck disable=SC2086
  "$bin" pack $args > "$work/out" 2>&1
  [ $? = 2 ] && grep -q '^rokusho: pack: ' "$work/out" || fail "pack $args: $(cat "$work/out")"
done

exit $failed

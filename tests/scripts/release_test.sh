#!/bin/bash
# The release archive packed from a copy that holds only the repository's own files: its
# members, the readme's line ends, the ghost's install.txt and descript.txt, the shell's
# surfaces and images; two runs give the same bytes; bad input leaves no archive behind.
set -u
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

repo="$work/repo"
mkdir -p "$repo/scripts" "$repo/examples"
cp "$src/CMakeLists.txt" "$repo/"
cp "$src/scripts/release.sh" "$src/scripts/install-deps.sh" "$repo/scripts/"
cp -r "$src/packaging" "$src/examples/ghost" "$repo/" 2> /dev/null
mv "$repo/ghost" "$repo/examples/ghost"
# What a ghost run in place leaves behind: never shipped.
master="$repo/examples/ghost/ghost/master"
for f in rkvar.txt rkconf.txt ai.teach.txt rkvar.txt.tmp; do
  printf 'left by a run\r\n' > "$master/$f"
done
printf 'MZ not really a DLL\n' > "$work/dummy.dll"
version=$(sed -n 's/^project(rokusho VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
zipname="rokusho-$version-win32.zip"

for run in 1 2; do
  if ! bash "$repo/scripts/release.sh" --dll "$work/dummy.dll" --out "$work/out$run" \
    > "$work/log$run" 2>&1; then
    fail "packing run $run"
    cat "$work/log$run"
  fi
done
cmp -s "$work/out1/$zipname" "$work/out2/$zipname" || fail "two runs give different archives"

python3 - "$work/out1/$zipname" "$work/dummy.dll" "$master" "$version" > "$work/check" 2>&1 <<'PY' ||
import io, os, re, struct, sys, zipfile, zlib

path, dll_path, master, version = sys.argv[1:]
dll = open(dll_path, "rb").read()
problems = []

def check(ok, what):
    if not ok:
        problems.append(what)

release = zipfile.ZipFile(path)
check(sorted(release.namelist()) == ["readme.txt", "rokusho-sample.nar", "rokusho.dll"],
      "release members: %s" % release.namelist())
check(release.read("rokusho.dll") == dll, "the release's DLL is not the one given")

readme = release.read("readme.txt")
readme.decode("utf-8")
check(readme.count(b"\n") > 0 and readme.count(b"\n") == readme.count(b"\r\n")
      and readme.count(b"\r") == readme.count(b"\r\n"), "readme line ends are not CR LF")
for needed in [b"ghost/master/", b"shiori,rokusho.dll", b"ai*.txt", b"SHIORI.log",
               b"SHIORI_U.log", ("Rokusho " + version).encode()]:
    check(needed in readme, "readme lacks %r" % needed)
check(b"@" not in readme, "readme keeps a placeholder")

nar = zipfile.ZipFile(io.BytesIO(release.read("rokusho-sample.nar")))
names = nar.namelist()
check(names[0] == "install.txt", "install.txt is not the nar's first member")
for name in names:
    check(not name.startswith("/") and ".." not in name.split("/") and "\\" not in name,
          "unsafe member name %r" % name)
    check(name == "install.txt" or name.startswith(("ghost/master/", "shell/master/")),
          "member outside the ghost's tree: %r" % name)
planted = {"rkvar.txt", "rkconf.txt", "ai.teach.txt", "rkvar.txt.tmp"}
shipped = {"ghost/master/" + f for f in os.listdir(master) if f not in planted}
ghost_names = {n for n in names if n.startswith("ghost/")}
check(ghost_names == shipped | {"ghost/master/rokusho.dll"},
      "ghost members %s, expected the tree's %s" % (sorted(ghost_names), sorted(shipped)))
check(nar.read("ghost/master/rokusho.dll") == dll, "the nar's DLL is not the one given")

def fields(data):
    lines = data.decode("utf-8").replace("\r\n", "\n").split("\n")
    return dict(line.split(",", 1) for line in lines if "," in line)

install = nar.read("install.txt")
check(b"\r\n" in install and install.count(b"\n") == install.count(b"\r\n"),
      "install.txt line ends are not CR LF")
info = fields(install)
check(info.get("type") == "ghost", "install.txt type: %r" % info.get("type"))
check(bool(info.get("name")), "install.txt has no name")
check(re.fullmatch(r"[A-Za-z0-9_.-]+", info.get("directory", "")) is not None,
      "install.txt directory: %r" % info.get("directory"))

descript = nar.read("ghost/master/descript.txt").replace(b"\r", b"").split(b"\n")
check(b"shiori,rokusho.dll" in descript, "the ghost's descript.txt does not name the DLL")
check(fields(nar.read("shell/master/descript.txt")).get("type") == "shell",
      "the shell's descript.txt is not of type shell")

def png_problem(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    length, kind = struct.unpack(">I4s", data[8:16])
    if kind != b"IHDR" or length != 13:
        return "first chunk is not IHDR"
    body = data[12:12 + 4 + length]
    if struct.unpack(">I", data[12 + 4 + length:12 + 8 + length])[0] != zlib.crc32(body):
        return "IHDR checksum"
    width, height = struct.unpack(">II", data[16:24])
    if width == 0 or height == 0:
        return "empty image"
    return None

surfaces_txt = nar.read("shell/master/surfaces.txt").decode("utf-8")
defined = {int(n) for n in re.findall(r"^surface(\d+)\s*$", surfaces_txt, re.M)}
pngs = {"surface%d.png" % n for n in defined} | set(re.findall(r"[\w.-]+\.png", surfaces_txt))
check(0 in defined and 10 in defined, "surfaces 0 and 10 are not defined")
for png in sorted(pngs):
    member = "shell/master/" + png
    if member not in names:
        problems.append("%s is named but missing" % member)
    else:
        problem = png_problem(nar.read(member))
        check(problem is None, "%s: %s" % (member, problem))
surface0 = re.search(r"^surface0\s*\{(.*?)\}", surfaces_txt, re.M | re.S)
check(surface0 is not None and re.search(r"^collision\d+(,\d+){4},Head\s*$", surface0.group(1),
                                         re.M) is not None,
      "surface0 has no collision area named Head")

# Every surface the ghost's sentences switch to is one the shell has.
used = set()
for name in names:
    if re.fullmatch(r"ghost/master/ai[^/]*\.txt", name):
        used |= {int(n) for n in re.findall(rb"\\s\[(\d+)\]", nar.read(name))}
check(used <= defined, "surfaces used but not in the shell: %s" % sorted(used - defined))

print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
  { fail "archive contents"; cat "$work/check"; }

# Bad input: a non-zero exit and no archive.
cp -r "$repo" "$work/nodll"
sed -i 's/^shiori,.*//' "$work/nodll/examples/ghost/ghost/master/descript.txt"
# script | args | what the failure says
cases=(
  "$repo|--dll $work/missing.dll|no DLL at $work/missing.dll"
  "$repo|--dll|usage"
  "$repo|--frob x|usage"
  "$work/nodll|--dll $work/dummy.dll|does not name shiori,rokusho.dll"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r script args expect <<< "$c"
  n=$((n + 1))
  # shellcheck disable=SC2086
  if bash "$script/scripts/release.sh" $args --out "$work/bad$n" > "$work/err" 2>&1; then
    fail "release.sh $args succeeded"
  elif ! grep -qF -- "$expect" "$work/err"; then
    fail "release.sh $args: expected '$expect' in:"
    cat "$work/err"
  fi
  if [ -n "$(ls -A "$work/bad$n" 2> /dev/null)" ]; then
    fail "release.sh $args left files in its output directory"
  fi
done

# The whole release where the cross compiler is at hand: the DLL it builds passes the
# script's own checks and is the same in the zip and in the nar.
if command -v i686-w64-mingw32-g++-posix > /dev/null && command -v ninja > /dev/null; then
  if bash "$src/scripts/release.sh" --build "$work/build" --out "$work/full" > "$work/log" 2>&1; then
    python3 - "$work/full/$zipname" <<'PY' || fail "the built release's DLL"
import io, sys, zipfile
release = zipfile.ZipFile(sys.argv[1])
dll = release.read("rokusho.dll")
nar = zipfile.ZipFile(io.BytesIO(release.read("rokusho-sample.nar")))
sys.exit(0 if dll[:2] == b"MZ" and nar.read("ghost/master/rokusho.dll") == dll else 1)
PY
  else
    fail "the release with a build"
    cat "$work/log"
  fi
else
  echo "no i686 mingw compiler: the release was packed from a stand-in DLL only"
fi

exit $failed

#!/bin/bash
# The release archive packed from a copy that holds only the repository's own files: its
# members, the readme's line ends, the ghost's install.txt and descript.txt, the shell's
# surfaces and images, the manual's pages; two runs give the same bytes; bad input leaves no
# archive behind.
set -u
src=$(cd "$2" && pwd)
tool="$(cd "$1" && pwd)/rokusho" # packs the sample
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
cp -r "$src/packaging" "$src/examples/ghost" "$src/docs" "$repo/" 2> /dev/null
mv "$repo/ghost" "$repo/examples/ghost"
# What a ghost run in place leaves behind: never shipped.
master="$repo/examples/ghost/ghost/master"
for f in rkvar.txt rkconf.txt ai.teach.txt rkvar.txt.tmp; do
  printf 'left by a run\r\n' > "$master/$f"
done
printf 'MZ not really a DLL\n' > "$work/dummy.dll"
# A stand-in for the built playground page (scripts/playground.sh builds the real one).
page_files="fflate-LICENSE.txt fflate.js index.html page.js playground.js sample.js sample.nar style.css"
mkdir -p "$work/page"
for f in $page_files; do
  printf 'page file %s\n' "$f" > "$work/page/$f"
done
mkdir -p "$work/wasm"
for f in rokusho.js rokusho.wasm; do
  printf 'module file %s\n' "$f" > "$work/wasm/$f"
done
version=$(sed -n 's/^project(rokusho VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
zipname="rokusho-$version-win32.zip"

for run in 1 2; do
  if ! bash "$repo/scripts/release.sh" --dll "$work/dummy.dll" --tool "$tool" \
    --playground "$work/page" --wasm "$work/wasm" --out "$work/out$run" > "$work/log$run" 2>&1; then
    fail "packing run $run"
    cat "$work/log$run"
  fi
done
cmp -s "$work/out1/$zipname" "$work/out2/$zipname" || fail "two runs give different archives"

python3 - "$work/out1/$zipname" "$work/dummy.dll" "$master" "$version" "$src/docs" "$work/page" "$work/wasm" \
  > "$work/check" 2>&1 <<'PY' ||
import base64, io, json, os, posixpath, re, struct, sys, zipfile, zlib

path, dll_path, master, version, docs, page_dir, wasm_dir = sys.argv[1:]
dll = open(dll_path, "rb").read()
problems = []

def check(ok, what):
    if not ok:
        problems.append(what)

release = zipfile.ZipFile(path)
pages = sorted(n for n in release.namelist() if n.startswith("manual/"))
playground = sorted(n for n in release.namelist() if n.startswith("playground/"))
check(sorted(set(release.namelist()) - set(pages) - set(playground)) == [
      "readme.txt", "rokusho-sample.nar", "rokusho.dll", "wasm/rokusho.js", "wasm/rokusho.wasm"],
      "release members: %s" % release.namelist())
for name in ("rokusho.js", "rokusho.wasm"):
    check(release.read("wasm/" + name) == open(os.path.join(wasm_dir, name), "rb").read(),
          "wasm/%s is not the build's file" % name)
check(playground == sorted("playground/" + n for n in os.listdir(page_dir)),
      "playground members: %s" % playground)
for name in playground:
    check(release.read(name) == open(os.path.join(page_dir, name[11:]), "rb").read(),
          "%s is not the page's file" % name)

# The manual's "try it" links lead to the playground in the zip, with an example's files.
tries = 0
for page in pages:
    for link in re.findall(r'class="try-it" href="([^"]+)"', release.read(page).decode("utf-8")):
        tries += 1
        target, _, example = link.partition("#example=")
        target = posixpath.normpath(posixpath.join(posixpath.dirname(page), target.split("?")[0]))
        check(target == "playground/index.html", "%s: a try-it link leads to %s" % (page, target))
        data = json.loads(base64.urlsafe_b64decode(example + "=" * (-len(example) % 4)))
        check(data["files"] and all(f["path"] and "text" in f for f in data["files"]),
              "%s: a try-it link without files: %s" % (page, data))
check(tries > 0, "no try-it links in the manual")

# The manual: a page for the entry page and for every chapter of each language, in UTF-8,
# whose links point to pages, not to markdown files.
chapters = {lang: sorted(n[:-3] + ".html" for n in os.listdir(os.path.join(docs, lang))
                         if n.endswith(".md")) for lang in ("en", "ja")}
check(chapters["en"] and chapters["ja"], "no chapters: %s" % chapters)
expected = ["manual/index.html"] + ["manual/%s/%s" % (lang, page) for lang in ("en", "ja")
                                    for page in chapters[lang]]
check(pages == sorted(expected), "manual pages %s, expected %s" % (pages, sorted(expected)))
for page in pages:
    text = release.read(page).decode("utf-8")
    check('<meta charset="utf-8">' in text, "%s has no UTF-8 meta" % page)
    check("<h1>" in text and "```" not in text, "%s is not converted" % page)
    for link in re.findall(r'href="([^"]+)"', text):
        check(re.match(r"[a-z]+:|#", link) is not None or ".md" not in link,
              "%s links to %s, not to its page" % (page, link))
for lang in ("en", "ja"):
    check(('href="%s/00-index.html"' % lang) in release.read("manual/index.html").decode("utf-8"),
          "manual/index.html does not lead to %s/00-index.html" % lang)
check(release.read("rokusho.dll") == dll, "the release's DLL is not the one given")

readme = release.read("readme.txt")
readme.decode("utf-8")
# In Japanese and in English, marked as UTF-8 for Notepad, with the tool's first steps in cmd
# and in PowerShell.
check(readme.startswith(b"\xef\xbb\xbf"), "readme has no UTF-8 byte-order mark")
for needed in ["日本語", "はじめの一歩", "ベースウェア", "English", "First steps",
               "rokusho.exe new hana", ".\\rokusho.exe", "powershell"]:
    check(needed.encode() in readme, "readme lacks %r" % needed)
check(readme.count(b"\n") > 0 and readme.count(b"\n") == readme.count(b"\r\n")
      and readme.count(b"\r") == readme.count(b"\r\n"), "readme line ends are not CR LF")
for needed in [b"ghost/master/", b"shiori,rokusho.dll", b"ai*.txt", b"SHIORI.log", b"manual/",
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

# The manual's converter, on each form the manual uses: markdown | what the page must hold.
python3 - "$repo/packaging" > "$work/check" 2>&1 <<'PY' || { fail "manual pages"; cat "$work/check"; }
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import manual

cases = [
    ("# Title `x`", "<h1>Title <code>x</code></h1>"),
    ("## Part", "<h2>Part</h2>"),
    ("one\ntwo\n\nthree", "<p>one two</p>\n<p>three</p>"),
    ("\u3042\n\u3044 a\nb\n\u3046", "<p>\u3042\u3044 a b\u3046</p>"),
    ("- a\n  b\n- c", "<ul><li>a b</li><li>c</li></ul>"),
    ("1. a\n2. b", "<ol><li>a</li><li>b</li></ol>"),
    ("- a\n  - b", "<ul><li><p>a</p>\n<ul><li>b</li></ul></li></ul>"),
    ("| a | b |\n|---|---|\n| `x\\|y` | 1 |",
     "<table><tr><th>a</th><th>b</th></tr><tr><td><code>x|y</code></td><td>1</td></tr></table>"),
    ("| `a | b` | c |\n|---|---|", "<th><code>a | b</code></th><th>c</th>"),
    ("```\n<a> & b\n```", "<pre><code>&lt;a&gt; &amp; b</code></pre>"),
    ("```rokusho-file example=x path=ghost/master/ai.txt\n\\e,hi\n```",
     "<figcaption>ghost/master/ai.txt</figcaption><pre><code>\\e,hi</code></pre>"),
    ("```rokusho-run example=x\nOnBoot\n```", "<figcaption>script for rokusho run</figcaption>"),
    ("[ch](02-files.md) [top](../index.md#x) [web](http://a/b.md)",
     '<a href="02-files.html">ch</a> <a href="../index.html#x">top</a> '
     '<a href="http://a/b.md">web</a>'),
    ("*em* **strong** ai*.txt `*not*`",
     "<em>em</em> <strong>strong</strong> ai*.txt <code>*not*</code>"),
    ("a **b** c **d** e *f* g", "a <strong>b</strong> c <strong>d</strong> e <em>f</em> g"),
    ("\u306f*\u304b\u3064*\u6210", "\u306f<em>\u304b\u3064</em>\u6210"),
    ("> quoted", "<blockquote><p>quoted</p></blockquote>"),
    ("a < b & `<c>`", "<p>a &lt; b &amp; <code>&lt;c&gt;</code></p>"),
]
failed = False
for markdown, wanted in cases:
    got = manual.blocks(markdown.split("\n"), "en")
    if wanted not in got:
        print("%r gave %r, wanted %r" % (markdown, got, wanted))
        failed = True
page = manual.page("# T\n", "ja", "00-index.html").decode("utf-8")
if '<html lang="ja">' not in page or '<meta charset="utf-8">' not in page or \
        page.count('<a href="00-index.html">') != 2:
    print("page head: %r" % page[:200])
    failed = True
sys.exit(1 if failed else 0)
PY

# Bad input: a non-zero exit and no archive.
cp -r "$repo" "$work/nodll"
sed -i 's/^shiori,.*//' "$work/nodll/examples/ghost/ghost/master/descript.txt"
# script | args | what the failure says
cases=(
  "$repo|--dll $work/missing.dll|no DLL at $work/missing.dll"
  "$repo|--dll|usage"
  "$repo|--frob x|usage"
  "$repo|--dll $work/dummy.dll --tool $work/missing|no tool at $work/missing"
  "$work/nodll|--dll $work/dummy.dll --playground $work/page --wasm $work/wasm|does not name shiori,rokusho.dll"
  "$repo|--dll $work/dummy.dll --playground $work/missing|no playground page at $work/missing"
  "$repo|--dll $work/dummy.dll --playground $work/page --wasm $work/missing|no rokusho.js in $work/missing"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r script args expect <<< "$c"
  n=$((n + 1))
  # shellcheck disable=SC2086
  if bash "$script/scripts/release.sh" --tool "$tool" $args --out "$work/bad$n" > "$work/err" 2>&1; then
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
# script's own checks and is the same in the zip and in the nar, and the tool is beside it,
# and in the VS Code extension with its language client, whose protocol library then drives
# rokusho lsp.
if command -v i686-w64-mingw32-g++-posix > /dev/null && command -v ninja > /dev/null; then
  if bash "$src/scripts/release.sh" --build "$work/build" --tool "$tool" --out "$work/full" \
    > "$work/log" 2>&1; then
    python3 - "$work/full/$zipname" <<'PY' || fail "the built release's DLL"
import io, sys, zipfile
release = zipfile.ZipFile(sys.argv[1])
dll = release.read("rokusho.dll")
nar = zipfile.ZipFile(io.BytesIO(release.read("rokusho-sample.nar")))
exe = release.read("rokusho.exe")
vsix = zipfile.ZipFile(io.BytesIO(release.read("rokusho.vsix")))
extension = [n for n in vsix.namelist() if n.startswith("extension/")]
sys.exit(0 if dll[:2] == b"MZ" and exe[:2] == b"MZ" and nar.read("ghost/master/rokusho.dll") == dll
         and release.read("wasm/rokusho.wasm")[:4] == b"\0asm"
         and vsix.read("extension/bin/rokusho.exe") == exe and "extension.vsixmanifest" in vsix.namelist()
         and "extension/node_modules/vscode-languageclient/package.json" in extension
         else 1)
PY
    # The protocol's client library the extension carries drives the native server through an
    # editor's session.
    mkdir -p "$work/vsix" && cp -r "$src/tests/fixtures/lsp-ghost" "$work/lsp-ghost"
    python3 -c 'import io, sys, zipfile
zipfile.ZipFile(io.BytesIO(zipfile.ZipFile(sys.argv[1]).read("rokusho.vsix"))).extractall(sys.argv[2])' \
      "$work/full/$zipname" "$work/vsix"
    if ! timeout 120 node "$src/tests/scripts/lsp_client.js" "$work/vsix/extension/node_modules" \
      "$tool" "$work/lsp-ghost" > "$work/client.log" 2>&1; then
      fail "the extension's client library with rokusho lsp"
      cat "$work/client.log"
    fi
  else
    fail "the release with a build"
    cat "$work/log"
  fi
else
  echo "no i686 mingw compiler: the release was packed from a stand-in DLL only"
fi

exit $failed

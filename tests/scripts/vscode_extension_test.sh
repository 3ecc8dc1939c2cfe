#!/bin/bash
# The VS Code extension of editors/vscode: its manifest names the language of ai*.txt, ai*.dtx
# and ice*.lst with its grammar and settings, and starts rokusho lsp; the grammar gives sample
# lines their scopes (its regular expressions are plain enough for Python's to read them).
set -u
src=$(cd "$2" && pwd)
command -v python3 > /dev/null || { echo "skipped: no python3"; exit 77; }
failed=0
# The client's script parses, where Node.js is at hand (the release installs it).
if command -v node > /dev/null && ! node --check "$src/editors/vscode/extension.js"; then
  echo "FAIL: extension.js does not parse"
  failed=1
fi
python3 - "$src/editors/vscode" <<'PY' || failed=1
import json, os, re, sys

root = sys.argv[1]
failed = False

def check(ok, what):
    global failed
    if not ok:
        failed = True
        print("FAIL:", what)

package = json.load(open(os.path.join(root, "package.json"), encoding="utf-8"))
lock = json.load(open(os.path.join(root, "package-lock.json"), encoding="utf-8"))
language = package["contributes"]["languages"][0]
check(sorted(language["filenamePatterns"]) == ["**/ai*.dtx", "**/ai*.txt", "**/ice*.lst"],
      "the language's files: %s" % language["filenamePatterns"])
config = json.load(open(os.path.join(root, language["configuration"]), encoding="utf-8"))
check(config["comments"] == {"lineComment": "//", "blockComment": ["/*", "*/"]}, "comments")
check(["[", "]"] in config["brackets"], "brackets")
grammar_path = package["contributes"]["grammars"][0]["path"]
grammar = json.load(open(os.path.join(root, grammar_path), encoding="utf-8"))
check(package["dependencies"]["vscode-languageclient"] ==
      lock["packages"]["node_modules/vscode-languageclient"]["version"], "the locked client")
script = open(os.path.join(root, package["main"]), encoding="utf-8").read()
check("args: ['lsp']" in script and "rokusho.path" in script, "the extension starts rokusho lsp")
check(package["contributes"]["configurationDefaults"]["files.readonlyInclude"] == {"**/ai*.dtx": True},
      "the scrambled form is read-only")

def patterns(rule):
    for p in rule.get("patterns", []):
        if "include" in p:
            included = grammar["repository"][p["include"][1:]]
            yield from patterns(included) if "patterns" in included else [included]
        else:
            yield p

def tokens(text, rule, at=0):
    """(scope, text) of what the rule's patterns find in text, leftmost first."""
    found, pos = [], 0
    while pos < len(text):
        best = None
        for p in patterns(rule):
            key = "match" if "match" in p else "begin"
            m = re.compile(p[key]).search(text, pos)
            if m and (best is None or m.start() < best[1].start()):
                best = (p, m)
        if best is None:
            break
        p, m = best
        if "name" in p:
            found.append((p["name"], m.group(0)))
        for number, capture in sorted(p.get("captures", {}).items()):
            part = m.group(int(number))
            if part is None:
                continue
            if "name" in capture:
                found.append((capture["name"], part))
            if "patterns" in capture:
                found += tokens(part, capture)
        pos = max(m.end(), pos + 1)
    return found

samples = [
    ("// a comment", ("comment.line.double-slash.rokusho", "// a comment")),
    ("#charset: UTF-8", ("keyword.control.directive.charset.rokusho", "#charset: UTF-8")),
    ("\\ev,OnBoot & %hour < 12,\\h\\s[0]おはよう、%username。\\e",
     ("keyword.other.entry.response.rokusho", "\\ev"),
     ("entity.name.function.event.rokusho", "OnBoot"),
     ("variable.language.value.rokusho", "%hour"),
     ("keyword.operator.comparison.rokusho", "<"),
     ("keyword.operator.logical.rokusho", "&"),
     ("markup.other.host.rokusho", "\\s[0]"),
     ("variable.language.value.rokusho", "%username")),
    ("\\ms,cake,pudding", ("entity.name.tag.key.rokusho", "\\ms"),
     ("punctuation.separator.field.rokusho", ",")),
    ("\\ev,OnJump,\\rk_jp[walk]%[sweet,cold]\\set[mood=1]\\,",
     ("support.function.command.rokusho", "\\rk_jp[walk]"),
     ("variable.other.slot.rokusho", "%[sweet,cold]"),
     ("support.function.assignment.rokusho", "\\set[mood=1]"),
     ("constant.character.escape.comma.rokusho", "\\,")),
    ("\\ch,\\mf,apple,\\mc,red", ("keyword.other.entry.rokusho", "\\ch")),
    ("  続きの行 %ms", ("variable.language.value.rokusho", "%ms")),
]
for line, *wanted in samples:
    got = tokens(line, grammar)
    for w in wanted:
        check(w in got, "%r in %r: %s" % (w, line, got))
sys.exit(1 if failed else 0)
PY
exit $failed

#!/bin/bash
# Ctrl-C in talk reading plain lines (a pipe here; a terminal without line editing reads the
# same way): the line typed so far cannot be seen, so the first Ctrl-C drops it and says how to
# leave, the next one in a row closes the ghost as quit does (its OnClose, exit 0, never the
# signal). A line read in between starts the count again.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ghost"
printf '#charset: UTF-8\n\\ev,OnBoot,Hello.\n\\re,おはよう,おはよう。\n\\ev,OnClose,Bye.\n' \
  > "$work/ghost/ai.txt"

python3 - "$bin" "$work/ghost" <<'PY'
import os, select, signal, subprocess, sys

tool, ghost = sys.argv[1], sys.argv[2]
NOTE = "Ctrl-C again or quit to leave"
p = subprocess.Popen([tool, "talk", ghost], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=subprocess.STDOUT)
seen = b""


def read_until(text):
    """Reads until text comes after what was seen before; a guard against a hang."""
    global seen
    start = len(seen)
    while text.encode() not in seen[start:]:
        ready, _, _ = select.select([p.stdout], [], [], 30)
        chunk = os.read(p.stdout.fileno(), 4096) if ready else b""
        if not chunk:
            return False
        seen += chunk
    return True


# Each step: what to do, and what must come of it. A Ctrl-C held back while the tool is busy
# comes when it next waits for a line, so no step races the tool.
steps = [
    (None, "> "),
    ("INT", NOTE),
    ("say おはよう\n", "おはよう。"),
    ("INT", NOTE),
    ("INT", "Bye."),
]
ok = True
for action, want in steps:
    if action == "INT":
        p.send_signal(signal.SIGINT)
    elif action:
        p.stdin.write(action.encode())
        p.stdin.flush()
    if not read_until(want):
        ok = False
        break
try:
    rest, _ = p.communicate(timeout=30)
    seen += rest
except subprocess.TimeoutExpired:
    p.kill()
    p.wait()
    ok = False
if not ok or p.returncode != 0 or seen.count(NOTE.encode()) != 2:
    print("FAIL: Ctrl-C in talk reading a pipe (exit %s); what it showed:" % p.returncode)
    print(seen.decode(errors="replace"))
    sys.exit(1)
print("ok: Ctrl-C drops a line, and twice in a row closes the ghost as quit does")
PY

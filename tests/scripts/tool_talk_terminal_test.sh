#!/bin/bash
# talk on a terminal, built with libedit: a typed line is edited with the cursor keys and
# backspace (a Japanese character goes whole), the up arrow brings back the command before,
# Ctrl-D ends the session, and the prompt and the editing stay on stderr. Ctrl-C drops the line
# being typed, and at an empty line closes the ghost as quit does (its OnClose, exit 0, not the
# signal). With --watch, a save of the dictionary while a line is half typed reloads the ghost
# and leaves the line as it was.
# Without libedit the test is skipped; piped input is the other tool tests' business.
set -u
build=$(cd "$1" && pwd)
if ! grep -q '^ROKUSHO_EDITLINE_LIBRARY:FILEPATH=/' "$build/CMakeCache.txt" ||
  ! grep -q '^ROKUSHO_EDITLINE_INCLUDE:PATH=/' "$build/CMakeCache.txt"; then
  echo "skipped: built without libedit"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/ghost"
cat > "$work/ghost/ai.txt" <<'DIC'
#charset: UTF-8
\ev,OnBoot,\h\s[0]Hello.
\ev,OnMouseDoubleClick & Head,\h\s[1]Not the head!
\re,おはよう,\h\s[0]おはよう、%username。
\ev,OnClose,\h\s[0]Bye.
DIC

# Each step: the keys typed at a prompt, and what the ghost must answer to them.
LC_ALL=C.UTF-8 python3 -B - "$(dirname "$0")" "$build/rokusho" "$work/ghost" <<'PY'
import os, sys, termios, time

sys.path.insert(0, sys.argv[1])
from console_session import Console

tool, ghost = sys.argv[2], sys.argv[3]
LEFT, UP, BACKSPACE, CTRL_C, CTRL_D = "\x1b[D", "\x1b[A", "\x7f", "\x03", "\x04"
BYE = "Bye."


def save_greeting():
    with open(os.path.join(ghost, "ai.txt"), "a", encoding="utf-8") as f:
        f.write("\\ev,OnGreet,\\h\\s[0]Greetings.\n")


# Keys typed at a prompt (or a file saved meanwhile), and what the ghost must answer to them
# ("echo:" text: the keys' own echo, awaited so that a Ctrl-C after them finds them read).
sessions = [
    ([], [
        ("OnMouseDoubleClick 0 0 0 0 Hed" + LEFT + "a\r", "Not the head!"),
        (UP + "\r", "Not the head!"),
        ("say おはようう" + BACKSPACE + "\r", "おはよう、user。"),
        (CTRL_D, BYE),
    ]),
    ([], [
        ("OnMouseDoubleClick 0 0 0 0 Head", "echo:Head"),
        (CTRL_C, "> "),
        ("say おはよう\r", "おはよう、user。"),
        (CTRL_C, BYE),
    ]),
    (["--watch"], [
        ("OnGr", None),
        (save_greeting, "(reloaded ghost)"),
        ("eet\r", "Greetings."),
        (CTRL_D, BYE),
    ]),
]


def editing(c):
    """Waits for the line editor to take the terminal out of line mode. Keys typed before
    that are read by the terminal's own line discipline, where Ctrl-D is no key at all."""
    for _ in range(300):
        if not termios.tcgetattr(c.fd)[3] & termios.ICANON:
            return True
        time.sleep(0.01)
    return False


def session(arguments, steps):
    c = Console([tool, "talk", ghost, "--time", "2026-12-18 10:00"] + arguments)
    ok = c.read_until("> ")
    for keys, answer in steps:
        if not ok or not editing(c):
            ok = False
            break
        start = len(c.seen)
        if callable(keys):
            keys()
        else:
            c.type(keys)
        if answer is None:
            continue
        if answer.startswith("echo:"):
            ok = c.read_until(answer[len("echo:"):], start)
        else:
            ok = c.read_until(answer, start) and (answer == BYE or c.read_until("> ", start))
    # To the end, where the tool has left by itself.
    status = c.finish()
    if status is None:
        ok = False
    if ok and b"Not the head!" in c.seen and CTRL_C in [k for k, _ in steps]:
        ok = False  # the line that Ctrl-C dropped was run
    if not ok or status != 0:
        print("FAIL: talk %s on a terminal; what the terminal showed:" % " ".join(arguments))
        print(c.seen.decode(errors="replace"))
        sys.exit(1)


for arguments, steps in sessions:
    session(arguments, steps)
print("ok: talk on a terminal edits lines and keeps the session's history, also when watching")
PY

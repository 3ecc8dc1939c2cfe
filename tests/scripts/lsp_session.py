#!/usr/bin/env python3
"""An editor's session with `rokusho lsp` over pipes, checked step by step.

usage: lsp_session.py [--windows] GHOST_COPY SERVER_COMMAND...

GHOST_COPY is a copy of tests/fixtures/lsp-ghost (the server is run in it and may not
write it). --windows names files as a Windows client under wine does (file:///z%3A/...).
Prints FAIL lines and exits 1 on a failed check.
"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

WAIT = 60  # seconds for any answer: generous for wine and a loaded machine


WINDOWS = "--windows" in sys.argv[1:2]


def uri_of(path):
    return ("file:///z%3A" if WINDOWS else "file://") + urllib.parse.quote(path)


class Client:
    def __init__(self, command, cwd, path_of=None):
        # stderr goes to a file: under wine helper processes keep a pipe open.
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.log)
        self.messages = []
        self.lock = threading.Condition()
        self.next_id = 1
        threading.Thread(target=self._read, daemon=True).start()

    def stderr_text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def _read(self):
        out = self.proc.stdout
        while True:
            headers = {}
            while True:
                line = out.readline()
                if not line:
                    with self.lock:
                        self.messages.append(None)
                        self.lock.notify_all()
                    return
                line = line.strip()
                if not line:
                    break
                name, _, value = line.decode().partition(":")
                headers[name.strip().lower()] = value.strip()
            body = out.read(int(headers["content-length"]))
            with self.lock:
                self.messages.append(json.loads(body.decode("utf-8")))
                self.lock.notify_all()

    def raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        message["jsonrpc"] = "2.0"
        body = json.dumps(message).encode("utf-8")
        self.raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params):
        self.send({"method": method, "params": params})

    def request(self, method, params):
        ident = self.next_id
        self.next_id += 1
        self.send({"id": ident, "method": method, "params": params})
        return self.wait(lambda m: m.get("id") == ident and "method" not in m)

    def wait(self, wanted, timeout=WAIT):
        end = time.time() + timeout
        with self.lock:
            while True:
                for i, m in enumerate(self.messages):
                    if m is not None and wanted(m):
                        del self.messages[i]
                        return m
                if None in self.messages or time.time() > end:
                    return None
                self.lock.wait(end - time.time())

    def diagnostics(self, uri):
        """The latest diagnostics of uri, once the server went quiet after publishing."""
        m = self.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
                      m["params"]["uri"] == uri)
        if m is None:
            return None
        while True:
            later = self.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
                              m["params"]["uri"] == uri, timeout=1.5)
            if later is None:
                return m["params"]["diagnostics"]
            m = later


failed = False


def check(ok, what, detail=None):
    global failed
    if not ok:
        failed = True
        print("FAIL:", what)
        if detail is not None:
            print("  got:", json.dumps(detail, ensure_ascii=False)[:2000])


def utf16(text):
    return len(text.encode("utf-16-le")) // 2


def apply_edits(text, edits):
    """The text with the edits made, last first, at UTF-16 positions."""
    lines = text.split("\n")

    def offset(p):
        before = "\n".join(lines[:p["line"]]) + ("\n" if p["line"] else "")
        line = lines[p["line"]].encode("utf-16-le")[:2 * p["character"]].decode("utf-16-le")
        return len(before) + len(line)

    for e in sorted(edits, key=lambda e: (e["range"]["start"]["line"],
                                          e["range"]["start"]["character"]), reverse=True):
        start, end = offset(e["range"]["start"]), offset(e["range"]["end"])
        text = text[:start] + e["newText"] + text[end:]
    return text


def main():
    args = sys.argv[2:] if WINDOWS else sys.argv[1:]
    ghost, command = args[0], args[1:]
    master = os.path.join(ghost, "ghost", "master")
    ai, words = os.path.join(master, "ai.txt"), os.path.join(master, "ai_words.txt")
    before = {name: open(os.path.join(master, name), "rb").read() for name in os.listdir(master)}
    ai_text = open(ai, "rb").read().decode("cp932").replace("\r\n", "\n")
    c = Client(command, ghost)

    # Robustness before anything: a frame without a length and bytes that are no JSON.
    c.raw(b"X-Nothing: 1\r\n\r\n")
    c.raw(b"Content-Length: 9\r\n\r\n{not json")
    m = c.wait(lambda m: m.get("error", {}).get("code") == -32700)
    check(m is not None, "a malformed message gets a parse error", m)

    init = c.request("initialize", {"processId": None, "locale": "ja",
                                    "rootUri": uri_of(ghost), "capabilities": {}})
    caps = (init or {}).get("result", {}).get("capabilities", {})
    check(caps.get("textDocumentSync", {}).get("change") == 2 and caps.get("hoverProvider"),
          "initialize offers incremental sync and hover", init)
    c.notify("initialized", {})

    ai_uri, words_uri = uri_of(ai), uri_of(words)
    c.notify("textDocument/didOpen", {"textDocument": {
        "uri": ai_uri, "languageId": "rokusho", "version": 1, "text": ai_text}})

    # The whole ghost is checked: the finding in the file not opened comes too.
    d = c.diagnostics(ai_uri)
    codes = sorted(x["code"] for x in d or [])
    check(codes == ["unknown-event", "unknown-slot"], "diagnostics of the Shift_JIS file", d)
    slot_line = ai_text.split("\n")[1]
    want = utf16(slot_line[:slot_line.index("%mq") + 1])
    slot = [x for x in d or [] if x["code"] == "unknown-slot"]
    check(slot and slot[0]["range"] == {"start": {"line": 1, "character": want},
                                        "end": {"line": 1, "character": want + 2}},
          "the range after Japanese text counts UTF-16 units", slot)
    check(slot and "キー" in slot[0]["message"], "messages in the client's language", slot)
    wd = c.diagnostics(words_uri)
    words_line = open(words, "rb").read().decode("utf-8").split("\r\n")[3]
    want = utf16(words_line[:words_line.index("%mz") + 1])
    check(wd and wd[0]["range"]["start"] == {"line": 3, "character": want},
          "a surrogate pair counts two units", wd)

    # A code action for the misspelt event, then the edit that fixes it, made incrementally.
    event = [x for x in d or [] if x["code"] == "unknown-event"]
    actions = c.request("textDocument/codeAction", {
        "textDocument": {"uri": ai_uri}, "range": event[0]["range"] if event else {},
        "context": {"diagnostics": event}})
    edits = [e for a in (actions or {}).get("result") or []
             for e in a["edit"]["changes"].get(ai_uri, [])]
    check(len(edits) == 1 and edits[0]["newText"] == "OnMouseDoubleClick" and
          edits[0]["range"]["start"] == {"line": 2, "character": 4},
          "the code action writes the event the finding names", actions)
    if edits:
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": ai_uri, "version": 2},
            "contentChanges": [{"range": edits[0]["range"], "text": edits[0]["newText"]}]})
    d = c.diagnostics(ai_uri)
    check(sorted(x["code"] for x in d or []) == ["unknown-slot"], "the fix clears its finding", d)

    # Defining \mz in the other file clears the finding it caused there.
    c.notify("textDocument/didOpen", {"textDocument": {
        "uri": words_uri, "languageId": "rokusho", "version": 1,
        "text": open(words, "rb").read().decode("utf-8").replace("\r\n", "\n")}})
    c.notify("textDocument/didChange", {
        "textDocument": {"uri": words_uri, "version": 2},
        "contentChanges": [{"range": {"start": {"line": 3, "character": 0},
                                      "end": {"line": 3, "character": 0}},
                            "text": "\\mz,しまうま\n"}]})
    wd = c.diagnostics(words_uri)
    check(wd == [], "a key defined clears the finding in its file", wd)

    at = lambda line, text, plus=1: {"textDocument": {"uri": ai_uri},
                                     "position": {"line": line,
                                                  "character": utf16(ai_text.split("\n")[line][:ai_text.split("\n")[line].index(text)]) + plus}}
    h = c.request("textDocument/hover", at(1, "%ms"))
    value = ((h or {}).get("result") or {}).get("contents", {}).get("value", "")
    check("2 件" in value and "おにぎり" in value, "hover on a word class counts its entries", h)
    h = c.request("textDocument/hover", at(4, "%hour"))
    value = ((h or {}).get("result") or {}).get("contents", {}).get("value", "")
    check("時" in value and "06-expansion.md" in value, "hover on a value gives its meaning", h)
    h = c.request("textDocument/hover", at(4, "\\rk_jp"))
    value = ((h or {}).get("result") or {}).get("contents", {}).get("value", "")
    check("1 件" in value and "ai.txt:4" in value, "hover on a jump names the entries that answer", h)

    comp = c.request("textDocument/completion", at(1, "%ms", 2))
    labels = [i["label"] for i in ((comp or {}).get("result") or {}).get("items", [])]
    check("%ms" in labels and "%mz" in labels and "%hour" in labels and "OnBoot" not in labels,
          "completion after % gives values and the ghost's classes", labels[:40])
    comp = c.request("textDocument/completion", at(2, "OnMouse", 5))
    labels = [i["label"] for i in ((comp or {}).get("result") or {}).get("items", [])]
    check("OnMouseDoubleClick" in labels and "OnRKJumpEntry" in labels and "sanpo" in labels,
          "completion of events: the host's, the engine's and the jump targets", labels[:40])

    df = c.request("textDocument/definition", at(1, "%ms"))
    locs = (df or {}).get("result") or []
    check([(l["uri"], l["range"]["start"]["line"]) for l in locs] == [(words_uri, 1)],
          "definition of %ms is its entry in the other file", df)
    df = c.request("textDocument/definition", at(4, "\\rk_jp", 8))
    locs = (df or {}).get("result") or []
    check([(l["uri"], l["range"]["start"]["line"]) for l in locs] == [(ai_uri, 3)],
          "definition of a jump is the entry testing %jpentry", df)
    refs = c.request("textDocument/references", {**at(1, "%ms"), "context": {"includeDeclaration": False}})
    locs = (refs or {}).get("result") or []
    check([(l["uri"], l["range"]["start"]["line"]) for l in locs] == [(ai_uri, 1)],
          "references of %ms", refs)
    syms = c.request("textDocument/documentSymbol", {"textDocument": {"uri": words_uri}})
    names = [s["name"] for s in (syms or {}).get("result") or []]
    check(names == ["\\ms", "\\mf", "\\mz", "\\ev OnClose", "\\ch \\mf"], "document symbols", syms)
    df = c.request("textDocument/definition", {"textDocument": {"uri": words_uri},
                                               "position": {"line": 5, "character": 5}})
    locs = (df or {}).get("result") or []
    check([(l["uri"], l["range"]["start"]["line"]) for l in locs] == [(words_uri, 2), (words_uri, 5)],
          "definition of a chain's key: the entries and chains under it", df)

    # The plain fixes, each from its own code action, applied together as an editor does.
    mistakes = ("\\ev,OnBoot,\\h\\s[0]はい,いいえ\\e\n"
                "\\ev,OnBoot & %hour ＝ 12,\\h\\s[0]正午\\e\n"
                "\\ev,OnClose,\\h\\s[0]%mq\\rk_jq[x]\\e\n"
                "\\ev,OnClose & %huor = 1,\\set[mood=1]%get[Mood]\\e\n"
                "\\ev,OnClose & %hour => 1,x\\e\n")
    c.notify("textDocument/didChange", {"textDocument": {"uri": ai_uri, "version": 3},
                                        "contentChanges": [{"text": mistakes}]})
    d = c.diagnostics(ai_uri) or []
    edits = []
    for diagnostic in d:
        r = c.request("textDocument/codeAction", {
            "textDocument": {"uri": ai_uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})
        for a in (r or {}).get("result") or []:
            edits += a["edit"]["changes"][ai_uri]
    check(apply_edits(mistakes, edits) ==
          "#charset: Shift_JIS\n\\ev,OnBoot,\\h\\s[0]はい\\,いいえ\\e\n"
          "\\ev,OnBoot & %hour = 12,\\h\\s[0]正午\\e\n\\ev,OnClose,\\h\\s[0]%mq\\rk_jp[x]\\e\n"
          "\\ev,OnClose & %hour = 1,\\set[mood=1]%get[mood]\\e\n\\ev,OnClose & %hour >= 1,x\\e\n",
          "the fixes of the charset line, a cut comma, a full-width sign, a misspelt command and"
          " value, an operator turned round and a variable's case", edits)

    # Bad input: an unknown method, a request on a file outside the ghost, bad parameters, a
    # binary file and a huge one.
    r = c.request("rokusho/nothing", {})
    check(r and r.get("error", {}).get("code") == -32601, "an unknown method gets an error", r)
    r = c.request("textDocument/hover", {"textDocument": {"uri": "untitled:1"},
                                         "position": {"line": 0, "character": 0}})
    check(r is not None and r.get("result") is None and "error" not in r, "a file outside", r)
    r = c.request("textDocument/hover", {"textDocument": {"uri": ai_uri}})
    check(r and r.get("error", {}).get("code") == -32602, "a request without its position", r)
    r = c.request("textDocument/codeAction", {
        "textDocument": {"uri": ai_uri}, "range": {},
        "context": {"diagnostics": [{"range": {}, "data": {"code": "unknown-event", "args": ["a", "b"]}}]}})
    check(r and r.get("error", {}).get("code") == -32602, "a code action for a broken diagnostic", r)
    far = {"start": {"line": 1.5e300, "character": 0}, "end": {"line": 1.5e300, "character": 0}}
    r = c.request("textDocument/codeAction", {
        "textDocument": {"uri": ai_uri}, "range": far,
        "context": {"diagnostics": [{"range": far, "data": {"code": "unknown-event", "args": ["a", "b"]}}]}})
    check(r and r.get("error", {}).get("code") == -32602, "a line that is no integer is refused", r)
    r = c.request("textDocument/hover", {"textDocument": {"uri": ai_uri},
                                         "position": {"line": 2**31 - 1, "character": 2**31 - 1}})
    check(r is not None and r.get("result") is None and "error" not in r, "a place past the end", r)
    c.notify("textDocument/didChange", {"textDocument": {"uri": ai_uri, "version": 9},
                                        "contentChanges": [{"range": {"start": {"line": 0}}, "text": "x"}]})
    r = c.request("textDocument/documentSymbol", {"textDocument": {"uri": ai_uri}})
    check(r and isinstance(r.get("result"), list), "the server goes on after a broken change", r)
    binary = os.path.join(master, "ai_binary.txt")
    open(binary, "wb").write(bytes(range(256)) * 64)
    c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": uri_of(binary), "type": 1}]})
    c.notify("textDocument/didOpen", {"textDocument": {
        "uri": uri_of(binary), "languageId": "rokusho", "version": 1,
        "text": (bytes(range(1, 128)) * 64).decode("ascii")}})
    bd = c.diagnostics(uri_of(binary))
    check(bd is not None, "a binary file gets diagnostics", bd)
    c.notify("textDocument/didClose", {"textDocument": {"uri": uri_of(binary)}})
    os.remove(binary)
    c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": uri_of(binary), "type": 3}]})
    bd = c.diagnostics(uri_of(binary))
    check(bd == [], "a file removed has its diagnostics cleared", bd)
    huge = "\\ev,OnBoot,\\h\\s[0]" + "あ" * 200000 + "\\e\n"
    c.notify("textDocument/didChange", {"textDocument": {"uri": ai_uri, "version": 4},
                                        "contentChanges": [{"text": huge * 20}]})
    # Publications of the checks before this one may still be on their way: wait for the one
    # of the huge text itself, however long a loaded machine takes to check it.
    m = c.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
               m["params"]["uri"] == ai_uri and
               any(x["code"] == "line-too-long" for x in m["params"]["diagnostics"]))
    check(m is not None, "a huge file is checked")

    r = c.request("shutdown", None)
    check(r is not None and "error" not in r, "shutdown", r)
    c.notify("exit", None)
    try:
        status = c.proc.wait(WAIT)
    except subprocess.TimeoutExpired:
        c.proc.kill()
        status = None
    check(status == 0, "exit after shutdown ends the server with 0", status)
    after = {name: open(os.path.join(master, name), "rb").read() for name in os.listdir(master)}
    check(after == before, "the ghost's files are not written", sorted(after))

    # A client that goes away in the middle of a request: the server ends, without a hang.
    c = Client(command, ghost)
    c.request("initialize", {"processId": None, "rootUri": uri_of(ghost), "capabilities": {}})
    c.raw(b'Content-Length: 500\r\n\r\n{"jsonrpc": "2.0", "id": 9, "method": "textDoc')
    c.proc.stdin.close()
    try:
        status = c.proc.wait(WAIT)
    except subprocess.TimeoutExpired:
        c.proc.kill()
        status = "hang"
    check(status == 1, "a client gone mid-request ends the server with 1", status)
    time.sleep(0.5)
    check("closed the connection" in c.stderr_text(), "a log line tells the client went away",
          c.stderr_text())
    sys.exit(1 if failed else 0)


main()

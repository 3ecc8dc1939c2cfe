#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the recorded host session, the sample
ghost (when present) and hand-made cases. Run from anywhere; rewrites only the seeds it owns."""
import hashlib
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
CORPUS = HERE / "corpus"
SEP = b"----\r\n"


def put(target, data, name=None):
    d = CORPUS / target
    d.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    name = name or hashlib.sha1(data).hexdigest()[:16]
    (d / name).write_bytes(data)


def crlf(*lines):
    return ("\r\n".join(lines) + "\r\n\r\n").encode("cp932", errors="replace")


def session_requests():
    raw = (HERE / "fixtures" / "host-session.txt").read_bytes()
    return [r for r in raw.split(SEP) if r.strip()]


def sample_ghost_files(pattern):
    ghost = ROOT / "examples" / "ghost"
    return sorted(p for p in ghost.rglob(pattern) if p.is_file()) if ghost.is_dir() else []


def test_fixture_files(pattern):
    fixtures = ROOT / "tests" / "fixtures"
    return sorted(p for p in fixtures.rglob(pattern) if p.is_file()) if fixtures.is_dir() else []


def sample_ghost_responses():
    """(condition, sentence) of the sample ghost's one-line response entries."""
    out = []
    for p in sample_ghost_files("ai*.txt"):
        raw = p.read_bytes()
        text = raw.decode("utf-8" if b"#charset: UTF-8" in raw else "cp932", errors="replace")
        for line in text.splitlines():
            if line[:3] in ("\\ev", "\\re", "\\hl", "\\id", "\\tc") and line.count(",") >= 2:
                _, condition, sentence = line.split(",", 2)
                out.append((condition, sentence))
    return out


def request_seeds():
    reqs = session_requests()
    for i in range(0, len(reqs), 4):
        put("request", SEP.join(reqs[i:i + 4]), "session-%02d" % (i // 4))
    hand = [
        crlf("GET Version SHIORI/2.6", "Charset: UTF-8"),
        crlf("GET Locale SHIORI/2.6"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnSecondChange", "Reference0: 1",
             "Reference1: 1", "Reference2: 0", "Reference3: 1", "Reference4: 0"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnMouseMove", "Reference0: 10",
             "Reference1: 20", "Reference2: 0", "Reference3: 0", "Reference4: head"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnCount"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnFreq", "Reference0: 5"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnJump"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnNews"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnRefs"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnFileDropped", "Reference0: C:\\a\\b.txt"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnUpdateComplete", "Reference1: a,b,c"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnBoot", "X-RK-Time: 2001,2,3,4,5,6,sat"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnBoot", "SecurityLevel: external"),
        crlf("GET Sentence SHIORI/2.2"),
        crlf("GET Sentence SHIORI/2.2", "Sentence: hello"),
        crlf("COMMUNICATE Sentence SHIORI/2.0", "Sender: Emily", "Age: 20", "Sentence: bye"),
        crlf("GET Word SHIORI/2.0", "Type: \\ms"),
        crlf("GET Word SHIORI/2.0", "Sentence: apple and cat in Tokyo"),
        crlf("GET String SHIORI/2.5", "ID: sakura.recommendsites"),
        crlf("GET Status SHIORI/2.0"),
        crlf("TEACH SHIORI/2.4", "Word: Hanako", "Reference0: x"),
        crlf("TEST SHIORI/2.0"),
        b"NOTIFY OtherGhostName SHIORI/2.3\r\nGhostEx: Emily\x010\x0110\r\n\r\n" + SEP +
        crlf("GET Sentence SHIORI/2.2"),
        crlf("GET Sentence SHIORI/2.2", "Event: OnTeachStart") + SEP +
        crlf("TEACH SHIORI/2.4", "Word: Taro"),
        b"",
        b"GET Sentence SHIORI/2.2\r\nEvent: OnBoot\x00Reference0: x\r\n\r\n",
    ]
    for h in hand:
        put("request", h)


def dictionary_seeds():
    for mode in (b"\x00", b"\x01", b"\x02"):
        for p in sample_ghost_files("ai*.txt"):
            data = p.read_bytes()
            if len(data) < 16000:
                put("dictionary", mode + data, "ghost-%d-%s" % (mode[0], p.stem))
    for p in test_fixture_files("ai*.txt"):
        data = p.read_bytes()
        if len(data) < 16000:
            put("dictionary", b"\x00" + data, "test-%s-%s" % (p.parent.name, p.stem))
    for p in test_fixture_files("*.dtx"):
        put("dictionary", b"\x02" + p.read_bytes(), "test-%s-%s" % (p.parent.name, p.stem))
    small = "\n".join([
        "#charset: UTF-8", "\\ms,apple,banana", "\\ms[fruit, Red],cherry", "\\[rain,snow],wet",
        "\\e,Hello %ms and %ms2 %[fruit,red]", " ,continued", "/*", "\\ms,hidden", "*/",
        "\\ch,\\mz,cat,\\ms,apple,pet", "\\ch,\\mz,dog,\\ms,banana", "\\ch,\\mz,x,cue",
        "\\nw,[2002 Spring] t,news", "\\ev,OnBoot & (%hour >= 12 | %move = 0),hi",
        "\\ev,OnMouseClick & head,ouch", "\\re,hello,\\rk_ce bye", "\\id,a,b http://x/ y",
        "\\tc,name,\\rk_tc[name]", "\\ft,ignored", "x\\,y,z", ""]) + "\n"
    put("dictionary", b"\x00" + small.encode(), "small-plain")
    put("dictionary", b"\x01" + small.encode(), "small-scrambled")
    put("dictionary", b"\x00#charset: Shift_JIS\n\\ms," + "りんご".encode("cp932") + b"\n")
    put("dictionary", b"\x00#charset: EUC-KR\n\\ms," + "사과".encode("euc_kr") + b"\n")
    put("dictionary", b"\x02@@abc@" + b"z" * 64 + b"@")


def ice_seeds():
    for p in sample_ghost_files("ice*.lst"):
        put("ice", b"\x00" + p.read_bytes(), "ghost-plain-" + p.stem)
        put("ice", b"\x01" + p.read_bytes(), "ghost-scrambled-" + p.stem)
    put("ice", b"\x00" + "ぼく,おいら\na,b,c\nx\\,y,z\n[a,b],c\nabc\n,empty\n// c\n".encode("cp932"))
    put("ice", b"\x00#charset: UTF-8\n" + "ぼく,おいら\n".encode() + b"aa,a\na,aa\n")
    put("ice", b"\x01#charset: UTF-8\n" + "ぼく,おいら\n".encode() + b"cat,neko\n")
    put("ice", b"\x02@@ab@")


def state_file_seeds():
    put("state_files", b"\x00#charset: UTF-8\ncount,3\r\nname,\xe3\x81\x82\r\n_tmp,1\r\n"
        b"a,b,c\r\n x , y \r\nlast")
    put("state_files", b"\x00#charset: UTF-8\n" + b"long," + b"v" * 3000 + b"\r\n")
    put("state_files", b"\x01#charset: UTF-8\nspeech.frequency,5\r\nuser.name,  Taro  \r\n"
        b"news.index,2\r\n")
    put("state_files", b"\x01 speech.frequency,5\r\nspeech.frequency, 99999 \r\n"
        b"user.name,a,b\r\nnews.index,-1\r\n")


def condition_seeds():
    for c in ["OnBoot", "OnBoot & %hour >= 12", "a | b & c", "a && b", "%hour>=9", "%age = \"\"",
              "5<>", "x<>", "a<b>=c", "abc = 1", "%hour >= ten", "%hour >= %minute", "%ref=1",
              "OnMouseClick & OnMouseMove", "(a | (b & c)) | d", "%get[count] > 0",
              "%move >= 3 & %mikire < 2 & %kasanari = 0 & %rk_st > 1", "%rand2 > 50", ")(&|",
              "%ms = apple", "\\set[x=1] = 1"]:
        put("condition", c)
    for condition, _ in sample_ghost_responses():
        put("condition", condition)
    put("condition", b"OnMouseMove & head\x00OnMouseMove\x01head")
    put("condition", b"OnBoot\x00onboot")


def expression_seeds():
    for e in ["1+2*3", "(1+2)*3", "7-2-1", "8/2/2", "-7/2", "-7\\2", "7\\-2", "5*-3", "5--3",
              "-(3)", "1/0", "1\\0", "*", "10 000", "1.5", "abc", "2(3)", "(1+2)-3",
              "2147483647+1", "-2147483648/-1", "-2147483648\\-1", "65536*65536", "((((1))))",
              "1+", "+-+-1", ")1(", ""]:
        put("expression", e)


def sentence_seeds():
    def fields(*f):
        return b"\x00".join(x.encode("utf-8") for x in f)
    for s in ["\\h\\s[0]Hello %username. %ms and %ms2, %ms3.\\e", "%[fruit,red] %[weather] %m?",
              "%dms %d %k %mz9 %u1", "%year/%month/%day %hour:%minute:%second %week",
              "%ref0 %ref7 %ref8 %refx", "%rand1 %rand9 %rand[1] %rand[5000] %rand[",
              "\\set[x=1+2]\\set[y=x*2]%get[y] %get[none]", "\\set[_t=%hour]\\set[noequals]",
              "\\rk_st[3]\\rk_cr\\rk_ce\\rk_tn\\rk_nw\\rk_nr", "\\rk_tc[ms]\\rk_tc[name]",
              "\\rk_rf[a,,b]\\rk_hl", "\\rk_jp[a]\\rk_jp[none]", "\\rk_st[", "%get[",
              "%cputyp %cpunum %winver %winmem %plathome %ver %sender %jpentry",
              "%ghostname %ghost_surf0 %ghost_surf1 %surf0 %surf1 %word %keroname",
              "\\0ぼく\\1cat\\happle\\ucat", "%%%%\\\\\\\\", ""]:
        put("sentence", fields(s))
    for _, sentence in sample_ghost_responses():
        put("sentence", fields(sentence, "くだもの", "", "", "", "Head"))
    put("sentence", fields("%ref0", "%ref0"))
    put("sentence", fields("%username", "", "", "", "", "", "", "", "", "", "", "", "%username"))
    put("sentence", fields("%ref1 and, %username", "a", "b,c,d", "", "", "", "", "", "", "",
                           "OnUpdateComplete"))
    put("sentence", fields("%ref1 %ref2", "", "2001,2,3,4,5,6", "2001\n2\n3\n4\n5\n6", "", "",
                           "", "", "", "", "OnSNTPCompare"))
    put("sentence", fields("%ref0", "C:\\dir\\file", "", "", "", "", "", "", "", "",
                           "OnFileDropped"))
    put("sentence", fields("%week %year", "", "", "", "", "", "", "", "", "2001,2,3,4,5,6,sat"))
    put("sentence", fields("\\rk_tc[ms]", "", "", "", "", "", "", "", "", "", "", "Hanako"))


def tracked_failure_seeds():
    reqs = session_requests()
    for n in (0, 1, 2, 3, 5, 8, 13, 21, 40):
        put("tracked_failure", bytes([n, 0]) + reqs[min(n, len(reqs) - 1)])
        put("tracked_failure", bytes([n, 1]))
        put("tracked_failure", bytes([n, 2]) + "\\h%ms %ms2 %[fruit,red] %ref0 \\set[x=1+2]%get[x]".encode())


if __name__ == "__main__":
    request_seeds()
    dictionary_seeds()
    ice_seeds()
    state_file_seeds()
    condition_seeds()
    expression_seeds()
    sentence_seeds()
    tracked_failure_seeds()

#!/usr/bin/env python3
"""Writes a synthetic ghost of about N dictionary entries in Shift_JIS, for benchmarks.

    gen_ghost.py N OUTDIR [--seed S] [--state-only]

The mix resembles a large hand-written ghost: word classes and bracketed key lists, random
talk with slots, numbered slots and variables, chains, news, response entries over a few
hundred event names with conditions (a tenth of them mouse events), communication, strings,
teaching entries and two ICE lists. Whatever the size, it also holds the entries the
benchmarks ask for by name: among them 10,000 conditions of one event, 1,000 plain entries
of another, and three events of 10,000 conditions that join a reference test with a test of the
clock, of a variable or of the surface. Entries are spread over files of at most 50,000 lines.
"""
import argparse
import pathlib
import random

KANA = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
KATA = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
CLASSES = ["ms", "mz", "ml", "mc", "mh", "mt", "me", "mp", "ma", "mf"]
TAGS = ["fruit", "red", "animal", "small", "city", "old", "food", "sweet", "blue", "night"]
AREAS = ["Head", "Face", "Bust", "Hand", "Tail"]
EVENTS = ["OnGen%03d" % i for i in range(270)]
MOUSE = ["OnMouseDoubleClick", "OnMouseClick", "OnMouseMove", "OnMouseWheel"]
FILE_LINES = 50000
MIXED_TESTS = [("OnMixHour", "%hour >= 0"), ("OnMixGet", "%get[v] = 1"), ("OnMixSurf", "%surf0 >= 0")]


def word(rng, lo=2, hi=5):
    return "".join(rng.choice(KANA if rng.random() < 0.7 else KATA) for _ in range(rng.randint(lo, hi)))


def slot_sentence(rng):
    c1, c2 = rng.sample(CLASSES[:8], 2)
    t1, t2 = rng.sample(TAGS, 2)
    parts = [
        "\\h\\s[0]%%%sと%%%s2、どっちが%s？" % (c1, c1, word(rng)),
        "\\w9\\u\\s[10]%%%sなら%%[%s,%s]だよ。" % (c2, t1, t2),
        "%%%s3も%%hour時%%minute分に%%usernameと。" % c1 if rng.random() < 0.5 else "%d。",
        "%get[talks]回目。" if rng.random() < 0.2 else "",
        "\\e",
    ]
    return "".join(parts)


def entries(n, rng):
    """Yields n dictionary lines (text, without line end)."""
    mix = [("word", 55), ("keyed", 8), ("talk", 10), ("chain", 5), ("news", 1), ("ev", 18),
           ("mouse", 2), ("re", 4), ("id", 1), ("tc", 1), ("dk", 1)]
    kinds = [k for k, w in mix for _ in range(w)]
    for i in range(n):
        kind = kinds[i % len(kinds)] if i >= 4 else "talk"
        if kind == "word":
            yield "\\%s,%s,%s" % (rng.choice(CLASSES), word(rng), word(rng))
        elif kind == "keyed":
            yield "\\%s[%s,%s],%s" % (rng.choice(CLASSES), *rng.sample(TAGS, 2), word(rng))
        elif kind == "talk":
            yield "\\e,%s" % slot_sentence(rng)
        elif kind == "chain":
            c1, c2 = rng.sample(CLASSES[:8], 2)
            yield "\\ch,\\%s,%s,\\%s,%s,%s" % (c1, word(rng), c2, word(rng), word(rng, 1, 2))
        elif kind == "news":
            yield "\\nw,[2002 %s] %s,\\h\\s[0]%sのニュース。%%ms%%mzだって。\\e" % (
                rng.choice(["Spring", "Summer", "Autumn", "Winter"]), word(rng), word(rng))
        elif kind == "ev":
            ev = rng.choice(EVENTS)
            cond = rng.choice(["%s" % ev, "%s & %%hour >= %d" % (ev, rng.randint(0, 23)),
                               "%s & (%s | %s)" % (ev, word(rng), word(rng)),
                               "%s & %%get[talks] > %d" % (ev, rng.randint(0, 9)),
                               "%s & %%ref0 = %s" % (ev, rng.choice(TAGS))])
            yield "\\ev,%s,\\h\\s[0]%s%%ms。\\u\\s[10]%%mz2。\\e" % (cond, word(rng))
        elif kind == "mouse":
            ev, area = rng.choice(MOUSE), rng.choice(AREAS)
            cond = "%s & %s" % (ev, area) if ev != "OnMouseMove" else "%s & %s & %%move >= %d" % (
                ev, area, rng.randint(3, 30))
            yield "\\ev,%s,\\h\\s[1]%s！\\e" % (cond, word(rng))
        elif kind == "re":
            yield "\\re,%s | %s,\\h\\s[0]%sだね。%%ms？\\e" % (word(rng), word(rng), word(rng))
        elif kind == "id":
            yield "\\id,%s,%s http://example.com/%d/" % (
                rng.choice(["sakura.recommendsites", "str%d" % rng.randint(0, 99)]), word(rng), i)
        elif kind == "tc":
            yield "\\tc,%s,\\rk_tc[ms]\\h\\s[0]%%wordをおぼえたよ。\\e" % word(rng)
        else:
            yield "\\%s,%s" % (rng.choice(["d", "k", "dms"]), slot_sentence(rng))


def fixed_entries():
    """Entries the benchmarks ask for by name, whatever the size."""
    return [
        "\\ev,OnBoot,\\h\\s[0]こんにちは、%username。\\e",
        "\\ev,OnBench & %hour >= 0 & (Head | Face),\\h\\s[0]%msと%ms2。\\u\\s[10]%mz。\\e",
        "\\ev,OnMouseMove & Head & %move >= 1000000,\\h\\s[1]なでなで。\\e",
        "\\re,ベンチ,\\h\\s[0]ベンチだね。%ms？\\e",
        "\\re,nohit,\\h\\s[0]ふうん。\\e",
        "\\id,version,1.0",
        # The same sentence with and without ten assignments: what writing the variables file
        # once per request costs.
        "\\ev,OnQuietTen,\\h\\s[0]" + "".join("%d" % i for i in range(10)) + "\\e",
        "\\ev,OnAssignTen,\\h\\s[0]" + "".join("\\set[count%d=%d]%d" % (i, i, i) for i in range(10))
        + "\\e",
        "\\mz,机",
        "\\ms,椅子",
    ] + [
        # One event name, 10,000 conditions comparing a reference with 100 values.
        "\\ev,OnCond & %%ref0 = %d,\\h\\s[0]条件%dの%d。\\e" % (i % 100, i % 100, i)
        for i in range(10000)
    ] + [
        "\\ev,OnPick,\\h\\s[0]ひとつ%d。\\e" % i for i in range(1000)
    ] + [
        # The same with a test of the clock, of a variable or of the surface beside each
        # reference test: 10,000 entries of one event each.
        "\\ev,%s & %%ref2 = w%02d & %s,\\h\\s[0]混ぜて%dの%d。\\e" % (event, i % 100, test, i % 100, i)
        for event, test in MIXED_TESTS for i in range(10000)
    ]


def write_state(out):
    """The settings and variables files as a run starts from them; the requests change them."""
    (out / "rkconf.txt").write_bytes(b"#charset: UTF-8\nspeech.frequency,0\r\nuser.name,Bench\r\n"
                                     b"news.index,0\r\n")
    (out / "rkvar.txt").write_bytes(b"#charset: UTF-8\ntalks,0\r\nv,1\r\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("n", type=int)
    ap.add_argument("outdir")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--state-only", action="store_true",
                    help="only write the settings and variables files anew")
    args = ap.parse_args()
    out = pathlib.Path(args.outdir)
    if args.state_only:
        write_state(out)
        return
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("ai*.txt"):
        old.unlink()
    rng = random.Random(args.seed)
    lines = fixed_entries() + list(entries(args.n, rng))
    for f in range(0, len(lines), FILE_LINES):
        chunk = "#charset: Shift_JIS\n" + "\n".join(lines[f:f + FILE_LINES]) + "\n"
        (out / ("ai_gen%03d.txt" % (f // FILE_LINES))).write_bytes(chunk.encode("cp932"))
    (out / "ice0.lst").write_bytes("ぼく,わたし\nです,でーす\n".encode("cp932"))
    (out / "ice1.lst").write_bytes("だよ,だぜ\n".encode("cp932"))
    write_state(out)


if __name__ == "__main__":
    main()

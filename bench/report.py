#!/usr/bin/env python3
"""Prints the benchmark results of rokusho_bench (JSON) as a table with the ratios that matter:
load beside the read-and-convert baseline, each request on the 1M ghost beside the 10k ghost
and beside "GET Version" on the same ghost, slot filling and AI draws on the huge main list
beside the small one, and a slot of 100,000 candidates beside one of 1,000."""
import json
import sys

SIZES = ["10k", "100k", "1m"]


def main(path):
    runs = {b["name"]: b for b in json.load(open(path))["benchmarks"] if not b.get("error_occurred")}

    def us(name):
        b = runs.get(name)
        if not b:
            return None
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        return b["real_time"] * scale

    def cell(v):
        if v is None:
            return "-"
        return "%.1f ms" % (v / 1000) if v >= 1000 else "%.2f us" % v

    def ratio(a, b):
        return "-" if a is None or b is None or b == 0 else "%.1fx" % (a / b)

    print("\n%-30s %12s %12s %12s %10s" % ("load", *SIZES, "1m/10k"))
    for label, prefix in (("Load", "Load/"), ("ReadAndConvert (baseline)", "ReadAndConvert/")):
        vals = [us(prefix + s) for s in SIZES]
        print("%-30s %12s %12s %12s %10s" % (label, *map(cell, vals), ratio(vals[2], vals[0])))
    print("%-30s %12s %12s %12s" % ("Load / baseline", *[ratio(us("Load/" + s), us("ReadAndConvert/" + s)) for s in SIZES]))

    free = us("FreeDictionaries/1m")
    if free is not None:
        print("%-30s %12s %12s %12s" % ("Freeing it (before a reload)", "", "", cell(free)))

    def peak(s):
        b = runs.get("Load/" + s)
        if not b or not b.get("peak_bytes") or not b.get("wide_text_bytes"):
            return None
        return b["peak_bytes"], b["wide_text_bytes"]

    print("%-30s %12s %12s %12s" % ("Peak memory / wide text", *[
        "-" if not peak(s) else "%.1fx" % (peak(s)[0] / peak(s)[1]) for s in SIZES]))
    print("%-30s %12s %12s %12s" % ("  (peak MB, wide text MB)", *[
        "-" if not peak(s) else "%d, %d" % (peak(s)[0] / 2**20, peak(s)[1] / 2**20) for s in SIZES]))

    names = []
    for n in runs:
        if n.startswith("Request/"):
            case = n.split("/")[1]
            if case not in names:
                names.append(case)
    print("\n%-30s %12s %12s %12s %10s" % ("request", *SIZES, "1m/10k"))
    for case in names:
        vals = [us("Request/%s/%s" % (case, s)) for s in SIZES]
        print("%-30s %12s %12s %12s %10s" % (case, *map(cell, vals), ratio(vals[2], vals[0])))

    print("\n%-30s %12s %12s %12s" % ("request / GetVersion", *SIZES))
    for case in names:
        print("%-30s %12s %12s %12s" % (case, *[
            ratio(us("Request/%s/%s" % (case, s)), us("Request/GetVersion/" + s)) for s in SIZES]))

    vals = [us("EventLookup/" + s) for s in SIZES]
    print("%-30s %12s %12s %12s %10s" % ("event lookup alone (1 match)", *map(cell, vals), ratio(vals[2], vals[0])))

    small, big = us("RandomRead/1048576"), us("RandomRead/67108864")
    if small and big:
        print("\n%-30s %12s %12s" % ("random read from a range of", "1 MB", "64 MB"))
        print("%-30s %9.0f ns %9.0f ns" % ("", small * 1000, big * 1000))
    pages = runs.get("FreshPage", {}).get("items_per_second")
    if pages:
        print("%-30s %9.2f us" % ("first write to a fresh 4 KB page", 1e6 / pages))

    print("\n%-30s %12s %12s %10s" % ("main list (same 1000 matches)", "small", "huge", "huge/small"))
    for case in ("FillSlot", "DrawAiSentence"):
        small, huge = us(case + "/small"), us(case + "/huge")
        print("%-30s %12s %12s %10s" % (case, cell(small), cell(huge), ratio(huge, small)))
    few, many = us("SlotCandidates/1000"), us("SlotCandidates/100000")
    print("\n%-30s %12s %12s %10s" % ("slot candidates", "1000", "100000", "100000/1000"))
    print("%-30s %12s %12s %10s" % ("FillSlot", cell(few), cell(many), ratio(many, few)))


if __name__ == "__main__":
    main(sys.argv[1])

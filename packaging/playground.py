#!/usr/bin/env python3
"""Lays out the playground page: the page's files, the module Emscripten built, the zip reader
copied from npm with its licence, and the sample ghost as sample.nar, which the page opens
with one click. Any static file server serves the folder; nothing is fetched from elsewhere.

usage: playground.py --page DIR --module DIR --fflate DIR --ghost DIR --out DIR
"""
import argparse
import os
import shutil
import sys

sys.dont_write_bytecode = True  # keep the source tree clean of caches
import pack  # noqa: E402

PAGE_FILES = ("index.html", "page.js", "style.css")
MODULE_FILES = ("playground.js", "playground.wasm")


def sample_nar(ghost_dir):
    """The sample ghost's tree with its install.txt, as a host installs a .nar."""
    members = {name: data for name, data in pack.ghost_members(ghost_dir).items()
               if os.path.basename(name) not in ("rkvar.txt", "rkconf.txt", "ai.teach.txt")}
    members["install.txt"] = pack.crlf(pack.read(os.path.join(pack.HERE, "install.txt")))
    return pack.zip_bytes(members)


def main(argv):
    parser = argparse.ArgumentParser(prog="playground.py")
    for option in ("--page", "--module", "--fflate", "--ghost", "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    copies = [(os.path.join(args.page, n), n) for n in PAGE_FILES]
    copies += [(os.path.join(args.module, n), n) for n in MODULE_FILES]
    copies += [(os.path.join(args.fflate, "umd", "index.js"), "fflate.js"),
               (os.path.join(args.fflate, "LICENSE"), "fflate-LICENSE.txt")]
    for source, name in copies:
        if not os.path.isfile(source):
            raise SystemExit("playground: %s is missing" % source)
        shutil.copyfile(source, os.path.join(args.out, name))
    with open(os.path.join(args.out, "sample.nar"), "wb") as f:
        f.write(sample_nar(args.ghost))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

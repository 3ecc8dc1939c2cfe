#!/usr/bin/env python3
"""Lays out the playground page: the page's files, the module Emscripten built, the zip reader
copied from npm with its licence, and the sample ghost as sample.nar and, for the page's
one-click sample, inside sample.js. The module carries its WebAssembly inside playground.js and
the page fetches nothing, so index.html opens as a file as well as from any static server.

usage: playground.py --page DIR --module DIR --fflate DIR --ghost DIR --out DIR
"""
import argparse
import base64
import os
import shutil
import sys

sys.dont_write_bytecode = True  # keep the source tree clean of caches
import pack  # noqa: E402

PAGE_FILES = ("index.html", "page.js", "style.css")
MODULE_FILES = ("playground.js",)  # the WebAssembly is inside it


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
    nar = sample_nar(args.ghost)
    with open(os.path.join(args.out, "sample.nar"), "wb") as f:
        f.write(nar)
    # A script, not a fetch: a page opened as a file may not fetch its neighbours.
    with open(os.path.join(args.out, "sample.js"), "w", encoding="ascii") as f:
        f.write("// The sample ghost as sample.nar holds it, for the page's one-click sample.\n")
        f.write("var ROKUSHO_SAMPLE_NAR = '%s';\n" % base64.b64encode(nar).decode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

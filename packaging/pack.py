#!/usr/bin/env python3
"""Lays out the sample ghost for `rokusho pack`, and packs the release archive: the DLL, the
author's tool when given, the readme and manual, and the sample ghost's .nar.

usage: pack.py --dll PATH --ghost DIR --stage ROOT
       pack.py --dll PATH --nar PATH --docs DIR --playground DIR --wasm DIR [--exe PATH]
               [--vsix PATH] --version X.Y.Z --out DIR

--stage writes the sample's top folder: the ghost's tree from the repository with the DLL, and
from this folder its install.txt, the shell's definitions and the images drawn by
draw_surfaces.py; `rokusho pack` makes the .nar of it, as an author would. The release archive
takes that .nar, the DLL, the manual (docs/, made into HTML pages by manual.py) and the
playground page as built (playground/, which the manual's "try it" links open) and the
WebAssembly build for web hosts (wasm/rokusho.js and rokusho.wasm).
Members are stored in a fixed order with one fixed time stamp, so the same inputs give the
same bytes.
"""
import argparse
import io
import os
import sys
import zipfile

sys.dont_write_bytecode = True  # keep the source tree clean of caches
import draw_surfaces  # noqa: E402
import manual  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = (1980, 1, 1, 0, 0, 0)
WASM_FILES = ("rokusho.js", "rokusho.wasm")


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def ghost_members(ghost_dir):
    """Archive name to bytes for the ghost's tree (its ghost/ folder), as the repository holds
    it; what a run in place left there is for rokusho pack to leave out."""
    members = {}
    root = os.path.join(ghost_dir, "ghost")
    for folder, dirs, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            members["ghost/" + os.path.relpath(path, root).replace(os.sep, "/")] = read(path)
    return members


def names_dll(descript):
    lines = (line.strip() for line in descript.replace(b"\r", b"").split(b"\n"))
    return b"shiori,rokusho.dll" in lines


def sample_members(dll, ghost_dir):
    members = ghost_members(ghost_dir)
    descript = members.get("ghost/master/descript.txt")
    if descript is None or not names_dll(descript):
        raise SystemExit("pack: %s/ghost/master/descript.txt does not name shiori,rokusho.dll"
                         % ghost_dir)
    members["ghost/master/rokusho.dll"] = dll
    members["install.txt"] = crlf(read(os.path.join(HERE, "install.txt")))
    for name in ("descript.txt", "surfaces.txt"):
        members["shell/master/" + name] = crlf(read(os.path.join(HERE, "shell", name)))
    for name, data in draw_surfaces.surface_images().items():
        members["shell/master/" + name] = data
    return members


def stage(members, root):
    for name, data in members.items():
        path = os.path.join(root, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def zip_bytes(members):
    """The members in sorted order."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in sorted(members):
            info = zipfile.ZipInfo(name, STAMP)
            info.create_system = 0
            info.external_attr = 0x20  # the DOS archive bit: a plain file
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, members[name], compresslevel=9)
    return buffer.getvalue()


def main(argv):
    parser = argparse.ArgumentParser(prog="pack.py")
    parser.add_argument("--dll", required=True)
    parser.add_argument("--ghost", help="the sample ghost in the repository, with --stage")
    parser.add_argument("--stage", help="the sample's top folder to write")
    parser.add_argument("--nar", help="the sample's .nar, made by rokusho pack")
    parser.add_argument("--docs")
    parser.add_argument("--playground", help="the built playground page")
    parser.add_argument("--wasm", help="the folder of rokusho.js and rokusho.wasm, for web hosts")
    parser.add_argument("--exe", help="the author's tool for Windows, packed beside the DLL")
    parser.add_argument("--vsix", help="the VS Code extension, packed beside the tool")
    parser.add_argument("--version")
    parser.add_argument("--out")
    args = parser.parse_args(argv)

    dll = read(args.dll)
    if args.stage:
        if not args.ghost:
            parser.error("--stage needs --ghost")
        stage(sample_members(dll, args.ghost), args.stage)
        return 0
    if not (args.nar and args.docs and args.playground and args.wasm and args.version and args.out):
        parser.error("the release needs --nar, --docs, --playground, --wasm, --version and --out")
    readme = read(os.path.join(HERE, "readme.txt")).replace(b"@VERSION@", args.version.encode())
    release = {
        "rokusho.dll": dll,
        # The byte-order mark lets every Notepad read the Japanese half as UTF-8.
        "readme.txt": b"\xef\xbb\xbf" + crlf(readme),
        "rokusho-sample.nar": read(args.nar),
    }
    if args.exe:
        release["rokusho.exe"] = read(args.exe)
    if args.vsix:
        release["rokusho.vsix"] = read(args.vsix)
    release.update(manual.manual_members(args.docs))
    for name in sorted(os.listdir(args.playground)):
        release["playground/" + name] = read(os.path.join(args.playground, name))
    for name in WASM_FILES:
        release["wasm/" + name] = read(os.path.join(args.wasm, name))
    os.makedirs(args.out, exist_ok=True)
    target = os.path.join(args.out, "rokusho-%s-win32.zip" % args.version)
    # Written beside the target and renamed, so a failed run never leaves half an archive.
    partial = target + ".partial"
    with open(partial, "wb") as f:
        f.write(zip_bytes(release))
    os.replace(partial, target)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

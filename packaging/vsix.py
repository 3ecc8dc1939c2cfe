#!/usr/bin/env python3
"""Packs the VS Code extension as a .vsix: a zip of the extension's folder under extension/,
with the manifest and content types that VS Code reads before installing it.

    vsix.py --extension DIR [--exe PATH] --out FILE.vsix

DIR is editors/vscode with its node_modules installed; --exe bundles the Windows tool as
extension/bin/rokusho.exe, which the extension starts on Windows.
"""
import argparse
import json
import os
import sys
import zipfile
from xml.sax.saxutils import escape, quoteattr

STAMP = (2026, 1, 1, 0, 0, 0)
LEFT_OUT = {"package-lock.json", ".vscodeignore"}


def manifest(package):
    identity = 'Language="en-US" Id=%s Version=%s Publisher=%s' % (
        quoteattr(package["name"]), quoteattr(package["version"]), quoteattr(package["publisher"]))
    return """<?xml version="1.0" encoding="utf-8"?>
<PackageManifest Version="2.0.0" xmlns="http://schemas.microsoft.com/developer/vsx-schema/2011" xmlns:d="http://schemas.microsoft.com/developer/vsx-schema-design/2011">
  <Metadata>
    <Identity %s />
    <DisplayName>%s</DisplayName>
    <Description xml:space="preserve">%s</Description>
    <Categories>%s</Categories>
    <Properties>
      <Property Id="Microsoft.VisualStudio.Code.Engine" Value=%s />
      <Property Id="Microsoft.VisualStudio.Code.ExtensionKind" Value="workspace" />
    </Properties>
  </Metadata>
  <Installation>
    <InstallationTarget Id="Microsoft.VisualStudio.Code" />
  </Installation>
  <Dependencies />
  <Assets>
    <Asset Type="Microsoft.VisualStudio.Code.Manifest" Path="extension/package.json" Addressable="true" />
    <Asset Type="Microsoft.VisualStudio.Services.Content.Details" Path="extension/README.md" Addressable="true" />
  </Assets>
</PackageManifest>
""" % (identity, escape(package["displayName"]), escape(package["description"]),
       escape(",".join(package["categories"])), quoteattr(package["engines"]["vscode"]))


def content_types(names):
    kinds = {".json": "application/json", ".js": "application/javascript", ".md": "text/markdown",
             ".vsixmanifest": "text/xml", ".exe": "application/octet-stream"}
    extensions = sorted({os.path.splitext(n)[1].lower() for n in names} - {""})
    lines = ['<Default Extension="%s" ContentType="%s"/>' % (e, kinds.get(e, "application/octet-stream"))
             for e in extensions]
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Types xmlns="http://schemas.openxmlformats.org/'
            'package/2006/content-types">%s</Types>\n' % "".join(lines))


def extension_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative not in LEFT_OUT:
                yield relative, path


def main(argv):
    parser = argparse.ArgumentParser(prog="vsix.py")
    parser.add_argument("--extension", required=True)
    parser.add_argument("--exe")
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    with open(os.path.join(args.extension, "package.json"), encoding="utf-8") as f:
        package = json.load(f)
    members = {}
    for relative, path in extension_files(args.extension):
        with open(path, "rb") as f:
            members["extension/" + relative] = f.read()
    if args.exe:
        with open(args.exe, "rb") as f:
            members["extension/bin/rokusho.exe"] = f.read()
    members["extension.vsixmanifest"] = manifest(package).encode("utf-8")
    members["[Content_Types].xml"] = content_types(members).encode("utf-8")
    partial = args.out + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(members):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, members[name])
    os.replace(partial, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The author's manual as HTML pages, from the markdown files under docs/.

Converts the markdown the manual uses: headings, paragraphs, lists, tables, fenced code
blocks (the example blocks get their file path or kind as a caption), block quotes, inline
code, links and emphasis. Relative links to .md files point to the .html pages instead. After
an example's script or lint block, a "try it" link opens the playground (playground/ beside
manual/ in the release) with the example's files and script.
"""
import base64
import html
import json
import os
import re
import sys

STYLE = """body { font-family: sans-serif; max-width: 50em; margin: 2em auto; padding: 0 1em;
  line-height: 1.6; color: #222; }
code, pre { font-family: Consolas, "MS Gothic", monospace; }
code { background: #f2f2f2; padding: 0 0.2em; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: 0.6em; overflow-x: auto;
  line-height: 1.4; }
pre code { background: none; padding: 0; }
figure { margin: 1em 0; }
figcaption { font-size: 0.85em; color: #555; font-family: monospace; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; vertical-align: top; }
th { background: #f2f2f2; }
blockquote { border-left: 4px solid #ddd; margin-left: 0; padding-left: 1em; color: #444; }
p.try { margin: -0.6em 0 1em; font-size: 0.9em; }
"""

CONTENTS = {"en": "Contents", "ja": "目次"}

CAPTIONS = {
    "en": {"run": "script for rokusho run", "lint": "rokusho lint prints",
           "log": "the log holds", "pack": "rokusho pack --list prints",
           "lsp": "the editor sends rokusho lsp", "lsp-reply": "rokusho lsp answers with"},
    "ja": {"run": "rokusho run のスクリプト", "lint": "rokusho lint の表示",
           "log": "ログの内容", "pack": "rokusho pack --list の表示",
           "lsp": "エディタが rokusho lsp に送るもの", "lsp-reply": "rokusho lsp の答え"},
}

TRY_IT = {"en": "Try it in the playground", "ja": "プレイグラウンドで試す"}
PLAYGROUND = "../../playground/index.html"
# The files an example writes in Shift_JIS unless its block says utf-8, as the docs test does.
SHIFT_JIS_FILE = re.compile(r"^(ai.*\.txt|ice.*\.lst|descript\.txt)$")

FENCE = re.compile(r"^(`{3,})(.*)$")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
LIST_ITEM = re.compile(r"^(\s*)([-*]|\d+\.)\s+(.*)$")
TABLE_RULE = re.compile(r"^\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$")
LINK = re.compile(r"\[([^\]]+)\]\(([^)\s]+)\)")
STRONG = re.compile(r"\*\*([^*\s](?:[^*]*[^*\s])?)\*\*")
# Not inside an ASCII word ("ai*.txt"); Japanese text may touch the marks.
EMPHASIS = re.compile(r"(?<![A-Za-z0-9*\\])\*([^*\s](?:[^*]*[^*\s])?)\*(?![A-Za-z0-9*])")


def page_link(url):
    """A relative link to a chapter's .md file points to its page."""
    if re.match(r"^[a-z]+:", url) or url.startswith("#"):
        return url
    path, hash_mark, anchor = url.partition("#")
    if path.endswith(".md"):
        path = path[:-3] + ".html"
    return path + hash_mark + anchor


def inline(text):
    codes = []

    def keep_code(match):
        codes.append("<code>%s</code>" % html.escape(match.group(2), quote=False))
        return "\x00%d\x00" % (len(codes) - 1)

    text = re.sub(r"(`+)(.+?)\1", keep_code, text)
    text = html.escape(text, quote=False)
    text = LINK.sub(lambda m: '<a href="%s">%s</a>'
                    % (html.escape(page_link(m.group(2))), m.group(1)), text)
    text = STRONG.sub(r"<strong>\1</strong>", text)
    text = EMPHASIS.sub(r"<em>\1</em>", text)
    return re.sub(r"\x00(\d+)\x00", lambda m: codes[int(m.group(1))], text)


def table_cells(line):
    """The cells of a table row; a pipe inside inline code or written \\| stays in its cell."""
    line = line.strip()
    if line.startswith("|"):
        line = line[1:]
    if line.endswith("|") and not line.endswith("\\|"):
        line = line[:-1]
    cells, cell, in_code = [], "", False
    i = 0
    while i < len(line):
        c = line[i]
        if c == "\\" and i + 1 < len(line) and line[i + 1] == "|":
            cell += "|"
            i += 2
            continue
        if c == "`":
            in_code = not in_code
        if c == "|" and not in_code:
            cells.append(cell.strip())
            cell = ""
        else:
            cell += c
        i += 1
    cells.append(cell.strip())
    return cells


def try_it(name, files, script, lang):
    """The link that opens the playground with an example's files and script."""
    example = {"name": name, "script": script, "files": [
        {"path": path, "text": "\n".join(text) + "\n", "sjis": sjis}
        for path, (sjis, text) in files.items()]}
    data = json.dumps(example, ensure_ascii=False).encode("utf-8")
    encoded = base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")
    return '<p class="try"><a class="try-it" href="%s?lang=%s#example=%s">%s</a></p>' % (
        PLAYGROUND, lang, encoded, TRY_IT.get(lang, TRY_IT["en"]))


def code_block(info, lines, lang, examples=None):
    """examples gathers each example's files (path to Shift_JIS or not, and lines) for the
    "try it" links of a chapter's page; None where the page has none."""
    words = info.split()
    caption = ""
    link = ""
    if words and words[0].startswith("rokusho-"):
        kind = words[0][len("rokusho-"):]
        fields = dict(w.split("=", 1) for w in words[1:] if "=" in w)
        caption = fields.get("path", "") if kind == "file" else \
            CAPTIONS.get(lang, CAPTIONS["en"]).get(kind, kind)
        name = fields.get("example", "")
        if examples is not None and name:
            files = examples.setdefault(name, {})
            if kind == "file" and "path" in fields:
                sjis = SHIFT_JIS_FILE.match(os.path.basename(fields["path"])) is not None
                sjis = sjis and fields.get("encoding", "shift_jis") != "utf-8"
                files.setdefault(fields["path"], (sjis, []))[1].extend(lines)
            elif kind in ("run", "lint") and files:
                link = try_it(name, files, "\n".join(lines) if kind == "run" else "", lang)
    body = "<pre><code>%s</code></pre>" % html.escape("\n".join(lines), quote=False)
    if not caption:
        return body
    return "<figure><figcaption>%s</figcaption>%s</figure>%s" % (html.escape(caption), body, link)


def join_lines(lines):
    """A paragraph's lines as one text: Japanese takes no space where a line was broken."""
    text = ""
    for line in lines:
        if text and not (text[-1] >= "\u3000" or line[0] >= "\u3000"):
            text += " "
        text += line
    return text


def starts_block(lines, i):
    line = lines[i]
    return (FENCE.match(line) or HEADING.match(line) or LIST_ITEM.match(line)
            or line.startswith(">") or is_table(lines, i))


def is_table(lines, i):
    return (lines[i].lstrip().startswith("|") and i + 1 < len(lines)
            and TABLE_RULE.match(lines[i + 1].strip()) is not None)


def list_block(lines, i, lang, examples):
    first = LIST_ITEM.match(lines[i])
    indent = len(first.group(1))
    tag = "ol" if first.group(2)[0].isdigit() else "ul"
    items = []
    while i < len(lines):
        m = LIST_ITEM.match(lines[i])
        if not m or len(m.group(1)) != indent:
            break
        width = len(lines[i]) - len(m.group(3))
        item = [m.group(3)]
        i += 1
        # The item goes on over indented lines, and over blank lines that more of it follows.
        while i < len(lines):
            line = lines[i]
            if line.strip() == "":
                if i + 1 < len(lines) and lines[i + 1].startswith(" " * (indent + 2)):
                    item.append("")
                    i += 1
                    continue
                break
            if not line.startswith(" " * (indent + 1)) or (
                    LIST_ITEM.match(line) and len(LIST_ITEM.match(line).group(1)) == indent):
                break
            item.append(line[min(width, len(line) - len(line.lstrip())):])
            i += 1
        body = blocks(item, lang, examples)
        if body.count("<p>") == 1 and body.startswith("<p>") and body.endswith("</p>"):
            body = body[3:-4]
        items.append("<li>%s</li>" % body)
        while i < len(lines) and lines[i].strip() == "" and i + 1 < len(lines) and \
                LIST_ITEM.match(lines[i + 1]) and \
                len(LIST_ITEM.match(lines[i + 1]).group(1)) == indent:
            i += 1
    return "<%s>%s</%s>" % (tag, "".join(items), tag), i


def blocks(lines, lang, examples=None):
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.strip() == "":
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            body = []
            i += 1
            while i < len(lines) and not (lines[i].strip().startswith(fence.group(1))
                                          and lines[i].strip().strip("`") == ""):
                body.append(lines[i])
                i += 1
            out.append(code_block(fence.group(2).strip(), body, lang, examples))
            i += 1
            continue
        heading = HEADING.match(line)
        if heading:
            level = len(heading.group(1))
            out.append("<h%d>%s</h%d>" % (level, inline(heading.group(2)), level))
            i += 1
            continue
        if is_table(lines, i):
            head = table_cells(line)
            rows = []
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(table_cells(lines[i]))
                i += 1
            html_rows = ["<tr>%s</tr>" % "".join("<th>%s</th>" % inline(c) for c in head)]
            for row in rows:
                html_rows.append("<tr>%s</tr>" % "".join("<td>%s</td>" % inline(c) for c in row))
            out.append("<table>%s</table>" % "".join(html_rows))
            continue
        if LIST_ITEM.match(line):
            text, i = list_block(lines, i, lang, examples)
            out.append(text)
            continue
        if line.startswith(">"):
            quoted = []
            while i < len(lines) and lines[i].startswith(">"):
                quoted.append(re.sub(r"^> ?", "", lines[i]))
                i += 1
            out.append("<blockquote>%s</blockquote>" % blocks(quoted, lang, examples))
            continue
        paragraph = [line.strip()]
        i += 1
        while i < len(lines) and lines[i].strip() != "" and not starts_block(lines, i):
            paragraph.append(lines[i].strip())
            i += 1
        out.append("<p>%s</p>" % inline(join_lines(paragraph)))
    return "\n".join(out)


def page(markdown, lang, contents=None):
    """One markdown text as a whole HTML page (UTF-8); contents links to the chapter list."""
    lines = markdown.replace("\r\n", "\n").split("\n")
    title = next((HEADING.match(l).group(2) for l in lines if HEADING.match(l)), "Rokusho")
    body = blocks(lines, lang, {} if contents else None)
    if contents:
        nav = '<p><a href="%s">%s</a></p>' % (contents, CONTENTS.get(lang, CONTENTS["en"]))
        body = "%s\n%s\n%s" % (nav, body, nav)
    return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>%s</title>\n<style>\n%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n"
            % (lang, html.escape(re.sub(r"[`*]", "", title)), STYLE, body)).encode("utf-8")


def manual_members(docs_dir):
    """Archive name to bytes: manual/index.html and a page per chapter of each language."""
    members = {}
    for folder, dirs, files in os.walk(docs_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, docs_dir).replace(os.sep, "/")
            lang = relative.split("/")[0] if "/" in relative else "ja"  # the entry page is bilingual
            chapter = "/" in relative and name != "00-index.md"
            with open(path, encoding="utf-8") as f:
                markdown = f.read()
            members["manual/" + relative[:-3] + ".html"] = page(
                markdown, lang, "00-index.html" if chapter else None)
    return members


if __name__ == "__main__":
    # manual.py DOCS OUT: the pages written under OUT, as the release holds them under manual/.
    for name, data in manual_members(sys.argv[1]).items():
        path = os.path.join(sys.argv[2], *name.split("/")[1:])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

"""Doxygen input filter: the public headers' plain comments read as documentation, and the
docs/ pages' GitHub links read as Doxygen references.

A header's leading comment lines become its @file description, a // line comment before a
declaration becomes ///, and a trailing // comment after code becomes ///<. The characters that
Doxygen would take for markup (<, >, #, @, \\ before a letter) are escaped in those comments.

A page (NAME.md) gets Doxygen labels where GitHub makes anchors: its title {#NAME} (the library
guide is the main page, index; NAME_page where Doxygen has a page NAME of its own), each heading
{#NAME_ANCHOR} (hyphens as _). Its links to pages and headings become links to those labels; a
link out of docs/ (the README) keeps its text only.

Declarations for the tests only (a `friend class ...Inspector;`) become blank lines, in the
documentation and in the header listings alike (--listing: only that, for the listings).
Usage: doxygen_filter.py [--listing] HEADER|PAGE.md (the filtered text on standard output)."""
import os
import re
import sys

from check_links import FENCE, HEADING, LINK_OR_CODE, Anchors

MAIN_PAGE = "guide"

TEST_ONLY = re.compile(r"^\s*friend\s+(class|struct)\s+\w+Inspector\s*;")
LINE_COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING_COMMENT = re.compile(r"^(.*?\S)\s+//(?!/)\s?(.*)$")


def escaped(text):
    text = re.sub(r"\\(?=[A-Za-z])", r"\\\\", text)
    for character, replacement in (("<", r"\<"), (">", r"\>"), ("#", r"\#"), ("@", r"\@")):
        text = text.replace(character, replacement)
    return text


def without_test_only(lines):
    return ["" if TEST_ONLY.match(line) else line for line in lines]


def filtered(lines):
    lines = without_test_only(lines)
    has_file_block = any("@file" in line for line in lines)
    out, leading = [], not has_file_block
    for line in lines:
        stripped = line.strip()
        match = LINE_COMMENT.match(line)
        if leading and match:
            if not has_file_block:
                out.append("/// @file")
                has_file_block = True
            out.append("/// " + escaped(match.group(2)))
            continue
        if leading and stripped and not stripped.startswith("#"):
            leading = False
        if match:
            out.append(match.group(1) + "/// " + escaped(match.group(2)))
            continue
        trailing = TRAILING_COMMENT.match(line)
        if trailing and '"' not in trailing.group(1) and not stripped.startswith("#"):
            out.append(trailing.group(1) + " ///< " + escaped(trailing.group(2)))
            continue
        out.append(line)
    return out


# The names of Doxygen's own pages (files.html is its file list): a page labelled so would be
# overwritten by it, so such a page's label gets "_page".
DOXYGEN_PAGES = {"annotated", "classes", "concepts", "deprecated", "dirs", "examples", "files",
                 "functions", "globals", "hierarchy", "modules", "namespacemembers", "namespaces",
                 "pages", "todo"}


def page_label(name, anchor=""):
    page = "index" if name == MAIN_PAGE and not anchor else name
    if not anchor and page in DOXYGEN_PAGES:
        page += "_page"
    return (page + ("_" + anchor if anchor else "")).replace("-", "_")


def doxygen_link(match, name):
    target, text = match.group("target"), match.group("text")
    if not match.group("link") or match.group(0).startswith("!") or \
            re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
        return match.group(0)           # code, a picture or a link off the site
    path, _, anchor = target.partition("#")
    if "/" in path or (path and not path.endswith(".md")):
        return text                     # out of docs/: not part of the reference
    page = path[:-3] if path else name
    return "[%s](#%s)" % (text, page_label(page, anchor))


def outside(pattern, text, change):
    """text with change applied to each stretch that pattern's matches leave between them."""
    out, last = [], 0
    for match in pattern.finditer(text):
        out += [change(text[last:match.start()]), match.group(0)]
        last = match.end()
    return "".join(out + [change(text[last:])])


def filtered_page(text, name):
    anchor_of = Anchors()

    def heading(match):
        anchor = anchor_of(match.group(2))
        if len(match.group(1)) > 1:
            return "%s %s {#%s}" % (match.group(1), match.group(2), page_label(name, anchor))
        # Doxygen names the main page index itself.
        return match.group(0) if name == MAIN_PAGE else "# %s {#%s}" % (match.group(2), page_label(name))

    def prose(part):
        part = HEADING.sub(heading, part)
        return LINK_OR_CODE.sub(lambda m: doxygen_link(m, name), part)

    return outside(FENCE, text, prose)


def main():
    arguments = sys.argv[1:]
    listing = arguments[:1] == ["--listing"]
    if listing:
        arguments = arguments[1:]
    if len(arguments) != 1:
        print("usage: doxygen_filter.py [--listing] HEADER|PAGE.md", file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8", errors="replace") as source:
        text = source.read()
    if arguments[0].endswith(".md"):
        sys.stdout.write(text if listing else filtered_page(text, os.path.basename(arguments[0])[:-3]))
    elif listing:
        sys.stdout.write("\n".join(without_test_only(text.split("\n"))))
    else:
        sys.stdout.write("\n".join(filtered(text.split("\n"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Every relative link of the pages given must resolve: the file (or folder) exists, and an
#anchor names a heading of the target page as GitHub makes heading anchors. Links inside code
(fenced blocks, `spans`) are not links; http(s) and mailto links are not checked.
Prints "all N links of M pages resolve"; exit status 1 with each broken link otherwise.
Usage: check_links.py PAGE.md..."""
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^(```|~~~).*?^\1[ \t]*$", re.S | re.M)
CODE_SPAN = re.compile(r"(`+).+?\1", re.S)
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^(#{1,6})[ \t]+(.*?)[ \t#]*$", re.M)
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"")


def without_code(text):
    return CODE_SPAN.sub("", FENCE.sub("", text))


def github_anchor(heading):
    """GitHub's anchor of a heading: markup and punctuation dropped, lower case, spaces to -."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)   # a link keeps its text
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as page:
            text = FENCE.sub("", page.read())
        found, seen = set(), {}
        for match in HEADING.finditer(text):
            anchor = github_anchor(match.group(2))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else "%s-%d" % (anchor, count))
        found.update(HTML_ANCHOR.findall(text))
        cache[path] = found
    return cache[path]


def broken_links(page):
    with open(page, encoding="utf-8") as text:
        content = without_code(text.read())
    checked, faults = 0, []
    for match in LINK.finditer(content):
        target = match.group(1)
        if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
            continue
        checked += 1
        line = content.count("\n", 0, match.start()) + 1
        path, _, anchor = target.partition("#")
        path = urllib.parse.unquote(path)
        resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(resolved):
            faults.append("%s:%d: %s: no such file" % (page, line, target))
        elif anchor and not resolved.endswith(".md"):
            faults.append("%s:%d: %s: an anchor into a file that is not a page" % (page, line, target))
        elif anchor and urllib.parse.unquote(anchor) not in anchors(resolved):
            faults.append("%s:%d: %s: no heading gives the anchor #%s" % (page, line, target, anchor))
    return checked, faults


def main(pages):
    total, faults = 0, []
    for page in pages:
        checked, found = broken_links(page)
        total += checked
        faults += found
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("%d of %d links broken" % (len(faults), total), file=sys.stderr)
        return 1
    print("all %d links of %d pages resolve" % (total, len(pages)))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))

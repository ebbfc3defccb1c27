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
CODE_SPAN = r"(?P<ticks>`+).+?(?P=ticks)"
LINK = r"!?\[(?P<text>(?:[^\[\]]|\[[^\]]*\])*)\]\(\s*<?(?P<target>[^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)"
# Left to right, a link (whose text may hold code) or a code span (whose text is no link).
LINK_OR_CODE = re.compile(r"(?P<link>%s)|(?P<code>%s)" % (LINK, CODE_SPAN), re.S)
HEADING = re.compile(r"^(#{1,6})[ \t]+(.*?)[ \t#]*$", re.M)
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"")


def links(text):
    """(match, line number) of each link of a page's text outside code."""
    blanked = FENCE.sub(lambda block: "\n" * block.group(0).count("\n"), text)  # lines kept
    for match in LINK_OR_CODE.finditer(blanked):
        if match.group("link"):
            yield match, blanked.count("\n", 0, match.start()) + 1


def github_anchor(heading):
    """GitHub's anchor of a heading: markup and punctuation dropped, lower case, spaces to -."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)   # a link keeps its text
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


class Anchors:
    """Names a page's headings in turn as GitHub does: a repeated anchor gets -1, -2, ..."""
    def __init__(self):
        self.seen = {}

    def __call__(self, heading):
        anchor = github_anchor(heading)
        count = self.seen.get(anchor, 0)
        self.seen[anchor] = count + 1
        return anchor if count == 0 else "%s-%d" % (anchor, count)


def anchors(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as page:
            text = FENCE.sub("", page.read())
        name = Anchors()
        found = {name(match.group(2)) for match in HEADING.finditer(text)}
        found.update(HTML_ANCHOR.findall(text))
        cache[path] = found
    return cache[path]


def broken_links(page):
    with open(page, encoding="utf-8") as text:
        content = text.read()
    checked, faults = 0, []
    for match, line in links(content):
        target = match.group("target")
        if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
            continue
        checked += 1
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

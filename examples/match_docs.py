"""The documentation's C++ examples must be the files of the examples folder, so that they are
compiled and run by the tests. In the pages given:
- "<!-- example: NAME.cpp -->" followed by a ```cpp block: the block is that file, word for word;
- "<!-- excerpt: NAME.cpp -->" followed by a ```cpp block: the block's lines are consecutive lines
  of that file (indentation aside), for a short example cut from a whole one;
- every ```cpp block carries one of these marks, and every example file is shown whole somewhere.
Exit status 1 with the differences otherwise.
Usage: match_docs.py EXAMPLES_FOLDER PAGE.md..."""
import difflib
import os
import re
import sys

BLOCK = re.compile(r"^```cpp\n(.*?)^```$", re.S | re.M)
MARK = re.compile(r"<!-- (example|excerpt): ([\w.]+) -->\n$")


def blocks(page):
    """(kind, name, code, line) of each ```cpp block; kind and name are None without a mark."""
    with open(page, encoding="utf-8") as text:
        content = text.read()
    for found in BLOCK.finditer(content):
        before = content[:found.start()]
        mark = MARK.search(before[before.rfind("\n", 0, len(before) - 1) + 1:])
        line = before.count("\n") + 1
        yield (mark.group(1), mark.group(2)) if mark else (None, None), found.group(1), line


def is_excerpt(code, whole):
    want = [line.strip() for line in code.splitlines()]
    have = [line.strip() for line in whole.splitlines()]
    return bool(want) and any(have[i:i + len(want)] == want for i in range(len(have)))


def main(folder, pages):
    examples = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".cpp"):
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                examples[name] = source.read()
    faults, shown = [], set()
    for page in pages:
        for (kind, name), code, line in blocks(page):
            where = "%s:%d" % (page, line)
            if kind is None:
                faults.append("%s: a cpp block without an example or excerpt mark" % where)
            elif name not in examples:
                faults.append("%s: %s is not a file of %s" % (where, name, folder))
            elif kind == "example":
                shown.add(name)
                if code != examples[name]:
                    faults.append("%s: the %s shown differs from the file:\n%s" % (where, name, "".join(
                        difflib.unified_diff(code.splitlines(True), examples[name].splitlines(True),
                                             page, name))))
            elif not is_excerpt(code, examples[name]):
                faults.append("%s: the excerpt is not consecutive lines of %s" % (where, name))
    for name in sorted(set(examples) - shown):
        faults.append("%s is not shown whole in any page" % name)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2:]))

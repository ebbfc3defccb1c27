"""The README's "Using the library" examples must be these files, word for word: each
"<!-- example: NAME.cpp -->" line is followed by a ```cpp block holding that file. Every
example file appears. Exit status 1 with the differences otherwise.
Usage: match_readme.py README.md EXAMPLES_FOLDER"""
import difflib
import os
import re
import sys

BLOCK = re.compile(r"<!-- example: ([\w.]+) -->\n```cpp\n(.*?)```\n", re.S)


def main(readme, folder):
    with open(readme, encoding="utf-8") as text:
        shown = dict(BLOCK.findall(text.read()))
    faults = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            code = source.read()
        if name not in shown:
            faults.append("%s is not shown in the README" % name)
        elif shown[name] != code:
            faults.append("the README's %s differs from the file:\n%s" % (name, "".join(
                difflib.unified_diff(shown[name].splitlines(True), code.splitlines(True),
                                     "README.md", name))))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))

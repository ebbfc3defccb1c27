"""Doxygen input filter: the public headers' plain comments read as documentation.

A header's leading comment lines become its @file description, a // line comment before a
declaration becomes ///, and a trailing // comment after code becomes ///<. The characters that
Doxygen would take for markup (<, >, #, @, \\ before a letter) are escaped in those comments.
Usage: doxygen_filter.py HEADER (the filtered text on standard output)."""
import re
import sys

LINE_COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING_COMMENT = re.compile(r"^(.*?\S)\s+//(?!/)\s?(.*)$")


def escaped(text):
    text = re.sub(r"\\(?=[A-Za-z])", r"\\\\", text)
    for character, replacement in (("<", r"\<"), (">", r"\>"), ("#", r"\#"), ("@", r"\@")):
        text = text.replace(character, replacement)
    return text


def filtered(lines):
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


def main():
    if len(sys.argv) != 2:
        print("usage: doxygen_filter.py HEADER", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8", errors="replace") as header:
        lines = header.read().split("\n")
    sys.stdout.write("\n".join(filtered(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

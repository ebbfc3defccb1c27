#!/usr/bin/env python3
"""Summarises a memcheck XML report; exit status 1 when the project's own code is at fault.

At fault: an invalid read/write/free, an uninitialised value or a bad syscall argument whose
innermost frame with a source file is in the project's tree, or a definite leak whose allocating
call (the first frame past the allocator) is in the project's tree.
Usage: memcheck-summary.py REPORT.xml PROJECT_ROOT
"""
import collections
import os
import sys
import xml.etree.ElementTree as ElementTree

import shadowkit_cli

ALLOCATORS = ("malloc", "calloc", "realloc", "operator new", "operator new[]", "memalign",
              "posix_memalign", "aligned_alloc", "strdup")


def frames_of(error):
    stack = error.find("stack")
    return [] if stack is None else stack.findall("frame")


def frame_path(frame):
    directory, name = frame.findtext("dir"), frame.findtext("file")
    return os.path.join(directory or "", name) if name else None


def frame_where(frame):
    path = frame_path(frame)
    if path:
        return "%s (%s:%s)" % (frame.findtext("fn") or "?", path, frame.findtext("line") or "?")
    return "%s (%s)" % (frame.findtext("fn") or "?", os.path.basename(frame.findtext("obj") or "?"))


def in_project(frame, root):
    path = frame_path(frame)
    # Relative directories are those of the system libraries' own builds.
    if not path or not os.path.isabs(path):
        return False
    return os.path.realpath(path).startswith(root + os.sep)


def blamed_frame(error, kind):
    frames = frames_of(error)
    if kind.startswith("Leak_"):
        # The first frame past the allocator made the allocation.
        for frame in frames:
            fn = frame.findtext("fn") or ""
            if not fn.startswith(ALLOCATORS) and "vgpreload" not in (frame.findtext("obj") or ""):
                return frame
        return None
    for frame in frames:
        if "vgpreload" in (frame.findtext("obj") or ""):
            continue
        return frame
    return None


def main():
    arguments = shadowkit_cli.parser("memcheck-summary.py", __doc__.split("\nUsage:", 1)[0])
    arguments.add_argument("report", metavar="REPORT.xml", help="memcheck's XML report")
    arguments.add_argument("root", metavar="PROJECT_ROOT", help="the project's source tree")
    options = arguments.parse_args()
    report, root = options.report, os.path.realpath(options.root)
    problem = shadowkit_cli.input_file_problem(report)
    if problem:
        return shadowkit_cli.fail("memcheck-summary.py", report, problem)
    try:
        tree = ElementTree.parse(report)
    except ElementTree.ParseError as error:
        return shadowkit_cli.fail("memcheck-summary.py", report, "not a memcheck XML report (%s)" % error)
    counts = collections.Counter()
    leaked = collections.Counter()
    faults = []
    for error in tree.getroot().iter("error"):
        kind = error.findtext("kind")
        frame = blamed_frame(error, kind)
        owner = "project" if frame is not None and in_project(frame, root) else "libraries"
        counts[(kind, owner)] += 1
        if kind.startswith("Leak_"):
            leak = error.find("xwhat")
            size = int(leak.findtext("leakedbytes") or 0) if leak is not None else 0
            leaked[(kind, owner)] += size
            if kind == "Leak_DefinitelyLost" and owner == "project":
                faults.append((kind, size, frame))
        elif owner == "project":
            faults.append((kind, 0, frame))
    suppressed = sum(int(pair.findtext("count") or 0) for pair in tree.getroot().iter("pair"))

    print("memcheck summary (%s):" % report)
    if not counts:
        print("  no errors, no leaks")
    for (kind, owner), count in sorted(counts.items()):
        extra = " (%d bytes)" % leaked[(kind, owner)] if kind.startswith("Leak_") else ""
        print("  %-24s %-9s %4d%s" % (kind, owner, count, extra))
    print("  suppressed (valgrind's defaults and valgrind-mesa.supp): %d" % suppressed)
    for kind, size, frame in faults:
        print("FAULT: %s%s at %s" % (kind, " of %d bytes" % size if size else "", frame_where(frame)))
    if faults:
        return 1
    print("No invalid access and no definite leak in the project's code.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""What the project's Python scripts share with its other tools: -h/--help on stdout with
status 0, --version from project(VERSION) in the top CMakeLists.txt, usage errors on stderr
with status 2 (argparse's own convention), "name: what: reason" failures."""
import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def project_version():
    try:
        with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
            match = re.search(r"^project\(shadowkit VERSION ([0-9.]+)", cmake.read(), re.M)
    except OSError:
        match = None
    return match.group(1) if match else "unknown"


def parser(prog, description):
    result = argparse.ArgumentParser(prog=prog, description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    result.add_argument("--version", action="version",
                        version="%s (shadowkit) %s" % (prog, project_version()))
    return result


def fail(prog, what, reason):
    print("%s: %s: %s" % (prog, what, reason), file=sys.stderr)
    return 1


def input_file_problem(path):
    """None when path is a readable regular file, otherwise the reason."""
    if os.path.isdir(path):
        return "is a directory"
    try:
        with open(path, "rb"):
            pass
    except OSError as error:
        return error.strerror
    if not os.path.isfile(path):
        return "not a regular file"
    return None

#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

Each folder of the program has a rank; a file may include headers of its own
folder and of folders with a lower rank, never of a folder above it or of a
sibling with the same rank (siblings reach each other through host
interfaces declared below them). Tests, benchmarks and tools sit on top and
may include anything, but a test or benchmark target never compiles a source
of another folder (it links that folder's library instead).

Every class or struct named I<Upper>... is an interface, wherever it is
declared: each of its virtual methods but the destructor is pure (no default
body, no "= default", no declaration left to a source file).

With --build DIR the CMake library graph of that build folder is checked for
cycles as well.

Every fault is printed as "file:line: message"; the exit status is 1 when
there is any.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# Folder -> rank, bottom to top. Folders of equal rank are siblings.
RANKS = {
    "engine": 0,
    "platform": 1,
    "common": 2,
    "net": 3,
    "session": 4,
    "widgets": 5,
    "game/rules": 6,
    "game/gomoku": 7,
    "game/renju": 7,
    "game/records": 7,
    "game/board": 8,
    "features/records": 9,
    "features/institute": 9,
    "features/competitions": 9,
    "features/society": 9,
    "features/profile": 9,
    "features/store": 9,
    "screens/offline": 10,
    "screens/login": 11,
    "screens/plaza": 11,
    "screens/room": 11,
    "screens/table": 11,
    "shell/crash": 12,
    "shell": 13,
}
# Sessions hold protocol and state, not drawing: no engine header of theirs.
NO_ENGINE = ("session",)
# Above every layer: they may include anything.
TOP = ("tests", "bench", "tools")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
INTERFACE = re.compile(r"\b(?:class|struct)\s+(I[A-Z]\w*)\b[^;{}()]*\{")
VIRTUAL = re.compile(r"(?<![\w~])virtual\b")
FOREIGN_SOURCE = re.compile(r"\$\{PROJECT_SOURCE_DIR\}/([A-Za-z0-9_./-]+\.(?:cpp|cc|c))")


def unit_of(path):
    """The folder of RANKS a path belongs to (longest match), or None."""
    best = None
    for unit in RANKS:
        if path == unit or path.startswith(unit + "/"):
            if best is None or len(unit) > len(best):
                best = unit
    return best


def source_files(root):
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        dirs[:] = [d for d in dirs if not d.startswith(".") and not (rel_top == "." and d.startswith("build"))]
        for name in files:
            if name.endswith(SOURCE_ENDINGS) or name == "CMakeLists.txt":
                yield os.path.normpath(os.path.join(rel_top, name))


def check_includes(root, rel, faults):
    unit = unit_of(rel)
    if unit is None:
        return
    rank = RANKS[unit]
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target.split("/")[0] in TOP:
                faults.append(f"{rel}:{number}: includes {target}, which belongs to tests, benchmarks or tools")
                continue
            if unit in NO_ENGINE and target.split("/")[0] == "engine":
                faults.append(f"{rel}:{number}: {unit} includes {target}: sessions draw nothing and schedule nothing")
                continue
            other = unit_of(target)
            if other is None or other == unit:
                continue
            if RANKS[other] > rank:
                faults.append(f"{rel}:{number}: {unit} includes {target} of {other}, a layer above it")
            elif RANKS[other] == rank:
                faults.append(f"{rel}:{number}: {unit} includes {target} of its sibling {other}"
                              " (reach it through a host interface declared below both)")


def check_foreign_sources(root, rel, faults):
    folder = os.path.dirname(rel)
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            for source in FOREIGN_SOURCE.findall(line):
                if os.path.dirname(source) != folder:
                    faults.append(f"{rel}:{number}: compiles {source} of another folder (link its library instead)")


def blank_comments_and_literals(text):
    """The text with comments, strings and characters blanked; lines kept."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def check_interfaces(root, rel, faults):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        code = blank_comments_and_literals(f.read())
    for match in INTERFACE.finditer(code):
        name = match.group(1)
        # The class body: its virtual methods are the ones at depth 1.
        depth, at, methods = 1, match.end(), []
        while at < len(code) and depth > 0:
            if code[at] == "{":
                depth += 1
            elif code[at] == "}":
                depth -= 1
            elif depth == 1 and VIRTUAL.match(code, at) and (at == 0 or not (code[at - 1].isalnum() or code[at - 1] == "_")):
                methods.append(at)
            at += 1
        for start in methods:
            end, parens = start, 0
            while end < len(code) and not (parens == 0 and code[end] in ";{"):
                parens += {"(": 1, ")": -1}.get(code[end], 0)
                end += 1
            declaration = code[start:end]
            if "~" in declaration:
                continue
            line = code.count("\n", 0, start) + 1
            method = re.search(r"(\w+)\s*\(", declaration)
            what = f"{name}::{method.group(1) if method else '?'}"
            if end < len(code) and code[end] == "{":
                faults.append(f"{rel}:{line}: interface method {what} has a default body (make it pure)")
            elif not re.search(r"=\s*0\s*$", declaration):
                faults.append(f"{rel}:{line}: interface method {what} is not pure")


def find_cycle(edges):
    """One cycle of the directed graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def library_graph(build_dir):
    """Target -> linked targets, from CMake's graphviz output of that build."""
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "graph.dot")
        subprocess.run(["cmake", f"--graphviz={dot}", "."], cwd=build_dir, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    edges = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(names.get(a, a), set()).add(names.get(b, b))
    return edges


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--build", help="a configured CMake build folder whose library graph is checked for cycles")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    faults = []
    count = 0
    for rel in sorted(source_files(root)):
        if rel.endswith("CMakeLists.txt"):
            if rel.split("/")[0] in ("tests", "bench"):
                check_foreign_sources(root, rel, faults)
            continue
        count += 1
        check_includes(root, rel, faults)
        check_interfaces(root, rel, faults)

    if args.build:
        cycle = find_cycle(library_graph(args.build))
        if cycle:
            faults.append(f"{args.build}: library cycle: {' -> '.join(cycle)}")

    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} fault(s) in {count} files", file=sys.stderr)
        return 1
    print(f"layers: {count} files keep their layers" + (", library graph acyclic" if args.build else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

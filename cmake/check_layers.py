#!/usr/bin/env python3
"""The layering check: every '#include "folder/..."' in src/ must name the including file's own
folder or one it is allowed to use in the layer table, and the table itself must not close a
cycle. Exits 1 and names each offending include otherwise. --self-test shows on a small tree that
a backward include and a cycle are refused."""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)


def read_table(path):
    """{folder: [folders it uses]} in the table's order; malformed lines are errors."""
    table, errors = {}, []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, uses = line.partition(":")
            if not sep or not name.strip():
                errors.append(f"{path}:{n}: expected 'folder: uses...'")
                continue
            table[name.strip()] = uses.split()
    for name, uses in table.items():
        for u in uses:
            if u not in table:
                errors.append(f"{path}: {name} uses {u}, which is not in the table")
    return table, errors


def find_cycle(table):
    """A list of folders that go round, or None."""
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for u in table.get(n, []):
            if state.get(u) == 1:
                return stack[stack.index(u):] + [u]
            if u not in state:
                c = visit(u)
                if c:
                    return c
        stack.pop()
        state[n] = 2
        return None

    for n in table:
        if n not in state:
            c = visit(n)
            if c:
                return c
    return None


def below(table, folder):
    """Every folder reachable from folder through the table."""
    seen, todo = set(), list(table.get(folder, []))
    while todo:
        u = todo.pop()
        if u not in seen:
            seen.add(u)
            todo.extend(table.get(u, []))
    return seen


def check(src, table_path):
    table, errors = read_table(table_path)
    cycle = find_cycle(table)
    if cycle:
        errors.append("the layer table closes a cycle: " + " -> ".join(cycle))
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)):
            continue
        if folder not in table:
            errors.append(f"src/{folder} is not in the layer table")
            continue
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if target == folder or target not in table or target in table[folder]:
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    rel = os.path.relpath(path, os.path.dirname(src))
                    if folder in below(table, target) or folder == target:
                        why = "points up"
                    else:
                        why = f"is not among what {folder} uses in the table"
                    errors.append(f"{rel}:{line}: include of {target}/ {why}")
    return errors


def self_test():
    """A tree with a good include passes; a backward include and a cyclic table fail."""
    def tree(table_text, files):
        d = tempfile.mkdtemp(prefix="qs-layers-")
        with open(os.path.join(d, "layers.txt"), "w") as f:
            f.write(table_text)
        for rel, text in files.items():
            p = os.path.join(d, "src", rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w") as f:
                f.write(text)
        return os.path.join(d, "src"), os.path.join(d, "layers.txt")

    table = "low:\nhigh: low\n"
    good = tree(table, {"low/a.h": "#pragma once\n", "high/b.cpp": '#include "low/a.h"\n'})
    backward = tree(table, {"low/a.cpp": '#include "high/b.h"\n', "high/b.h": "#pragma once\n"})
    cyclic = tree("low: high\nhigh: low\n", {"low/a.h": "", "high/b.h": ""})
    failures = []
    if check(*good):
        failures.append("a downward include was refused: " + "; ".join(check(*good)))
    errs = check(*backward)
    if not any("low/a.cpp:1: include of high/ points up" in e for e in errs):
        failures.append("a backward include was not refused: " + "; ".join(errs))
    if not any("closes a cycle" in e for e in check(*cyclic)):
        failures.append("a cyclic table was not refused")
    for f in failures:
        print("self-test:", f)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print("usage: check_layers.py SRC_DIR LAYER_TABLE | --self-test", file=sys.stderr)
        return 2
    errors = check(argv[1], argv[2])
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} layering error(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

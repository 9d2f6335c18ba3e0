#!/usr/bin/env python3
"""Checks the product's rooms against the include rule the README states.

The README holds one line that begins "Allowed includes:", of groups
"room → what it may include" separated by " · "; what a room may include is
a list of rooms (their public headers) and single files. What a room keeps
under its internal/ folder is its own: another room may name such a header
only as a single file. Every quoted include of every C++ file and resource
script in a room that the line names must be allowed; a room the line does
not name is not checked (tests, tools and the benchmarks use what they
test).

  check_includes.py [ROOT]      exits 1 and names each include out of place
"""

import re
import sys
from pathlib import Path

RULE_PREFIX = "Allowed includes:"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_rule(readme):
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith(RULE_PREFIX):
            rule = {}
            for group in line[len(RULE_PREFIX) :].split("·"):
                room, allowed = group.split("→")
                rule[room.strip(" `")] = [a.strip(" `") for a in allowed.split(",")]
            return rule
    raise SystemExit(f"{readme}: no line beginning {RULE_PREFIX!r}")


def allowed(include, room, targets):
    parts = include.split("/")
    internal = "internal" in parts[1:-1] and parts[0] != room
    return any(include == t or (not internal and include.startswith(t + "/")) for t in targets)


def main(argv):
    root = Path(argv[1] if len(argv) > 1 else Path(__file__).resolve().parents[1])
    rule = read_rule(root / "README.md")
    faults = []
    for room, targets in rule.items():
        for source in sorted((root / room).rglob("*")):
            if source.suffix not in (".h", ".cpp", ".rc"):
                continue
            for include in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if not allowed(include, room, targets):
                    faults.append(
                        f"{source.relative_to(root)}: includes {include}, "
                        f"which {room}/ may not use ({', '.join(targets)})"
                    )
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

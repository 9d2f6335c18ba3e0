"""prz-convert against what the Python converter it replaced wrote for the
same input (tests/convert/expected/converter_outputs.json, recorded while
both existed): every sample, every corpus file and a random set of texts and
documents, both ways and with each option. The same output and exit status,
and the same messages, less what the C++ program tells beyond them (the
option that gets past a refusal, the bytes whose text would not convert
back).

    expected_test.py PRZ_CONVERT
"""

import base64
import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EXPECTED = Path(__file__).resolve().parent / "expected" / "converter_outputs.json"
HINTS = [
    "; --replace writes U+FFFD for it, --drop leaves it out",
    "; -f names the text's encoding (-f windows-1256, -f iso-8859-6, -f utf-16)",
    ": it begins as UTF-16 text does; -f utf-16 reads it",
]


def told(lines):
    out = []
    for line in lines:
        if re.search("converts? back", line) or "refused; --drop leaves out what cannot be written" in line:
            continue
        for hint in HINTS:
            line = line.replace(hint, "")
        out.append(line.replace("refused; --allow-long writes it, --split writes it in parts",
                                "refused; --allow-long writes it"))
    return out


def main():
    program = sys.argv[1]
    cases = json.loads(EXPECTED.read_text(encoding="utf-8"))["cases"]
    failures = 0
    for case in cases:
        if "input" in case:
            data, what = (ROOT / case["input"]).read_bytes(), case["input"]
        elif "text" in case:
            data, what = case["text"].encode(), repr(case["text"][:40])
        else:
            data = base64.b64decode(case["bytes"])
            what = repr(data[:40])
        result = subprocess.run([program, *case["args"]], input=data, capture_output=True)
        faults = []
        if result.returncode != case["status"]:
            faults.append(f"exit status {result.returncode}, not {case['status']}")
        if "stdout_sha256" in case:
            same = hashlib.sha256(result.stdout).hexdigest() == case["stdout_sha256"]
        elif "stdout_base64" in case:
            same = result.stdout == base64.b64decode(case["stdout_base64"])
        else:
            same = result.stdout == case["stdout"].encode()
        if not same:
            faults.append(f"output {result.stdout[:80]!r}")
        messages = told(result.stderr.decode("utf-8", "replace").splitlines())
        if messages != case["stderr"]:
            faults.append(f"messages {messages}, not {case['stderr']}")
        if faults:
            failures += 1
            print(f"{what} {case['args']}: " + "; ".join(faults))
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""clang-tidy over the project's sources in a build's compile_commands.json.

Usage: lint.py CLANG_TIDY SOURCE_DIR BUILD_DIR [JOBS]

Each source is checked with the checks .clang-tidy names, and with the headers
of the project it includes. A source found clean is not checked again until
its object file is rebuilt (that is, until it or a header it includes has
changed) or .clang-tidy changes: a stamp beside the build's other outputs
records the clean check. Prints the findings and a count; exits 1 on any.
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time


def main():
    clang_tidy, source_dir, build_dir = sys.argv[1:4]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count() or 1
    source_dir = os.path.realpath(source_dir)
    build_dir = os.path.realpath(build_dir)
    ours = re.compile("^" + re.escape(source_dir) + "/(src|tools|tests|bench)/")
    stamps = os.path.join(build_dir, "lint-stamps")
    os.makedirs(stamps, exist_ok=True)
    config_time = os.path.getmtime(os.path.join(source_dir, ".clang-tidy"))

    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if ours.match(os.path.realpath(e["file"]))]

    def stamp_of(entry):
        name = os.path.relpath(os.path.realpath(entry["file"]), source_dir).replace("/", "__")
        return os.path.join(stamps, name + ".stamp")

    def object_of(entry):
        words = entry.get("arguments") or shlex.split(entry["command"])
        for option, value in zip(words, words[1:]):
            if option == "-o":
                return os.path.join(entry["directory"], value)
        return None

    def up_to_date(entry):
        stamp = stamp_of(entry)
        if not os.path.exists(stamp):
            return False
        inputs = [config_time, os.path.getmtime(entry["file"])]
        output = object_of(entry)
        if not output or not os.path.exists(output):
            return False
        inputs.append(os.path.getmtime(output))
        return os.path.getmtime(stamp) > max(inputs)

    todo = [e for e in entries if not up_to_date(e)]

    def check(entry):
        # The compiler's own warnings are the build's business (it runs
        # with -Werror, and clang's differ from GCC's): only the checks.
        command = [clang_tidy, "--quiet", "-p", build_dir, "--extra-arg=-Wno-everything",
                   "--header-filter=^" + re.escape(source_dir) + "/(src|tools|tests|bench)/",
                   entry["file"]]
        result = subprocess.run(command, capture_output=True, text=True, check=False)
        findings = [line for line in result.stdout.splitlines() if re.search(r": (warning|error): ", line)]
        if result.returncode == 0 and not findings:
            with open(stamp_of(entry), "w", encoding="utf-8"):
                pass
        return entry["file"], result.returncode, result.stdout + result.stderr, findings

    start = time.monotonic()
    failed = 0
    seen = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, output, findings in pool.map(check, todo):
            if code == 0 and not findings:
                continue
            failed += 1
            new = [line for line in findings if line not in seen]
            seen.update(findings)
            if new or not findings:
                print(output.rstrip(), flush=True)
    print(f"lint: {len(todo)} of {len(entries)} sources checked ({len(entries) - len(todo)} unchanged since "
          f"found clean) in {time.monotonic() - start:.0f} s; {len(seen)} findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

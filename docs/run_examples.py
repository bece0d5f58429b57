#!/usr/bin/python3
"""Runs every shell example of the README and the pages under docs/, so that no manual drifts
from the programs it describes.

A shell example is a fenced block whose info string starts with `sh`. Each one runs under
`bash -e -o pipefail` in a fresh empty scratch folder, with KV_BIN naming the program directory
and KV_EXAMPLES the example files; a block that fails (or outlives its time) fails the test,
named by its page and line. A block whose info string also holds the word `norun` (```sh norun)
is shown to the reader but not run: commands that build, start a window or run the whole test
suite. Fences marked `bash`, `shell` or `console` are refused, so that every shell example is
either run or says why not.

A fenced block marked `output` right after a run block (only blank lines between them) shows the
lines of that run's output that matter. Each of its lines must appear in what the block printed,
whole and in the order shown; other lines may come between them. Trailing blanks and carriage
returns are ignored on both sides, leading blanks are not (the reports are column-aligned). A line
`...` in an output block only marks a gap for the reader and is not looked for. An `output` block
anywhere else fails the test, since nothing would check it.

Usage: run_examples.py SOURCE_DIR [PAGE...]   (KV_BIN and KV_EXAMPLES from the environment)
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

BLOCK_SECONDS = 60
FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})\s*(.*)$")
REFUSED = {"bash", "shell", "console", "shell-session", "zsh"}


def blocks(page):
    """(line number, info words, text, end line) of every fenced block of a page."""
    lines = page.read_text(encoding="utf-8").splitlines()
    found, i = [], 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        indent, fence, info = len(m.group(1)), m.group(2), m.group(3).split()
        start, body, i = i + 1, [], i + 1
        while i < len(lines):
            close = FENCE.match(lines[i])
            if close and close.group(2)[0] == fence[0] and len(close.group(2)) >= len(fence) \
                    and not close.group(3).strip():
                break
            body.append(lines[i][indent:] if indent == 0 or lines[i][:indent].isspace()
                        else lines[i].lstrip())
            i += 1
        else:
            raise SystemExit(f"{page}:{start}: the block has no closing fence")
        found.append((start, info, "\n".join(body) + "\n", i))
        i += 1
    return found


def with_outputs(page):
    """(line number, info words, text, expected output lines or None) of every fenced block that
    is not an output block, and the line numbers of output blocks that follow no run block."""
    lines = page.read_text(encoding="utf-8").splitlines()
    found, stray = [], []
    for start, info, text, end in blocks(page):
        if info and info[0].lower() == "output":
            previous = found[-1] if found else None
            between = lines[previous[4]:start - 1] if previous else []
            if previous is None or previous[3] is not None or not is_run(previous[1]) \
                    or any(s.strip() for s in between):
                stray.append(start)
            else:
                previous[3] = [s for s in text.splitlines() if s.strip() and s.strip() != "..."]
            continue
        found.append([start, info, text, None, end + 1])
    return [tuple(b[:4]) for b in found], stray


def is_run(info):
    return bool(info) and info[0].lower() == "sh" and "norun" not in info


def missing_lines(expected, printed):
    """The first expected line not found, in order, among the printed lines; None when all are."""
    printed = [s.rstrip(" \r\t") for s in printed.replace("\r\n", "\n").split("\n")]
    at = 0
    for want in expected:
        want = want.rstrip(" \r\t")
        while at < len(printed) and printed[at] != want:
            at += 1
        if at == len(printed):
            return want
        at += 1
    return None


def pages(source):
    readme = source / "README.md"
    return ([readme] if readme.exists() else []) + sorted((source / "docs").rglob("*.md"))


def run_block(page, line, text, expected, env):
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="kv-doc-example-"))
    script = scratch.with_name(scratch.name + ".sh")
    script.write_text(text, encoding="utf-8")
    try:
        started = time.monotonic()
        done = subprocess.run(["bash", "-e", "-o", "pipefail", str(script)], cwd=scratch, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=BLOCK_SECONDS)
        seconds = time.monotonic() - started
        printed = done.stdout.decode("utf-8", "replace")
        if done.returncode != 0:
            tail = printed.splitlines()[-40:]
            print(f"FAIL {page}:{line}: exit status {done.returncode}\n--- block:\n{text}--- last output:")
            print("\n".join(tail))
            return False
        absent = missing_lines(expected, printed) if expected else None
        if absent is not None:
            print(f"FAIL {page}:{line}: the run does not print, in the order shown, the line\n"
                  f"{absent!r}\n--- block:\n{text}--- output:")
            print(printed.replace("\r\n", "\n")[-6000:])
            return False
        checked = f", {len(expected)} output lines found" if expected else ""
        print(f"ok   {page}:{line} ({seconds:.1f} s{checked})")
        return True
    except subprocess.TimeoutExpired:
        print(f"FAIL {page}:{line}: still running after {BLOCK_SECONDS} s\n--- block:\n{text}")
        return False
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        script.unlink(missing_ok=True)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    source = pathlib.Path(sys.argv[1]).resolve()
    env = dict(os.environ)
    for name in ("KV_BIN", "KV_EXAMPLES"):
        if not env.get(name) or not pathlib.Path(env[name]).is_dir():
            raise SystemExit(f"{name} must name a folder (it is {env.get(name)!r})")
        env[name] = str(pathlib.Path(env[name]).resolve())
    chosen = [pathlib.Path(p).resolve() for p in sys.argv[2:]] or pages(source)
    ran = failed = 0
    for page in chosen:
        shown = page.relative_to(source) if page.is_relative_to(source) else page
        found, stray = with_outputs(page)
        for line in stray:
            print(f"FAIL {shown}:{line}: an output block must follow a run (`sh`) block directly")
            failed += 1
        for line, info, text, expected in found:
            language = info[0].lower() if info else ""
            if language in REFUSED:
                print(f"FAIL {shown}:{line}: mark shell examples `sh` (run) or `sh norun` (shown only)")
                failed += 1
            elif is_run(info):
                ran += 1
                failed += not run_block(shown, line, text, expected, env)
    print(f"{ran} examples run, {failed} failed")
    if ran == 0:
        print("no example found: is SOURCE_DIR the top of the project?")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

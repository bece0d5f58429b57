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
    """(line number, info words, text) of every fenced block of a page."""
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
            body.append(lines[i][indent:] if lines[i][:indent].isspace() else lines[i].lstrip())
            i += 1
        else:
            raise SystemExit(f"{page}:{start}: the block has no closing fence")
        found.append((start, info, "\n".join(body) + "\n"))
        i += 1
    return found


def pages(source):
    readme = source / "README.md"
    return ([readme] if readme.exists() else []) + sorted((source / "docs").rglob("*.md"))


def run_block(page, line, text, env):
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="kv-doc-example-"))
    script = scratch.with_name(scratch.name + ".sh")
    script.write_text(text, encoding="utf-8")
    try:
        started = time.monotonic()
        done = subprocess.run(["bash", "-e", "-o", "pipefail", str(script)], cwd=scratch, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=BLOCK_SECONDS)
        seconds = time.monotonic() - started
        if done.returncode == 0:
            print(f"ok   {page}:{line} ({seconds:.1f} s)")
            return True
        tail = done.stdout.decode("utf-8", "replace").splitlines()[-40:]
        print(f"FAIL {page}:{line}: exit status {done.returncode}\n--- block:\n{text}--- last output:")
        print("\n".join(tail))
        return False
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
        for line, info, text in blocks(page):
            language = info[0].lower() if info else ""
            if language in REFUSED:
                print(f"FAIL {shown}:{line}: mark shell examples `sh` (run) or `sh norun` (shown only)")
                failed += 1
            elif language == "sh" and "norun" not in info:
                ran += 1
                failed += not run_block(shown, line, text, env)
    print(f"{ran} examples run, {failed} failed")
    if ran == 0:
        print("no example found: is SOURCE_DIR the top of the project?")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

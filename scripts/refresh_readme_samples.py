#!/usr/bin/env python3
"""Rewrites the README's sample plays with what the built program prints today.

Each block that starts with "$ ./play.sh ARGS" is played again on a fresh data directory; its
lines are replaced by the printed lines they stand for, matched by their shape (the text with
the numbers left out) after each "..." and line by line elsewhere. Run it after a change that
is meant to alter a play, then read the diff: the README test compares the same lines.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
program = root / "build" / "police-game"
prompt = "$ ./play.sh "
varies = ("  wall time ", "  log file ")


def shape(line):
    return re.sub(r"\d+(\.\d+)?", "#", line)


def play(args):
    data = tempfile.mkdtemp(prefix="police-readme-")
    try:
        words = [data if w == "/tmp/pg" else w for w in args.split()]
        run = subprocess.run([str(program), *words], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{prompt}{args}: exit {run.returncode}\n{run.stderr}")
        return [line.replace(data, "/tmp/pg") for line in run.stdout.splitlines()]
    finally:
        shutil.rmtree(data, ignore_errors=True)


readme_path = root / "README.md"
readme = readme_path.read_text().split("\n")
at = 0
while at < len(readme):
    if readme[at].startswith(prompt):
        printed = play(readme[at][len(prompt):])
        nxt, skipping, line = 0, False, at + 1
        while readme[line] != "```":
            if readme[line] == "...":
                skipping, line = True, line + 1
                continue
            if skipping:
                while nxt < len(printed) and shape(printed[nxt]) != shape(readme[line]):
                    nxt += 1
            if nxt >= len(printed):
                sys.exit(f"{readme[at]}: nothing printed like README line {line + 1}: {readme[line]}")
            if not readme[line].startswith(varies):
                readme[line] = printed[nxt]
            nxt, skipping, line = nxt + 1, False, line + 1
        at = line
    at += 1
readme_path.write_text("\n".join(readme))

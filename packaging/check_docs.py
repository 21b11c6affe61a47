#!/usr/bin/env python3
"""Checks that the README and the manual pages keep in step with the programs.

    check_docs.py --game BIN --server BIN --readme README.md --man DIR --sources src --scripts scripts

Every option that `mirelux --help`, `mirelux yield --help`, `mirelux balance --help` and
`mirelux-server --help` list must appear in the README and in the program's manual page, and every option a
manual page names must be one the program lists. Every environment variable the
programs read (getenv in src/) and the scripts take (${MIRELUX_...} in scripts/) must
appear in the README; the game's own ones also in mirelux.6. Every link of the README
to a file of the repository or to one of its own headings must lead somewhere.
Prints each gap; exits 1 when there is one.
"""

import argparse
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]")
SOURCE_ENV = re.compile(r'\b(?:getenv|env)\("([A-Z][A-Z0-9_]*)"\)')
SCRIPT_ENV = re.compile(r"\$\{(MIRELUX_[A-Z0-9_]+)")
LINK = re.compile(r"\]\(([^)\s]+)\)")
NOT_DOCUMENTED = {"HOME"}  # taken as every program takes it


def help_options(*command):
    r = subprocess.run(list(command), capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("check_docs.py: %s exited with %d: %s" % (" ".join(command), r.returncode, r.stderr))
    return set(OPTION.findall(r.stdout))


def roff_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read().replace("\\-", "-").replace("\\(lq", '"').replace("\\(rq", '"')


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def variables(root, pattern, suffixes):
    found = set()
    for d, _, files in os.walk(root):
        for name in files:
            if name.endswith(suffixes):
                found |= set(pattern.findall(read(os.path.join(d, name))))
    return found - NOT_DOCUMENTED


def anchor(heading):
    """The anchor a Markdown renderer gives a heading."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def broken_links(readme, root):
    anchors = {anchor(h) for h in re.findall(r"^#+ (.*)$", readme, re.M)}
    gaps = []
    for target in LINK.findall(readme):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, fragment = target.partition("#")
        if path and not os.path.exists(os.path.join(root, path)):
            gaps.append("README.md links to %s, which does not exist" % path)
        elif not path and fragment not in anchors:
            gaps.append("README.md links to #%s, which no heading makes" % fragment)
    return gaps


def main():
    ap = argparse.ArgumentParser()
    for name in ("--game", "--server", "--readme", "--man", "--sources", "--scripts"):
        ap.add_argument(name, required=True)
    a = ap.parse_args()

    game = set()
    for command in ([], ["yield"], ["balance"]):
        game |= help_options(a.game, *command, "--help")
    server = help_options(a.server, "--help")
    readme = read(a.readme)
    gaps = broken_links(readme, os.path.dirname(os.path.abspath(a.readme)))
    readme_options = set(OPTION.findall(readme))
    pages = {"mirelux.6": (roff_text(os.path.join(a.man, "mirelux.6")), game),
             "mirelux-server.1": (roff_text(os.path.join(a.man, "mirelux-server.1")), server)}

    for option in sorted(game | server):
        if option not in readme_options:
            gaps.append("README.md does not mention %s" % option)
    for page, (text, listed) in pages.items():
        named = set(OPTION.findall(text))
        gaps += ["%s does not mention %s" % (page, o) for o in sorted(listed - named)]
        gaps += ["%s names %s, which the program does not list in --help" % (page, o) for o in sorted(named - listed)]

    server_env = variables(os.path.join(a.sources, "server"), SOURCE_ENV, (".cpp", ".h"))
    source_env = variables(a.sources, SOURCE_ENV, (".cpp", ".h"))
    game_env = source_env - server_env
    script_env = variables(a.scripts, SCRIPT_ENV, (".sh",))
    for var in sorted(source_env | script_env):
        if not re.search(r"\b%s\b" % var, readme):
            gaps.append("README.md does not mention the environment variable %s" % var)
    for page, own in (("mirelux.6", game_env), ("mirelux-server.1", server_env)):
        for var in sorted(v for v in own if v.startswith("MIRELUX_")):
            if not re.search(r"\b%s\b" % var, pages[page][0]):
                gaps.append("%s does not mention the environment variable %s" % (page, var))

    for g in gaps:
        print(g)
    if gaps:
        return 1
    print("README.md, mirelux.6 and mirelux-server.1: %d options and %d environment variables in step"
          % (len(game | server), len(source_env | script_env)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

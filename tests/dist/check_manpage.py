#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the manual pages: groff formats them without a warning, and the
generated quorvane(1) has every section a user looks for, every command the
program has, in each command's part every option its --help lists, and
every exit status the commands share.

  check_manpage.py PROGRAM STATUS_HEADER QUORVANE_PAGE [OTHER_PAGE...]
"""

import re
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)


def groff_warnings(page):
    result = subprocess.run(["groff", "-man", "-ww", "-z", page], capture_output=True, text=True)
    if result.returncode != 0 or result.stderr.strip():
        fail(f"groff warns about {page} ({result.returncode}):\n{result.stderr}")


def help_of(program, args):
    result = subprocess.run([program, *args, "--help"], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{program} {' '.join(args)} --help exited with {result.returncode}")
    return result.stdout


def section_words(help_text, heading, entry):
    """The first words of a help section's lines that match entry."""
    words = []
    inside = False
    for line in help_text.splitlines():
        if re.fullmatch(r"\S[^:]*:", line):
            inside = line == heading
        elif inside and re.match(entry, line):
            words.append(line.split()[0])
    return words


def listed_options(help_text):
    """The options of the help's Options: section, e.g. -p and --precision."""
    return [option for word in section_words(help_text, "Options:", r"  -") for option in word.split(",")]


def listed_commands(help_text):
    return section_words(help_text, "Subcommands:", r"  \S")


def plain(roff):
    """The page's text without font changes and with \\- as -."""
    text = re.sub(r"\\f[BIRP]", "", roff).replace("\\-", "-").replace("\\e", "\\")
    return text


def section(text, start, ends):
    """The lines from the line `start` to the next line beginning with one
    of ends."""
    lines = text.splitlines()
    if start not in lines:
        return None
    i = lines.index(start) + 1
    out = []
    while i < len(lines) and not lines[i].startswith(ends):
        out.append(lines[i])
        i += 1
    return "\n".join(out)


def main():
    program, header, page, *others = sys.argv[1:]
    for p in [page, *others]:
        groff_warnings(p)

    with open(page, encoding="utf-8") as f:
        roff = f.read()
    text = plain(roff)

    for name in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"]:
        if f"\n.SH {name}\n" not in text:
            fail(f"no section {name}")
    if re.search(r"@[A-Z_]+@", roff):
        fail("a template placeholder is left in the page")

    top = help_of(program, [])
    commands = listed_commands(top)
    if sorted(commands) != ["eval", "html", "plot"]:
        fail(f"quorvane --help lists the commands {commands}")
    general = section(text, ".SS General options", (".SS", ".SH"))
    for option in listed_options(top):
        if general is None or not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", general):
            fail(f"quorvane {option} is not among the general options of the page")

    synopsis = section(text, ".SH SYNOPSIS", ".SH") or ""
    for command in commands:
        if f"quorvane {command}" not in synopsis:
            fail(f"the synopsis lacks quorvane {command}")
        part = section(text, f".SS quorvane {command}", (".SS", ".SH"))
        if part is None:
            fail(f"no part for quorvane {command} under OPTIONS")
            continue
        options = listed_options(help_of(program, [command]))
        if len(options) < 3:
            fail(f"quorvane {command} --help lists only {options}")
        for option in options:
            if option in ("-h", "--help"):
                continue
            if not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", part):
                fail(f"quorvane {command} {option} is missing from its part of the page")

    statuses = section(text, ".SH EXIT STATUS", ".SH") or ""
    with open(header, encoding="utf-8") as f:
        shared = [int(v) for v in re.findall(r"constexpr\s+int\s+Exit\w+\s*=\s*(\d+)\s*;", f.read())]
    if not shared:
        fail(f"{header} has no exit status constants")
    for value in [*shared, 130, 0, 1, 2]:
        if not re.search(rf"(?<!\d){value}(?!\d)", statuses):
            fail(f"exit status {value} is not described")

    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the manual page quorvane(1) from the program's own help texts.

The page template (man/quorvane.1.in) holds the prose that --help has no room
for; its placeholders are filled from `quorvane --help`, `quorvane <command>
--help` for every command, and the exit statuses the commands share, which
are read from cli/Cli.h. So the page lists the options the program really
takes, whoever changes them.

  manpage.py --program build/cli/quorvane --template man/quorvane.1.in \\
             --statuses cli/Cli.h --version 1.2.1.56 --output quorvane.1
"""

import argparse
import datetime
import os
import re
import signal
import subprocess
import sys


class Help:
    """One --help text of CLI11: description, usage, sections, footer."""

    def __init__(self, text):
        self.description = []
        self.usage = ""
        self.sections = []  # (title, [(names, description)])
        self.footer = []
        lines = text.splitlines()
        i = 0
        while i < len(lines) and not lines[i].startswith("Usage:"):
            if lines[i].strip():
                self.description.append(lines[i].strip())
            i += 1
        if i == len(lines):
            raise ValueError("no Usage: line in the help text")
        self.usage = lines[i][len("Usage:"):].strip()
        i += 1
        entries = None
        for line in lines[i:]:
            if not line.strip():
                entries = None
                continue
            heading = re.fullmatch(r"(\S[^:]*):", line)
            if heading:
                entries = []
                self.sections.append((heading.group(1), entries))
            elif entries is not None and re.match(r"  \S", line):
                names, _, description = line.strip().partition("  ")
                entries.append([names.strip(), description.strip()])
            elif entries is not None and entries and line.startswith("   "):
                # A description continued on the next line.
                entries[-1][1] = (entries[-1][1] + " " + line.strip()).strip()
            else:
                entries = None
                self.footer.append(line.strip())

    def section(self, title):
        for name, entries in self.sections:
            if name == title:
                return entries
        return []


def help_text(program, args):
    result = subprocess.run([*program, *args, "--help"], capture_output=True, text=True,
                            env={**os.environ, "LC_ALL": "C.UTF-8", "COLUMNS": "80"})
    if result.returncode != 0:
        sys.exit(f"manpage.py: {' '.join(program + args)} --help failed ({result.returncode}): "
                 f"{result.stderr.strip()}")
    return result.stdout


def read_statuses(header):
    """The shared exit statuses: (value, name, meaning) from the constants
    `constexpr int ExitName = value; // meaning`."""
    names = {}
    statuses = []
    pattern = re.compile(r"constexpr\s+int\s+(Exit\w+)\s*=\s*([^;]+);\s*(?://\s*(.*))?")
    with open(header, encoding="utf-8") as f:
        for line in f:
            m = pattern.search(line)
            if not m:
                continue
            name, expression, meaning = m.group(1), m.group(2).strip(), (m.group(3) or "").strip()
            value = 0
            signals = []
            for term in expression.split("+"):
                term = term.strip()
                if re.fullmatch(r"\d+", term):
                    value += int(term)
                elif term in names:
                    value += names[term]
                elif term.startswith("SIG") and hasattr(signal, term):
                    value += int(getattr(signal, term))
                    signals.append(term)
                else:
                    sys.exit(f"manpage.py: {header}: cannot compute {name} = {expression}")
            names[name] = value
            if signals:
                meaning = (meaning + f" ({', '.join(signals)})").strip()
            statuses.append((value, name, meaning))
    if not statuses:
        sys.exit(f"manpage.py: {header}: no exit status constants (constexpr int Exit... = N;)")
    return statuses


def escape(text):
    """Plain text as roff: backslashes kept, option dashes and minus signs
    as \\- so they copy as ASCII, no line starting as a request."""
    text = text.replace("\\", "\\e")
    # Options (every dash of --no-clear) and negative numbers such as -10.
    text = re.sub(r"(?<![\w-])--?[\w.][\w.-]*", lambda m: m.group(0).replace("-", "\\-"), text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def option_term(names):
    """"-p,--precision INT" -> \\fB\\-p\\fR, \\fB\\-\\-precision\\fR \\fIINT\\fR."""
    flags, _, kind = names.partition(" ")
    parts = []
    for flag in flags.split(","):
        if flag.startswith("-"):
            parts.append("\\fB" + escape(flag) + "\\fR")
        else:
            parts.append("\\fI" + escape(flag) + "\\fR")
    term = ", ".join(parts)
    # CLI11 writes the value type, a choice set {a,b}, "..." for repeatable
    # and REQUIRED; the page keeps them as the help shows them.
    kind = kind.strip()
    if kind:
        term += " \\fI" + escape(kind) + "\\fR"
    return term


def usage_synopsis(usage):
    """The usage line: the program and its command in bold, the rest as is."""
    words = usage.split()
    out = []
    for word in words:
        if re.fullmatch(r"[a-z][a-z-]*", word):
            out.append("\\fB" + escape(word) + "\\fR")
        else:
            out.append(escape(word))
    return ".PP\n" + " ".join(out)


def entries_as_tp(entries, skip_help=False):
    out = []
    for names, description in entries:
        if skip_help and names.startswith("-h,--help"):
            continue
        out.append(".TP\n" + option_term(names) + "\n" + escape(description or names))
    return "\n".join(out)


def build(program, template, header, version):
    top = Help(help_text(program, []))
    commands = [names.split()[0] for names, _ in top.section("Subcommands")]
    if not commands:
        sys.exit("manpage.py: quorvane --help lists no subcommands")
    helps = {c: Help(help_text(program, [c])) for c in commands}

    summary = " ".join(top.description)
    summary = re.sub(r"^Quorvane:\s*", "", summary)
    synopsis = [usage_synopsis(top.usage)] + [usage_synopsis(helps[c].usage) for c in commands]

    description = [".PP", "The commands:"]
    for names, text in top.section("Subcommands"):
        description += [".TP", "\\fB" + escape(names.split()[0]) + "\\fR", escape(text)]

    options = [".SS General options", entries_as_tp(top.section("Options"))]
    for c in commands:
        h = helps[c]
        options.append(".SS " + escape(f"quorvane {c}"))
        options.append(escape(" ".join(h.description)))
        for title, entries in h.sections:
            if not entries:
                continue
            options.append(".PP\n" + escape(title) + ":")
            options.append(entries_as_tp(entries, skip_help=True))
        if h.footer:
            options.append(".PP\n" + escape(" ".join(h.footer)))

    statuses = []
    for value, name, meaning in read_statuses(header):
        label = str(value)
        if meaning.startswith("plus "):
            # The base of a range: 128 plus the signal number.
            label = f"{value}+\\fIn\\fR"
            meaning = f"{value} {meaning}"
        statuses += [".TP", label, escape(meaning[:1].upper() + meaning[1:] + ".") if meaning else escape(name)]

    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    when = (datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc) if epoch
            else datetime.datetime.now(datetime.timezone.utc))

    with open(template, encoding="utf-8") as f:
        page = f.read()
    values = {
        "VERSION": version,
        "DATE": when.strftime("%Y-%m-%d"),
        "SUMMARY": escape(summary),
        "SYNOPSIS": "\n".join(synopsis),
        "DESCRIPTION": "\n".join(description),
        "OPTIONS": "\n".join(options),
        "SHARED_STATUSES": "\n".join(statuses),
    }
    for key, value in values.items():
        page = page.replace("@" + key + "@", value)
    left = re.findall(r"@[A-Z_]+@", page)
    if left:
        sys.exit(f"manpage.py: {template}: unknown placeholders {left}")
    return page


def main():
    parser = argparse.ArgumentParser(description="Write quorvane(1) from the program's help texts.")
    parser.add_argument("--program", required=True, nargs="+",
                        help="the quorvane program (with an emulator before it when cross-compiling)")
    parser.add_argument("--template", required=True)
    parser.add_argument("--statuses", required=True, help="the header with the Exit... constants")
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    page = build(args.program, args.template, args.statuses, args.version)
    # Written under another name first so that a failed run leaves no page.
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()

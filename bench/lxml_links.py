#!/usr/bin/env python3
"""The peer of `quorvane html links PAGE` in html_bench: the addresses of the
page's links, one a line, as lxml (python3-lxml) finds them."""

import sys

import lxml.html


def main():
    document = lxml.html.parse(sys.argv[1])
    out = sys.stdout
    for element in document.iter("a"):
        address = element.get("href")
        if address is not None:
            out.write(address + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what software centres and menus read about a program: the
.desktop file and the AppStream metainfo pass their validators and agree
with each other, with the project version and with the icons; the file
types the entry opens are defined in the shared-mime-info file given.

  check_desktop.py DESKTOP METAINFO ICON_DIR VERSION [MIME_XML]

Exits 77 (skipped) when a validator is not installed, except in CI.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

failures = []


def fail(message):
    failures.append(message)


def validate(command):
    if shutil.which(command[0]) is None:
        if os.environ.get("CI"):
            fail(f"{command[0]} is not installed (scripts/setup installs it)")
            return
        print(f"SKIP: {command[0]} is not installed (scripts/setup installs it)")
        sys.exit(77)
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG file")
        return None
    return struct.unpack(">II", head[16:24])


def main():
    desktop, metainfo, icons, version = sys.argv[1:5]
    mime = sys.argv[5] if len(sys.argv) > 5 else None
    validate(["desktop-file-validate", desktop])
    output = validate(["appstreamcli", "validate", "--no-net", metainfo])
    # Hints of the info level are accepted (e.g. a tag newer than this
    # appstream); warnings and errors are not.
    if output and re.search(r"^[WE]: ", output, re.M):
        fail(f"appstreamcli reports warnings or errors:\n{output}")

    entry = {}
    with open(desktop, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                entry[key] = value
    for key in ["Name", "Comment", "Icon", "Exec", "Keywords", "Categories"]:
        if not entry.get(key):
            fail(f"the desktop file has no {key}")
    if entry.get("Comment") in (entry.get("Name"), entry.get("GenericName")):
        fail("the desktop file's Comment only repeats its name")

    root = ET.parse(metainfo).getroot()
    component_id = root.findtext("id")
    desktop_id = os.path.basename(desktop)
    if desktop_id != f"{component_id}.desktop":
        fail(f"the desktop file {desktop_id} is not named after the component {component_id}")
    launchable = root.find("launchable[@type='desktop-id']")
    if launchable is None or launchable.text != desktop_id:
        fail(f"the metainfo does not launch {desktop_id}")
    if os.path.basename(metainfo) != f"{component_id}.metainfo.xml":
        fail(f"the metainfo file is not named {component_id}.metainfo.xml")
    if root.findtext("project_license") != "MIT":
        fail("the project license is not MIT")
    if root.find("content_rating") is None:
        fail("the metainfo has no content rating")
    if root.find("screenshots/screenshot/image") is None:
        fail("the metainfo has no screenshot")
    # The release shown to users is the version without the build number.
    released = [r.get("version") for r in root.findall("releases/release")]
    expected = ".".join(version.split(".")[:3])
    if not released or released[0] != expected:
        fail(f"the newest release is {released[:1]}, the project is {expected}")

    # The entry's file types: defined in the MIME file, named by the
    # metainfo, and opened through a file code in Exec.
    types = [t for t in entry.get("MimeType", "").split(";") if t]
    if types or mime:
        namespace = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
        defined = {t.get("type"): t for t in ET.parse(mime).getroot().findall("m:mime-type", namespace)} if mime else {}
        provided = {m.text for m in root.findall("provides/mediatype")}
        for t in types:
            if t not in defined:
                fail(f"the desktop file opens {t}, which the MIME file does not define")
            elif defined[t].find("m:glob", namespace) is None:
                fail(f"{t} has no file name pattern")
            if t not in provided:
                fail(f"the metainfo does not provide the media type {t}")
        if not re.search(r"%[fFuU]", entry.get("Exec", "")):
            fail("the desktop file opens file types but its Exec takes no file")

    icon = entry.get("Icon", "")
    for size in (32, 64, 128, 256):
        name = f"{icon}.png" if size == 32 else f"{icon}-{size}.png"
        path = os.path.join(icons, name)
        if not os.path.exists(path):
            fail(f"no {size}-pixel icon {name}")
        elif png_size(path) != (size, size):
            fail(f"{name} is {png_size(path)}, not {size}x{size}")

    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

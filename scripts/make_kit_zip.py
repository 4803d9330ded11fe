#!/usr/bin/env python3
"""Packs the test kit for a real Windows, byte for byte the same on every run.

    make_kit_zip.py OUT.zip KIT-BUILD-DIR SOURCE-DIR

KIT-BUILD-DIR is a tree of the Windows tests (the win64 or kit-win64
preset) with the target pns_kit built; SOURCE-DIR the top of the sources. Everything lies at the zip's root, so
that run-tests.cmd finds it wherever the zip is unpacked. Times,
permissions and order as in the release zips (make_release_zip.py).
"""
import os
import sys

from make_release_zip import crlf, notepad_utf8, write_zip

# (name in the zip, path in the build tree)
PROGRAMS = [
    ("pnscript.exe", "kit_pnscript.exe"),  # the kit's copy: power requests recorded
    # Copies with other manifests: the code page of a Windows that does not
    # honour the tool's, and UTF-8.
    ("pnscript_system_cp.exe", "tests/e2e/kit_pnscript_system_cp.exe"),
    ("pnscript_utf8.exe", "tests/e2e/kit_pnscript_utf8.exe"),
    ("e2e_tests.exe", "tests/e2e/kit_e2e_tests.exe"),
    ("probe.exe", "tests/e2e/probe.exe"),
    ("faults.dll", "tests/e2e/faults.dll"),
    ("kit_run.exe", "tests/kit/kit_run.exe"),
    ("inspect.dll", "tests/kit/inspect.dll"),
]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, build, source = sys.argv[1:]

    def read(*parts):
        return open(os.path.join(*parts), "rb").read()

    entries = [
        ("run-tests.cmd", crlf(read(source, "tests/kit/run-tests.cmd")), 0o755),
        # Notepad on every Windows reads UTF-8 with a signature and CR LF.
        ("README-ja.txt", notepad_utf8(os.path.join(source, "tests/kit/README-ja.txt")), 0o644),
        ("README-en.txt", notepad_utf8(os.path.join(source, "tests/kit/README-en.txt")), 0o644),
        ("LICENSE.txt", crlf(read(source, "LICENSE")), 0o644),
        ("groups.txt", crlf(read(build, "kit-groups.txt")), 0o644),
    ]
    for name, path in PROGRAMS:
        entries.append((name, read(build, path), 0o755))
    write_zip(out, entries)


if __name__ == "__main__":
    main()

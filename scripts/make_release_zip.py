#!/usr/bin/env python3
"""Packs one release zip, byte for byte the same on every run.

    make_release_zip.py OUT.zip PNSCRIPT.EXE GUIDE-JA GUIDE-EN LICENSE EXAMPLES-DIR DEPLOY-DIR

The texts are made ready for Windows Notepad on every Windows version: the
guides as UTF-8 with a signature and CR LF, the licence with CR LF. The
example scripts go in as they are, after a check that they are what the tool
reads (Shift-JIS, CR LF), and the deploy batch files ASCII with CR LF, as the
command prompt reads them. Every entry has the time SOURCE_DATE_EPOCH, fixed
permissions and a fixed place; SHA256SUMS lists the sums of the others.
"""
import hashlib
import os
import sys
import time
import zipfile


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def notepad_utf8(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    data.decode("utf-8")  # fails on a guide that is not UTF-8
    return b"\xef\xbb\xbf" + crlf(data)


def example(path):
    data = open(path, "rb").read()
    data.decode("cp932")  # fails on a script that is not Shift-JIS
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        sys.exit(f"{path}: line ends other than CR LF")
    if not data.endswith(b"\r\n"):
        sys.exit(f"{path}: the last line has no line end")
    return data


def batch(path):
    data = open(path, "rb").read()
    data.decode("ascii")  # fails on a batch file that is not ASCII
    return crlf(data)


def main():
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    out, exe, guide_ja, guide_en, licence, examples, deploy = sys.argv[1:]
    entries = [
        ("pnscript.exe", open(exe, "rb").read(), 0o755),
        ("README-ja.txt", notepad_utf8(guide_ja), 0o644),
        ("README-en.txt", notepad_utf8(guide_en), 0o644),
        ("LICENSE.txt", crlf(open(licence, "rb").read()), 0o644),
    ]
    for name in sorted(os.listdir(examples)):
        if name.endswith(".pns"):
            entries.append((f"examples/{name}", example(os.path.join(examples, name)), 0o644))
    for name in sorted(os.listdir(deploy)):
        if name.endswith(".cmd"):
            entries.append((f"deploy/{name}", batch(os.path.join(deploy, name)), 0o644))
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\r\n" for name, data, _ in entries)
    entries.append(("SHA256SUMS", sums.encode("ascii"), 0o644))
    write_zip(out, entries)


def write_zip(out, entries):
    """Writes (name, bytes, mode) entries in their order, at SOURCE_DATE_EPOCH."""
    # Zip times are local times without a zone: the commit's time in UTC.
    stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    stamp = max(stamp, (1980, 1, 1, 0, 0, 0))
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the permissions below count
            info.external_attr = (0o100000 | mode) << 16
            z.writestr(info, data, compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

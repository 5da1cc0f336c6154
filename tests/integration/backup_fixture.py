#!/usr/bin/env python3
"""Mails for the backup check, and the backup tree another way builds from them.

Usage:
  backup_fixture.py make COUNT FOLDER...   write COUNT mails over 24 months spread over the folders
  backup_fixture.py expect TARGET FOLDER...  sort the folders' mails by date into TARGET/<year>年/<mm>月
                                            with rsync -a --files-from, one run a month
  backup_fixture.py lists OUT FOLDER...    only the file lists of `expect`, one a month, and OUT/index.tsv
  backup_fixture.py sums FOLDER...          the sha256 of every mail file below the folders

The mails carry a Date header from January 2023 to December 2024, except one dated 2005 (filed by
its file's creation time) and a few without a Date (filed by the date of the row above them in the
list, which is sorted by date, undated rows first). The first two folders also share a mail base:
"shared00_..." with different bytes in each.
"""

import email.message
import email.utils
import hashlib
import os
import random
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone

JST = timezone(timedelta(hours=9))


def make(count, folders):
    rng = random.Random(43)
    for i in range(count):
        folder = folders[i % len(folders)]
        msg = email.message.EmailMessage()
        msg["From"] = f"sender{i % 17}@example.org"
        msg["To"] = "me@example.net"
        msg["Subject"] = f"件名 {i} " + "x" * rng.randrange(0, 40)
        if i == 7:
            msg["Date"] = email.utils.format_datetime(datetime(2005, 12, 31, 12, 0, tzinfo=JST))
        elif i % 97 != 5:
            month = i % 24
            when = datetime(2023 + month // 12, month % 12 + 1, 3 + rng.randrange(0, 22),
                            rng.randrange(1, 22), rng.randrange(0, 60), tzinfo=JST)
            msg["Date"] = email.utils.format_datetime(when)
        msg.set_content(f"本文 {i}\n" + "line\n" * rng.randrange(1, 50))
        name = f"m{i:05d}00_00000000.eml"
        with open(os.path.join(folder, name), "wb") as out:
            out.write(msg.as_bytes(policy=msg.policy.clone(linesep="\r\n")))
    # Two accounts' folders: one base, other flag digits, other bytes, the same month.
    for n, folder in enumerate(folders[:2]):
        msg = email.message.EmailMessage()
        msg["From"] = "shared@example.org"
        msg["Subject"] = f"shared {n}"
        msg["Date"] = email.utils.format_datetime(datetime(2024, 6, 10, 12, 0, tzinfo=JST))
        msg.set_content(f"from folder {n}\n")
        with open(os.path.join(folder, f"shared00_{n}0000000.eml"), "wb") as out:
            out.write(msg.as_bytes())


def creation_time(path):
    """The file's birth time where the file system keeps one, else its last-write time."""
    born = int(subprocess.run(["stat", "-c", "%W", path], capture_output=True, text=True,
                              check=True).stdout.strip())
    return born if born > 0 else int(os.stat(path).st_mtime)


def list_date(path):
    """The local time of the mail's Date header, to the minute as a list row has it; None without one."""
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f)
    if msg["Date"] is None:
        return None
    return email.utils.parsedate_to_datetime(msg["Date"]).astimezone().replace(second=0, microsecond=0)


def month_files(folders):
    """(folder, "<year>年/<mm>月") -> the names the backup files there, as the program files them."""
    months = {}
    for folder in folders:
        rows = []
        for name in sorted(os.listdir(folder)):
            if name.lower().endswith(".eml"):
                rows.append((list_date(os.path.join(folder, name)), name))
        # The list's order: by date ascending, undated rows first.
        rows.sort(key=lambda row: (row[0] is not None, row[0] or datetime.min.replace(tzinfo=JST)))
        above = None
        for date, name in rows:
            if date is not None:
                above = date
            when = above
            if when is None or when.year < 2006:
                when = datetime.fromtimestamp(creation_time(os.path.join(folder, name)))
            key = (folder, f"{when.year}年/{when.month:02d}月")
            months.setdefault(key, []).append(name)
    return months


def write_lists(folder_out, folders):
    """One file list a month and folder, and "index.tsv": folder, month, list file a line."""
    os.makedirs(folder_out, exist_ok=True)
    with open(os.path.join(folder_out, "index.tsv"), "w") as index:
        for n, ((folder, month), names) in enumerate(sorted(month_files(folders).items())):
            listing = os.path.join(folder_out, f"{n}.list")
            with open(listing, "w") as out:
                out.write("\n".join(names) + "\n")
            index.write(f"{folder}\t{month}\t{listing}\n")


def expect(target, folders):
    for (folder, month), names in sorted(month_files(folders).items()):
        os.makedirs(os.path.join(target, month), exist_ok=True)
        with tempfile.NamedTemporaryFile("w", delete=False) as listing:
            listing.write("\n".join(names) + "\n")
        subprocess.run(["rsync", "-a", "--files-from", listing.name, folder + "/",
                        os.path.join(target, month) + "/"], check=True)
        os.unlink(listing.name)


def sums(folders):
    for folder in folders:
        for base, _, names in os.walk(folder):
            for name in sorted(names):
                if name.lower().endswith(".eml"):
                    with open(os.path.join(base, name), "rb") as f:
                        print(hashlib.sha256(f.read()).hexdigest(), os.path.join(base, name))


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "make":
        make(int(sys.argv[2]), sys.argv[3:])
    elif len(sys.argv) >= 4 and sys.argv[1] == "expect":
        expect(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) >= 4 and sys.argv[1] == "lists":
        write_lists(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "sums":
        sums(sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

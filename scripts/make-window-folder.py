#!/usr/bin/env python3
"""Writes a data folder that shows every kind of folder-tree row, for the main window's tests,
screenshots and benchmarks.

Usage: make-window-folder.py DATA_FOLDER [--mails N] [--folders N --rows N] [--seed S]

Default layout (N mails, 300 by default, spread over the folders; every fourth one read):
  three accounts "main", "work" (with the sub-folder "Projects") and "hobby" on 127.0.0.1:1 (no server);
  the user folders "Archive" and "Family"; the outside folder "<data>/Outside" registered in
  "Folder.txt"; mails in the trash and junk mirrors ("Dust/main", "Spam/main"); the backup folder
  "<data>/Backup" with the years 2005年, 2008年 and 2024年, months 01月 and 13月 (only 2008年/01月
  has its "list.txt").
With --folders F --rows R: F folders (the three accounts, the rest user folders) of R mails each, and
nothing else; for the speed benchmarks.

The mails come from make-bench-mails.py, so the same seed gives the same files byte for byte. Their
file names follow the store's "<id>_<eight state digits>.eml".
"""

import argparse
import os
import random
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))


def load_mail_maker():
    return runpy.run_path(os.path.join(HERE, "make-bench-mails.py"))["make_mail"]


def write_settings(data, accounts, backup):
    lines = []
    for slot, name in enumerate(accounts):
        lines += [
            "SrvIdent%02d=%s" % (slot, name),
            "SvrPopName%02d=127.0.0.1" % slot,
            "SvrPopAcc%02d=%s" % (slot, name),
            "SvrPopPort%02d=1" % slot,
            "SrvFlag%02d=1" % slot,
        ]
    if backup:
        lines.append("BackupDir=%s" % backup)
    with open(os.path.join(data, "IniFile.txt"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


class MailWriter:
    def __init__(self, seed):
        self.make_mail = load_mail_maker()
        self.rng = random.Random(seed)
        self.number = 0

    def fill(self, folder, count):
        os.makedirs(folder, exist_ok=True)
        for _ in range(count):
            self.number += 1
            read = "1" if self.number % 4 == 0 else "0"
            name = "fx%06d_%s0000000.eml" % (self.number, read)
            with open(os.path.join(folder, name), "wb") as out:
                out.write(self.make_mail(self.rng, self.number))


def make_default(data, mails, writer):
    root = os.path.join(data, "Mail")
    accounts = ["main", "work", "hobby"]
    write_settings(data, accounts, "Backup")
    folders = [
        os.path.join(root, "Recv", "main"),
        os.path.join(root, "Recv", "work"),
        os.path.join(root, "Recv", "work", "Projects"),
        os.path.join(root, "Recv", "hobby"),
        os.path.join(root, "Recv", "Archive"),
        os.path.join(root, "Recv", "Family"),
        os.path.join(data, "Outside"),
        os.path.join(root, "Dust", "main"),
        os.path.join(root, "Spam", "main"),
    ]
    for name in accounts:
        for kind in ("Dust", "Spam"):
            os.makedirs(os.path.join(root, kind, name), exist_ok=True)
    share = max(1, mails // len(folders))
    for index, folder in enumerate(folders):
        writer.fill(folder, share if index < len(folders) - 1 else mails - share * (len(folders) - 1))
    with open(os.path.join(data, "Folder.txt"), "wb") as out:
        out.write(("0 0 0 0 0 0 0 0 |%s\r\n" % os.path.join(data, "Outside")).encode("cp932"))
    backup = os.path.join(data, "Backup")
    for year in ("2005年", "2008年", "2024年"):
        for month in ("01月", "13月"):
            writer.fill(os.path.join(backup, year, month), 3)
    with open(os.path.join(backup, "2008年", "01月", "list.txt"), "wb"):
        pass


def make_many(data, folders, rows, writer):
    root = os.path.join(data, "Mail")
    accounts = ["main", "work", "hobby"]
    write_settings(data, accounts, "")
    for index in range(folders):
        name = accounts[index] if index < len(accounts) else "Folder%02d" % index
        writer.fill(os.path.join(root, "Recv", name), rows)


def main():
    parser = argparse.ArgumentParser(description="Writes a data folder for the main window's tests.")
    parser.add_argument("folder")
    parser.add_argument("--mails", type=int, default=300)
    parser.add_argument("--folders", type=int, default=0)
    parser.add_argument("--rows", type=int, default=0)
    parser.add_argument("--seed", type=int, default=20261214)
    args = parser.parse_args()
    data = os.path.abspath(args.folder)
    os.makedirs(data, exist_ok=True)
    writer = MailWriter(args.seed)
    if args.folders:
        make_many(data, args.folders, args.rows, writer)
    else:
        make_default(data, args.mails, writer)


if __name__ == "__main__":
    main()

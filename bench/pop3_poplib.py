"""The peer of a receive: a plain python poplib loop that stores each mail of the mailbox as one
file, with the durability velm-tool receive gives a mailbox kept on the server. Each mail is
written under a temporary name, its bytes forced to disk (fdatasync), then renamed to its unique
id; the folder's names are forced to disk once at the end, before QUIT. A mail whose file the
folder holds already is not fetched again (the folder's names are read once, as its record of what
it received), so a run with nothing new only lists the mailbox. Used by bench/receive.sh.

Usage: python3 pop3_poplib.py HOST PORT USER PASSWORD OUTDIR
"""

import os
import poplib
import sys


def store(outdir, uid, data):
    temp = os.path.join(outdir, ".tmp-" + uid)
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o644)
    try:
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
        os.fdatasync(fd)
    finally:
        os.close(fd)
    os.rename(temp, os.path.join(outdir, uid + ".eml"))


def main():
    host, port, user, password, outdir = sys.argv[1:6]
    pop = poplib.POP3(host, int(port))
    pop.user(user)
    pop.pass_(password)
    stored = set(os.listdir(outdir))
    fetched = 0
    _, listing, _ = pop.uidl()
    for line in listing:
        number, uid = line.decode("ascii").split()
        if uid + ".eml" in stored:
            continue
        _, lines, _ = pop.retr(int(number))
        store(outdir, uid, b"\r\n".join(lines) + b"\r\n")
        fetched += 1
    if fetched:
        folder = os.open(outdir, os.O_RDONLY | os.O_DIRECTORY)
        try:
            os.fsync(folder)
        finally:
            os.close(folder)
    pop.quit()


if __name__ == "__main__":
    main()

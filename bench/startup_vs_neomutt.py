"""The start of the program against neomutt over the same mails, for bench/startup-vs-neomutt.sh.

Lays out the generated mails (hard links, so both programs read the very same bytes) as a data
folder of FOLDERS folders and as FOLDERS Maildirs, then runs in alternating rounds:
  first start   our program on a copy of the data folder without list files, against neomutt
                opening every Maildir in turn without its header cache;
  second start  our program on a data folder whose list files the first start wrote, against
                neomutt with its header cache filled.
Our program reports, on standard error, when its progress window and main window were shown,
how often the progress window painted and when the start was done (VELMARQUIST_QUIT_AFTER_SHOW);
the whole run's wall time and peak memory (RSS) come from wait4. neomutt runs on a terminal of its
own (a pty) with a command that walks the folders and quits.

Usage: python3 startup_vs_neomutt.py PROGRAM GENERATED_MAILS WORK --folders N --rows N --runs N
"""

import argparse
import os
import pty
import re
import select
import shutil
import statistics
import subprocess
import sys
import time

ACCOUNTS = ["main", "work", "hobby"]


def folder_names(count):
    return [ACCOUNTS[i] if i < len(ACCOUNTS) else "Folder%02d" % i for i in range(count)]


def lay_out(generated, work, folders, rows):
    """The velm data folder and the Maildirs, made once per size."""
    ready = os.path.join(work, "ready-%d-%d" % (folders, rows))
    if os.path.exists(ready):
        return
    for name in ("velm", "maildir"):
        shutil.rmtree(os.path.join(work, name), ignore_errors=True)
    mails = sorted(os.listdir(generated))
    if len(mails) < folders * rows:
        raise SystemExit("only %d generated mails for %d" % (len(mails), folders * rows))
    data = os.path.join(work, "velm")
    os.makedirs(data)
    lines = []
    for slot, name in enumerate(ACCOUNTS):
        lines += ["SrvIdent%02d=%s" % (slot, name), "SvrPopName%02d=127.0.0.1" % slot,
                  "SvrPopAcc%02d=%s" % (slot, name), "SvrPopPort%02d=1" % slot, "SrvFlag%02d=1" % slot]
    lines.append("FirstStart=1")  # a data folder in use: no preset account, which would be a 51st folder
    with open(os.path.join(data, "IniFile.txt"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    # Every mail in one Maildir as well: neomutt holding as many mails as our lists do.
    everything = os.path.join(work, "maildir-all")
    shutil.rmtree(everything, ignore_errors=True)
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(everything, sub))
    number = 0
    for name in folder_names(folders):
        ours = os.path.join(data, "Mail", "Recv", name)
        theirs = os.path.join(work, "maildir", name)
        os.makedirs(ours)
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(theirs, sub))
        for _ in range(rows):
            source = os.path.join(generated, mails[number])
            number += 1
            seen = number % 4 == 0  # every fourth mail read, in both stores
            os.link(source, os.path.join(ours, "fx%06d_%d0000000.eml" % (number, 1 if seen else 0)))
            name = "1700000000.M%dP1.bench:2,%s" % (number, "S" if seen else "")
            os.link(source, os.path.join(theirs, "cur", name))
            os.link(source, os.path.join(everything, "cur", name))
    open(ready, "w").close()


def copy_data(source, target):
    """A fresh data folder: new folders, the mail files linked (the program renames, never rewrites)."""
    shutil.rmtree(target, ignore_errors=True)
    subprocess.run(["cp", "-al", source, target], check=True)


def run_ours(program, data, work):
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               VELMARQUIST_DATA=data, VELMARQUIST_QUIT_AFTER_SHOW="1")
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = process.stderr.read().decode("utf-8", "replace")
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("our program failed:\n" + err)

    def figure(pattern):
        found = re.search(pattern, err)
        return int(found.group(1)) if found else None

    return {"wall": wall * 1000, "cpu": (usage.ru_utime + usage.ru_stime) * 1000, "rss": usage.ru_maxrss,
            "progress": figure(r"progress window shown after (\d+) ms"),
            "shown": figure(r"(?m)^window shown after (\d+) ms"),
            "finished": figure(r"start finished after (\d+) ms"),
            "paints": figure(r"progress window painted (\d+) times")}


def write_muttrc(work, folders, cache, one_maildir=False):
    names = folder_names(folders)
    rc = os.path.join(work, "muttrc-all" if one_maildir else "muttrc-cache" if cache else "muttrc")
    with open(rc, "w") as out:
        out.write("set folder=%s\n" % os.path.join(work, "maildir"))
        out.write("set spoolfile=%s\nset mbox_type=Maildir\n" % (
            os.path.join(work, "maildir-all") if one_maildir else "+" + names[0]))
        out.write("set header_cache=%s\n" % (os.path.join(work, "hcache/") if cache else '""'))
        out.write("set quit=yes\nset wait_key=no\nset mail_check_stats=no\nset beep=no\n")
        out.write("set read_inc=0\nset move=no\nset mark_old=no\nset sort=date\n")
        out.write("set maildir_trash=no\nset check_new=no\nset timeout=0\n")
    walk = "" if one_maildir else "".join("<change-folder>=%s<enter>" % name for name in names[1:])
    return rc, "push '%s<quit>'" % walk


def run_neomutt(rc, push, work):
    """One neomutt on a pty of its own: wall, CPU and peak memory, its screen thrown away."""
    env = dict(os.environ, TERM="xterm", HOME=work, LANG="C.UTF-8")
    start = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        os.execvpe("neomutt", ["neomutt", "-n", "-F", rc, "-e", push], env)
    while True:  # the screen is read so neomutt never blocks on a full terminal
        ready, _, _ = select.select([master], [], [], 600)
        if not ready:
            os.kill(pid, 9)
            raise SystemExit("neomutt did not end")
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("neomutt failed")
    return {"wall": wall * 1000, "cpu": (usage.ru_utime + usage.ru_stime) * 1000, "rss": usage.ru_maxrss}


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def report(name, ours, theirs):
    def ratio(key_ours, key_theirs):
        return median([o[key_ours] / t[key_theirs] for o, t in zip(ours, theirs) if o[key_ours]])

    print("%s (medians of %d pairs):" % (name, len(ours)))
    print("  ours:    progress window %s ms, window shown %s ms, start finished %s ms, whole run %.0f ms,"
          " CPU %.0f ms, peak %.0f MiB, progress paints %s"
          % (median([o["progress"] for o in ours]), median([o["shown"] for o in ours]),
             median([o["finished"] for o in ours]), median([o["wall"] for o in ours]),
             median([o["cpu"] for o in ours]), median([o["rss"] for o in ours]) / 1024,
             median([o["paints"] for o in ours])))
    print("  neomutt: whole run %.0f ms, CPU %.0f ms, peak %.0f MiB"
          % (median([t["wall"] for t in theirs]), median([t["cpu"] for t in theirs]),
             median([t["rss"] for t in theirs]) / 1024))
    print("  ratio ours/neomutt: start finished %.3f, whole run %.3f, CPU %.3f, peak memory %.2f"
          % (ratio("finished", "wall"), ratio("wall", "wall"), ratio("cpu", "cpu"), ratio("rss", "rss")))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("generated")
    parser.add_argument("work")
    parser.add_argument("--folders", type=int, default=50)
    parser.add_argument("--rows", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    lay_out(args.generated, work, args.folders, args.rows)
    os.makedirs(os.path.join(work, "runtime"), mode=0o700, exist_ok=True)
    os.makedirs(os.path.join(work, "hcache"), exist_ok=True)
    plain_rc, push = write_muttrc(work, args.folders, False)
    cache_rc, _ = write_muttrc(work, args.folders, True)
    source = os.path.join(work, "velm")
    fresh = os.path.join(work, "data-first")
    listed = os.path.join(work, "data-second")

    # Warm-up: the mails in the page cache, the list files written, neomutt's cache filled.
    copy_data(source, listed)
    run_ours(args.program, listed, work)
    run_neomutt(cache_rc, push, work)
    run_neomutt(plain_rc, push, work)

    first_ours, first_theirs, second_ours, second_theirs = [], [], [], []
    for _ in range(args.runs):
        copy_data(source, fresh)
        first_ours.append(run_ours(args.program, fresh, work))
        first_theirs.append(run_neomutt(plain_rc, push, work))
        second_ours.append(run_ours(args.program, listed, work))
        second_theirs.append(run_neomutt(cache_rc, push, work))
    shutil.rmtree(fresh, ignore_errors=True)
    # neomutt walking the folders holds one at a time; once more, holding every mail at once.
    all_rc, all_push = write_muttrc(work, args.folders, False, one_maildir=True)
    holding_all = run_neomutt(all_rc, all_push, work)
    mails = args.folders * args.rows
    print("%d mails in %d folders, load %.1f" % (mails, args.folders, os.getloadavg()[0]))
    report("first start, no list files / neomutt without header cache", first_ours, first_theirs)
    report("second start, list files / neomutt with header cache", second_ours, second_theirs)
    print("neomutt holding all %d mails in one Maildir (no cache): whole run %.0f ms, peak %.0f MiB;"
          " our peak memory / its: first start %.2f, second start %.2f"
          % (mails, holding_all["wall"], holding_all["rss"] / 1024,
             median([o["rss"] for o in first_ours]) / holding_all["rss"],
             median([o["rss"] for o in second_ours]) / holding_all["rss"]))
    for name, runs in (("first", first_ours), ("second", second_ours)):
        print("  %s start runs (progress, shown, finished ms): %s" % (
            name, " ".join("%s/%s/%s" % (r["progress"], r["shown"], r["finished"]) for r in runs)))


if __name__ == "__main__":
    main()

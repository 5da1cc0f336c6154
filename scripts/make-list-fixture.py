#!/usr/bin/python3
"""Writes a data folder of real mails and send items, for the tests of the lists across runs.

Usage: make-list-fixture.py DATA_FOLDER

What it writes:
  three accounts "main", "work" and "hobby" on 127.0.0.1:1 (no server), their receive folders
  "Mail/Recv/<account>" holding ISO-2022-JP, UTF-8 and multipart mails made by Python's email
  package, mpack, swaks (--dump-mail, nothing is sent) and nkf; one mail in the trash mirror
  "Mail/Dust/main";
  send items, each a CP932 CR-LF record file with its item folder and "Mail.txt": a draft
  "Ysnd/N000000.txt" (its attachment in "Ysnd/Attf", beside a file no record refers to), a template
  "Ysnd/L000000.txt", a pending item "Resv/A000000.txt" and a sent item "Send/N000000.txt" whose
  attachments in their item folders have "ポ" and "表" in their names.

Mail file names follow the store's "<id>_<eight state digits>.eml". Exits with 77 when one of the
tools is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from email import policy, utils
from email.header import Header
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

TOOLS = ("mpack", "swaks", "nkf", "iconv")
ACCOUNTS = ("main", "work", "hobby")
WIRE = policy.compat32.clone(linesep="\r\n")

# The names the tests look for.
PENDING_ATTACHMENT = "ポスター案.txt"
SENT_ATTACHMENT = "集計表.csv"
DRAFT_ATTACHMENT = "表紙ポ.txt"
UNUSED_DRAFT_FILE = "old-draft-file.txt"


def run(args, stdin=b"", cwd=None):
    return subprocess.run(args, input=stdin, cwd=cwd, check=True, capture_output=True).stdout


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def date(minute):
    return utils.format_datetime(utils.parsedate_to_datetime("Tue, 05 May 2009 10:%02d:30 +0900" % minute))


def head(msg, number, sender, subject):
    msg["Date"] = date(number)
    msg["Message-ID"] = "<list.%d@example.jp>" % number
    msg["From"] = sender
    msg["To"] = "hanako@example.jp"
    msg["Subject"] = subject


def python_jis(number):
    msg = MIMEText("今日の会議は十時からです。\n資料を持参してください。\n", "plain", "iso-2022-jp")
    head(msg, number, "%s <sato@example.jp>" % Header("佐藤 一郎", "iso-2022-jp").encode(),
         Header("会議のお知らせ", "iso-2022-jp").encode())
    return msg.as_bytes(policy=WIRE)


def python_utf8(number):
    msg = MIMEText("UTF-8 の本文です。🍣 と ① を含みます。\n", "plain", "utf-8")
    head(msg, number, "Suzuki <suzuki@example.com>", Header("寿司の予約 🍣", "utf-8").encode())
    return msg.as_bytes(policy=WIRE)


def python_alternative(number):
    msg = MIMEMultipart("alternative", boundary="=_alt_%d" % number)
    msg.attach(MIMEText("週報を送ります。\n", "plain", "utf-8"))
    msg.attach(MIMEText("<p>週報を<b>送ります</b>。</p>", "html", "utf-8"))
    head(msg, number, "Tanaka <tanaka@example.com>", Header("週報 第12週", "utf-8").encode())
    return msg.as_bytes(policy=WIRE)


def python_jis_attachment(number):
    msg = MIMEMultipart("mixed", boundary="=_mixed_%d" % number)
    msg.attach(MIMEText("見積書を添付します。\n", "plain", "iso-2022-jp"))
    part = MIMEApplication(b"%PDF-1.4\n% not a real pdf\n", "pdf")
    part.add_header("Content-Disposition", "attachment", filename=("iso-2022-jp", "", "見積書.pdf"))
    msg.attach(part)
    head(msg, number, "Ito <ito@example.jp>", Header("見積書の送付", "iso-2022-jp").encode())
    return msg.as_bytes(policy=WIRE)


def nkf_jis(number):
    words = lambda text: run(["nkf", "-jM"], text.encode()).decode().strip()
    header = (
        "From: %s <kato@example.jp>\n" % words("加藤 次郎")
        + "To: hanako@example.jp\n"
        + "Subject: %s\n" % words("Re: 議事録 (第%d回)" % number)
        + "Date: %s\n" % date(number)
        + "Message-ID: <list.%d@example.jp>\n" % number
        + "MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n"
    )
    body = run(["nkf", "-j"], "議事録をお送りします。\n全角記号：「」、。\n以上です。\n".encode())
    return crlf(header.encode() + body)


def mpack_attachment(number, work):
    path = os.path.join(work, "data%d.bin" % number)
    with open(path, "wb") as out:
        out.write(bytes((i * 37 + number) % 256 for i in range(2000)))
    made = os.path.join(work, "mpack%d.eml" % number)
    run(["mpack", "-s", "mpack data %d" % number, "-o", made, path], cwd=work)
    with open(made, "rb") as source:
        text = source.read()
    front = ("From: mpack@example.com\nTo: hanako@example.jp\nDate: %s\n" % date(number)).encode()
    return crlf(front + text)


def swaks_attachment(number, work):
    notes = os.path.join(work, "notes%d.txt" % number)
    with open(notes, "w") as out:
        out.write("swaks attachment %d\n" % number)
    made = run(["swaks", "--dump-mail", "--server", "127.0.0.1", "--to", "hanako@example.jp",
                "--from", "swaks@example.com", "--h-Date", date(number),
                "--h-Message-Id", "<list.%d@example.jp>" % number,
                "--h-Subject", "swaks mail %d" % number, "--body", "Attached.", "--attach", notes], cwd=work)
    return crlf(made)


def write_mail(folder, number, data, read=False):
    os.makedirs(folder, exist_ok=True)
    name = "lf%06d_%s0000000.eml" % (number, "1" if read else "0")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def cp932(text):
    """CP932 bytes with CR-LF line ends, made by iconv."""
    return run(["iconv", "-f", "UTF-8", "-t", "CP932"], text.replace("\n", "\r\n").encode())


def write_record(mail_root, folder, name, fields, body, files=()):
    """A record file "<folder>/<name>.txt" and its item folder holding "Mail.txt" and `files`."""
    item = os.path.join(mail_root, folder, name)
    os.makedirs(item, exist_ok=True)
    for file_name, content in files:
        with open(os.path.join(item, file_name), "wb") as out:
            out.write(content)
    with open(os.path.join(item, "Mail.txt"), "wb") as out:
        out.write(cp932(body))
    fields = fields + [("TextFile", "%s/%s/Mail.txt" % (folder, name))]
    with open(os.path.join(mail_root, folder, name + ".txt"), "wb") as out:
        out.write(cp932("".join("%s: %s\n" % field for field in fields)))


def write_settings(data):
    lines = []
    for slot, name in enumerate(ACCOUNTS):
        lines += ["SrvIdent%02d=%s" % (slot, name), "SvrPopName%02d=127.0.0.1" % slot,
                  "SvrPopAcc%02d=%s" % (slot, name), "SvrPopPort%02d=1" % slot, "SrvFlag%02d=1" % slot]
    with open(os.path.join(data, "IniFile.txt"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def write_send_items(root):
    def common(subject):
        return [("Date", "2009/05/05 10:30:00"), ("Reply", "4"), ("Server", "main"),
                ("From", "Hanako <hanako@example.jp>"), ("To", "taro@example.jp"), ("Subject", subject)]

    # A draft keeps the user's attachment path: here a file in the drafts' "Attf" folder.
    os.makedirs(os.path.join(root, "Ysnd", "Attf"), exist_ok=True)
    for name in (DRAFT_ATTACHMENT, UNUSED_DRAFT_FILE):
        with open(os.path.join(root, "Ysnd", "Attf", name), "wb") as out:
            out.write(cp932("添付 %s\n" % name))
    write_record(root, "Ysnd", "N000000", common("下書きの件名") + [("Attf", "Ysnd/Attf/" + DRAFT_ATTACHMENT)],
                 "下書きの本文です。\n")
    write_record(root, "Ysnd", "L000000", common("定型文の件名"), "いつもお世話になっております。\n")
    write_record(root, "Resv", "A000000",
                 common("送信待ちの件名") + [("Attf", "Resv/A000000/" + PENDING_ATTACHMENT),
                                             ("Attfr", PENDING_ATTACHMENT)],
                 "送信待ちの本文です。\n", [(PENDING_ATTACHMENT, cp932("ポスターの案\n"))])
    write_record(root, "Send", "N000000",
                 common("送信済みの件名") + [("Attf", "Send/N000000/" + SENT_ATTACHMENT),
                                             ("Attfr", SENT_ATTACHMENT)],
                 "送信済みの本文です。\n", [(SENT_ATTACHMENT, cp932("月,件数\n5,12\n"))])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("missing tools: " + " ".join(missing), file=sys.stderr)
        sys.exit(77)
    data = os.path.abspath(sys.argv[1])
    root = os.path.join(data, "Mail")
    os.makedirs(data, exist_ok=True)
    write_settings(data)
    for kind in ("Dust", "Spam"):
        for name in ACCOUNTS:
            os.makedirs(os.path.join(root, kind, name), exist_ok=True)
    recv = lambda name: os.path.join(root, "Recv", name)
    with tempfile.TemporaryDirectory() as work:
        write_mail(recv("main"), 1, python_jis(1), read=True)
        write_mail(recv("main"), 2, nkf_jis(2))
        write_mail(recv("main"), 3, python_utf8(3))
        write_mail(recv("work"), 4, mpack_attachment(4, work))
        write_mail(recv("work"), 5, python_alternative(5), read=True)
        write_mail(recv("work"), 6, nkf_jis(6))
        write_mail(recv("hobby"), 7, swaks_attachment(7, work))
        write_mail(recv("hobby"), 8, python_jis_attachment(8))
        write_mail(recv("hobby"), 9, python_utf8(9), read=True)
        write_mail(os.path.join(root, "Dust", "main"), 10, python_jis(10))
    write_send_items(root)


if __name__ == "__main__":
    main()

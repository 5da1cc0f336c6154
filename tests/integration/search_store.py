#!/usr/bin/python3
"""A data folder of real mails for the search, and the hits the search must give, found with
python's email package.

    search_store.py make DATA_DIR
        writes the store: mail folders, junk, trash, send items, an address list and backup
        months 2023/01-2024/12. The mails named with a scrambled state are written plain; the
        test seals them afterwards, and a plain copy stays in DATA_DIR/../plain for the truth.
    search_store.py truth DATA_DIR WORD [--exact] [--case] [--backup [FROM TO]]
        prints the expected hits, one a line: label, place, text, file, list id, line, offset.
        A refused word prints "refused".
"""

import base64
import email
import email.policy
import os
import quopri
import re
import sys
from email.header import Header, decode_header, make_header
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from html.parser import HTMLParser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from mail_parts import text_parts  # noqa: E402

JUNK_ID, PENDING_ID, SENT_ID, DRAFTS_ID, ADDRESS_ID, BACKUP_ID = 1031, 1038, 1034, 1033, 1260, 41000


# ----------------------------------------------------------------------------- the store


def encoded_name(name, address):
    return "%s <%s>" % (Header(name, "iso-2022-jp").encode(), address)


def raw_mail(subject, body, charset="utf-8", encoding="base64", to="user@example.jp", cc=None,
             kind="text/plain", sender="Sender <sender@example.jp>"):
    """A single-part mail as bytes with CR LF line ends; the body encoded as asked."""
    data = body.encode(charset)
    if encoding == "base64":
        data = base64.encodebytes(data)
    elif encoding == "quoted-printable":
        data = quopri.encodestring(data)
    head = ["From: " + sender, "To: " + to] + (["Cc: " + cc] if cc else [])
    head += ["Subject: " + (Header(subject, "iso-2022-jp").encode() if not subject.isascii() else subject),
             "MIME-Version: 1.0", "Content-Type: %s; charset=%s" % (kind, charset),
             "Content-Transfer-Encoding: " + encoding]
    text = "\r\n".join(head) + "\r\n\r\n"
    return text.encode("ascii") + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def write_mail(path, msg):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = msg if isinstance(msg, bytes) else msg.as_bytes(policy=email.policy.SMTP)
    with open(path, "wb") as f:
        f.write(data)


def write_cp932(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp932"))


def make_store(data):
    mail = os.path.join(data, "Mail")
    for sub in ("Recv", "Dust", "Spam", "Resv", "Send", "Ysnd", "Group", "Attf"):
        os.makedirs(os.path.join(mail, sub), exist_ok=True)
    inbox = os.path.join(mail, "Recv", "Inbox")
    work = os.path.join(mail, "Recv", "Work")
    plain = os.path.join(os.path.dirname(data.rstrip("/")), "plain")

    # ISO-2022-JP with a Japanese Cc name.
    write_mail(os.path.join(inbox, "a01_00000000.eml"),
               raw_mail("会議の件", "お世話になります。\n林檎の件です。\nkiwi\n", "iso-2022-jp", "7bit",
                        "tanaka@example.jp", encoded_name("鈴木一郎", "suzuki@example.jp")))
    # UTF-8 base64, a word in two letter cases.
    write_mail(os.path.join(inbox, "a02_00000000.eml"),
               raw_mail("Report", "first line\nThe Mango season\nmango juice\nred big apple here\n"))
    # Quoted-printable with a soft line break inside a line.
    qp = raw_mail("Notice", "", "utf-8", "quoted-printable")
    qp += b"intro line\r\nthe quick kiwi=\r\n fruit stand\r\n=E6=9E=97=E6=AA=8E pie\r\n"
    write_mail(os.path.join(inbox, "a03_00000000.eml"), qp)
    # HTML only.
    html = MIMEText("<html><head><title>kiwi title</title><style>p {color: red}</style></head>"
                    "<body><p>Hello</p>\n<div>fresh KIWI &amp; melon<br>second</div></body></html>\n",
                    "html", "utf-8")
    html["Subject"] = "Newsletter"
    html["From"] = "Shop <shop@example.jp>"
    html["To"] = "user@example.jp"
    write_mail(os.path.join(inbox, "a04_00000000.eml"), html)
    # Text with an attachment whose decoded bytes hold the word: only the text counts.
    multi = MIMEMultipart()
    multi["Subject"] = "Fresh papaya deals"
    multi["From"] = "Shop <shop@example.jp>"
    multi["To"] = "user@example.jp"
    multi["Cc"] = "kiwi-team@example.jp"
    multi.attach(MIMEText("see the attached list\nnothing else\n", "plain", "utf-8"))
    attached = MIMEApplication(b"kiwi mango papaya\n" * 50, "octet-stream")
    attached.add_header("Content-Disposition", "attachment", filename="list.bin")
    multi.attach(attached)
    write_mail(os.path.join(work, "b01_00000000.eml"), multi)
    # Multipart alternative: the text part is the text; the HTML part is not read.
    alt = MIMEMultipart("alternative")
    alt["Subject"] = "Alt"
    alt["From"] = "Shop <shop@example.jp>"
    alt["To"] = encoded_name("田中花子", "hanako@example.jp")
    alt.attach(MIMEText("plain mango line\n", "plain", "utf-8"))
    alt.attach(MIMEText("<p>html kiwi line</p>", "html", "utf-8"))
    write_mail(os.path.join(work, "b02_00000000.eml"), alt)
    # Scrambled mails (state digit 3 is 1): written plain, sealed by the test.
    for folder, name, body in ((inbox, "a05_00100000.eml", "sealed kiwi text\n"),
                               (work, "b03_00100000.eml", "林檎 sealed too\nmango\n")):
        msg = raw_mail("Sealed", body, cc="suzuki@example.jp")
        write_mail(os.path.join(folder, name), msg)
        write_mail(os.path.join(plain, os.path.relpath(os.path.join(folder, name), data)), msg)

    # Junk: the word in the body only. Trash: never searched.
    write_mail(os.path.join(mail, "Spam", "j01_00000000.eml"), raw_mail("Offer", "cheap kiwi now\n", "utf-8",
                                                                        "quoted-printable"))
    write_mail(os.path.join(mail, "Dust", "d01_00000000.eml"), raw_mail("Old", "kiwi in the trash\nmango\n"))

    # Send items: a record and its body file beside it.
    def send_item(folder, name, fields, body):
        base = os.path.join(mail, folder)
        lines = ["Date: 09:05 03/04/2024"] + ["%s: %s" % kv for kv in fields]
        lines.append("TextFile: %s/%s/Mail.txt" % (folder, name))
        write_cp932(os.path.join(base, name + ".txt"), "\n".join(lines) + "\n")
        write_cp932(os.path.join(base, name, "Mail.txt"), body)

    send_item("Resv", "S000001", [("From", "me@example.jp"), ("To", "client@example.jp"), ("Subject", "Quote")],
              "Dear client\nkiwi prices attached\n")
    send_item("Send", "S000002", [("From", "me@example.jp"), ("To", "boss@example.jp"),
                                  ("Cc", "suzuki@example.jp"), ("Subject", "Weekly")], "林檎 report\n")
    send_item("Ysnd", "D000003", [("From", "me@example.jp"), ("To", "team@example.jp"),
                                  ("Subject", "papaya plan")], "draft body\nMango\n")

    # The address list.
    write_cp932(os.path.join(mail, "Group", "kiwi.vcf"),
                "BEGIN:vCard\nVERSION:2.1\nFN:Kiwi Farmer\nN:Farmer;Kiwi\n"
                "EMAIL;INTERNET,PREF:farmer@example.jp\nX-DATE:09:05 01/02/2024\nEND:vCard\n")
    write_cp932(os.path.join(mail, "Group", "other.vcf"),
                "BEGIN:vCard\nVERSION:2.1\nFN:山田 太郎\nN:山田;太郎\n"
                "EMAIL;INTERNET,PREF:taro@example.jp\nX-DATE:09:05 01/02/2024\nEND:vCard\n")

    # Backup months: one mail each, the word in every third month.
    for year in (2023, 2024):
        for month in range(1, 13):
            folder = os.path.join(data, "Backup", "%d年" % year, "%02d月" % month)
            body = "month %d-%02d\n%s\n" % (year, month, "kiwi basket" if month % 3 == 0 else "empty basket")
            write_mail(os.path.join(folder, "k%d%02d_00000000.eml" % (year, month)),
                       raw_mail("Archive", body, "iso-2022-jp", "7bit"))


# ----------------------------------------------------------------------------- the truth


def parse_pattern(word):
    """ParseWildcardPattern: (flags, first, second) or None when refused."""
    if "**" in word:
        return None
    flags = 0
    if word.startswith("*"):
        flags |= 0x80
        word = word[1:]
    if word.endswith("*"):
        flags |= 0x40
        word = word[:-1]
    second = ""
    if "*" in word:
        inner = word.index("*")
        if "*" in word[inner + 1:]:
            return None
        flags |= 0x20
        second = word[inner + 1:]
        word = word[:inner]
    return flags, word, second


def fold(text, case):
    return text if case else re.sub(rb"[A-Z]", lambda m: m.group(0).lower(), text)


class Matcher:
    def __init__(self, word, exact, case):
        self.exact, self.case = exact, case
        self.pattern = (word if exact else "*" + word + "*").encode()
        parsed = parse_pattern(self.pattern.decode())
        if not word or parsed is None:
            raise ValueError
        self.flags, first, second = parsed
        self.first, self.second = fold(first.encode(), case), fold(second.encode(), case)
        self.folded = fold(self.pattern, case)

    def match(self, text):
        """The byte offset of the match, or None (MatchSearchText on UTF-8 bytes)."""
        t = fold(text.encode(), self.case)
        if self.exact:
            return 0 if t == self.folded else None
        if len(self.folded) > len(t) + 2 or not t:
            return None
        pos = t.rfind(self.first)
        if pos < 0:
            return None
        rest = t[pos + len(self.first):]
        if not rest or not self.second:
            return pos
        spos = rest.rfind(self.second)
        if spos < 0:
            return None
        return pos


def header_text(msg, name):
    raw = msg.get(name)
    if raw is None:
        return ""
    raw = re.sub(r"\r?\n[ \t]+", " ", str(raw))
    return str(make_header(decode_header(raw)))


def split_lines(text):
    return re.split(r"\r\n|\r|\n", text[:-1] if text.endswith("\n") else text) if text else []


class HtmlLines(HTMLParser):
    BREAKS_START = {"br", "p"}
    BREAKS_END = {"p", "tr", "div"}
    SKIPPED = {"script", "style", "title"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out, self.skip = [""], 0

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIPPED:
            self.skip += 1
        elif tag in self.BREAKS_START and not self.skip:
            self.out.append("")

    def handle_endtag(self, tag):
        if tag in self.SKIPPED:
            self.skip -= 1
        elif tag in self.BREAKS_END and not self.skip:
            self.out.append("")

    def handle_data(self, data):
        if self.skip:
            return
        pieces = data.replace("\xa0", " ").split("\n")
        self.out[-1] += pieces[0]
        self.out.extend(pieces[1:])


def body_lines(msg):
    texts, htmls = text_parts(msg)
    lines = []
    for text in texts:
        if text.strip(" \t\r\n\u3000"):
            lines += split_lines(text)
    if lines:
        return lines
    for html in htmls:
        parser = HtmlLines()
        parser.feed(html.replace("\r\n", "\n"))
        parser.close()
        out = parser.out
        if out and out[-1] == "":
            out = out[:-1]
        lines += out
    return lines


def mail_hits(path, plain_root, data, matcher):
    rel = os.path.relpath(path, data)
    source = os.path.join(plain_root, rel) if os.path.exists(os.path.join(plain_root, rel)) else path
    with open(source, "rb") as f:
        msg = email.message_from_binary_file(f)
    hits = []
    subject = header_text(msg, "Subject")
    if matcher.match(subject) is not None:
        return [("一覧表", subject, 0, -1)]
    for name, place in (("Cc", "Cc:"), ("To", "To:")):
        value = header_text(msg, name)
        if value and matcher.match(value) is not None:
            hits.append((place, value, 0, -1))
    for number, line in enumerate(body_lines(msg)):
        offset = matcher.match(line)
        if offset is not None:
            hits.append(("本文中", line, number, offset))
            break
    return hits


def read_cp932(path):
    with open(path, "rb") as f:
        return f.read().decode("cp932").replace("\r\n", "\n")


def send_item_hits(path, mail_root, matcher):
    fields = {}
    for line in read_cp932(path).split("\n"):
        if ": " in line:
            key, value = line.split(": ", 1)
            fields[key] = value
    # Cells in column order: to, from name, subject, server.
    for key in ("To", "From", "Subject", "Server"):
        if fields.get(key) and matcher.match(fields[key]) is not None:
            return [("一覧表", fields[key], 0, -1)]
    hits = []
    for key, place in (("Cc", "Cc:"), ("From", "From:")):
        if fields.get(key) and matcher.match(fields[key]) is not None:
            hits.append((place, fields[key], 0, -1))
    body = read_cp932(os.path.join(mail_root, fields["TextFile"]))
    for number, line in enumerate(body.split("\n")):
        offset = matcher.match(line)
        if offset is not None:
            hits.append(("本文中", line, number, offset))
            break
    return hits


def mails_of(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.lower().endswith(".eml"))


def truth(data, word, exact, case, backups, first, last):
    try:
        matcher = Matcher(word, exact, case)
    except ValueError:
        print("refused")
        return
    data = os.path.abspath(data)
    plain = os.path.join(os.path.dirname(data), "plain")
    mail = os.path.join(data, "Mail")
    out = []

    def add(label, list_id, path, hits):
        for place, text, line, offset in hits:
            out.append("\t".join([label, place, text, path, str(list_id), str(line), str(offset)]))

    recv = os.path.join(mail, "Recv")
    for index, name in enumerate(sorted(os.listdir(recv))):
        for path in mails_of(os.path.join(recv, name)):
            add("受信リスト(%s)" % name, "folder", path, mail_hits(path, plain, data, matcher))
    for path in mails_of(os.path.join(mail, "Spam")):
        add("迷惑メールフォルダ", JUNK_ID, path, mail_hits(path, plain, data, matcher))
    for folder, label, list_id in (("Resv", "未送信フォルダ", PENDING_ID), ("Send", "送信済みフォルダ", SENT_ID),
                                   ("Ysnd", "下書きフォルダ", DRAFTS_ID)):
        base = os.path.join(mail, folder)
        for name in sorted(os.listdir(base)):
            if name.endswith(".txt"):
                path = os.path.join(base, name)
                add(label, list_id, path, send_item_hits(path, mail, matcher))
    group = os.path.join(mail, "Group")
    for name in sorted(os.listdir(group)):
        fields = dict(l.split(":", 1) for l in read_cp932(os.path.join(group, name)).split("\n") if ":" in l)
        cells = [fields.get("FN", ""), fields.get("EMAIL;INTERNET,PREF", "")]
        if any(matcher.match(c) is not None for c in cells if c):
            add("宛先リスト", ADDRESS_ID, "", [("一覧表", "*", 0, -1)])
    if backups:
        root = os.path.join(data, "Backup")
        for year in sorted(os.listdir(root)):
            for month in sorted(os.listdir(os.path.join(root, year))):
                value = int(year[:4]) * 100 + int(month[:2])
                if (first and value < first) or (last and value > last):
                    continue
                folder = os.path.join(root, year, month)
                for path in mails_of(folder):
                    add("バックアップ(%s %s)" % (year, month), BACKUP_ID, path,
                        mail_hits(path, plain, data, matcher))
    for line in sorted(out):
        print(line)


def main(argv):
    if len(argv) == 2 and argv[0] == "make":
        make_store(argv[1])
        return 0
    if len(argv) >= 3 and argv[0] == "truth":
        options = argv[3:]
        backups, first, last = "--backup" in options, 0, 0
        if backups and len(options) > options.index("--backup") + 2:
            at = options.index("--backup")
            first, last = int(options[at + 1]), int(options[at + 2])
        truth(argv[1], argv[2], "--exact" in options, "--case" in options, backups, first, last)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

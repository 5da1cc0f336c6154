#!/usr/bin/env bash
# Writes the fixture mails of tests/fixtures/mail/ with real mail tools: Python's email package,
# mpack, swaks, neomutt and nkf. The generated .eml files are committed; run this again only to
# regenerate them. Dates, Message-IDs and boundaries are fixed (by option where the tool has one,
# else by replacing the tool's random value afterwards), so a second run gives the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
velm_install_packages mpack swaks neomutt nkf python3
# Debian's Python: another python3 earlier on the PATH may lack or change the email package.
PY=/usr/bin/python3
out="$top/tests/fixtures/mail"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.eml

# Payloads: a binary file with every byte value (CR, LF and NUL included) and a small real PNG.
"$PY" - "$work" <<'EOF'
import struct, sys, zlib
work = sys.argv[1]
with open(f"{work}/data.bin", "wb") as f:
    f.write(bytes((i * 37 + 11) % 256 for i in range(3000)))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# 16x16 RGB: a red-to-blue gradient, one filter byte in front of each row.
rows = b"".join(b"\0" + b"".join(bytes((255 - x * 16, y * 16, x * 16)) for x in range(16)) for y in range(16))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(f"{work}/logo.png", "wb") as f:
    f.write(png)
EOF

# ---- Python's email package -------------------------------------------------------------------
"$PY" - "$out" "$work" <<'EOF'
import re
import sys
from email import encoders, policy, quoprimime, utils
from email.charset import BASE64, QP, Charset
from email.header import Header
from email.headerregistry import Address
from email.message import EmailMessage, Message
from email.mime.base import MIMEBase
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

out, work = sys.argv[1], sys.argv[2]
data = open(f"{work}/data.bin", "rb").read()
png = open(f"{work}/logo.png", "rb").read()
COMPAT = policy.compat32.clone(linesep="\r\n")
MODERN = policy.SMTP  # policy.default with CR LF line ends


def fix_boundaries(msg, stem):
    """Gives every multipart a fixed boundary so regenerating writes the same bytes."""
    for n, part in enumerate(p for p in msg.walk() if p.get_content_maintype() == "multipart"):
        part.set_boundary(f"=_{stem}_{n}")


def head(msg, number, sender, subject, to="hanako@example.com"):
    msg["Date"] = utils.format_datetime(utils.parsedate_to_datetime(f"Tue, 05 May 2009 10:{number:02d}:30 +0900"))
    msg["Message-ID"] = f"<fixture.{number}@example.jp>"
    msg["From"] = sender
    msg["To"] = to
    msg["Subject"] = subject


def write(name, msg, pol):
    fix_boundaries(msg, name.replace("-", "_"))
    with open(f"{out}/{name}.eml", "wb") as f:
        f.write(msg.as_bytes(policy=pol))


def charset(name, body_encoding):
    """A charset that keeps its own name on the wire (Python maps Japanese ones to ISO-2022-JP)."""
    cs = Charset(name)
    cs.header_encoding = BASE64
    cs.body_encoding = body_encoding
    cs.output_charset = name
    cs.output_codec = cs.input_codec
    return cs


def jis_word(text):
    return Header(text, "iso-2022-jp").encode()


# ISO-2022-JP text with an attachment whose name is an RFC 2231 ISO-2022-JP parameter.
m = MIMEMultipart()
head(m, 1, f"{jis_word('山田太郎')} <taro@example.jp>", Header("添付ファイルのお知らせ", "iso-2022-jp"))
m.attach(MIMEText("花子さん\n\n見積書を添付します。ご確認ください。\n", "plain", "iso-2022-jp"))
a = MIMEBase("application", "octet-stream")
a.set_payload("見積書\n合計 12,000円\n".encode("cp932"))
encoders.encode_base64(a)
a.add_header("Content-Disposition", "attachment", filename=("iso-2022-jp", "", "見積書.txt"))
m.attach(a)
write("py-jis-rfc2231", m, COMPAT)

# The same kind of name split into numbered RFC 2231 segments, as mailers fold long names; the
# mail asks for high priority and a receipt.
m = MIMEMultipart()
head(m, 2, f"{jis_word('鈴木一郎')} <ichiro@example.jp>", Header("第3四半期の売上報告", "iso-2022-jp"))
m["X-Priority"] = "1 (Highest)"
m["Disposition-Notification-To"] = "ichiro@example.jp"
m.attach(MIMEText("売上報告書を送ります。\n", "plain", "iso-2022-jp"))
a = MIMEBase("application", "vnd.ms-excel")
a.set_payload(data)
encoders.encode_base64(a)
encoded = utils.encode_rfc2231("第3四半期売上報告書_最終版_確認済み.xls", "iso-2022-jp")
segments, piece = [], ""
for token in re.findall(r"%[0-9A-F]{2}|.", encoded):  # never split a %XX escape
    if len(piece) >= 40:
        segments.append(piece)
        piece = ""
    piece += token
segments.append(piece)
a["Content-Disposition"] = "attachment; " + "; ".join(f"filename*{i}*={s}" for i, s in enumerate(segments))
m.attach(a)
write("py-jis-rfc2231-segments", m, COMPAT)

# UTF-8: a base64 text body with an emoji subject, a PDF attachment and a Reply-To.
m = EmailMessage()
head(m, 3, Address("佐藤 花子", "hanako", "example.com"), "UTF-8の件名: 報告書を送ります 🎉", "taro@example.jp")
m["Reply-To"] = "support@example.com"
m.set_content("本文は UTF-8 です。絵文字 🎉 も入ります。\n", cte="base64")
m.add_attachment(b"%PDF-1.4\n" + data, maintype="application", subtype="pdf", filename="報告書.pdf")
write("py-utf8-attachment", m, MODERN)

# multipart/alternative: text and HTML.
m = EmailMessage()
head(m, 4, Address("News Letter", "news", "example.com"), "Weekly news / 週刊ニュース")
m.set_content("This week: nothing new.\n今週は特にありません。\n")
m.add_alternative("<html><body><p>This week: <b>nothing new</b>.</p><p>今週は特にありません。</p></body></html>\n",
                  subtype="html")
write("py-alternative", m, MODERN)

# HTML with a cid: image, the way Python builds it (the image carries a disposition and a name).
m = EmailMessage()
head(m, 5, Address("Design Team", "design", "example.com"), "New logo")
m.set_content("See the new logo in the HTML part.\n")
m.add_alternative('<html><body><p>Our new logo:</p><img src="cid:logo.1@example.jp" alt="logo"></body></html>\n',
                  subtype="html")
m.get_payload()[1].add_related(png, "image", "png", cid="<logo.1@example.jp>", filename="logo.png")
write("py-html-cid", m, MODERN)

# HTML with a cid: image that has a Content-ID only, no disposition and no name.
m = EmailMessage()
head(m, 6, Address("Design Team", "design", "example.com"), "Logo inline")
m.set_content('<html><body><img src="cid:logo.2@example.jp"><p>inline only</p></body></html>\n', subtype="html")
m.add_related(png, "image", "png", cid="<logo.2@example.jp>")
del m.get_payload()[1]["Content-Disposition"]
write("py-html-cid-nodisp", m, MODERN)

# A forward that carries the original mail as message/rfc822.
inner = EmailMessage()
head(inner, 7, Address("元の送信者", "orig", "example.org"), "元のメール", "taro@example.jp")
inner.set_content("転送される元の本文です。\n")
m = EmailMessage()
head(m, 8, Address("Taro Yamada", "taro", "example.jp"), "Fwd: 元のメール")
m.set_content("元のメールを転送します。\n")
m.add_attachment(inner)
write("py-forward-rfc822", m, MODERN)

# A delivery-status report as mail servers return it; the From carries its name as a comment.
original = MIMEText("Hello\n", "plain", "us-ascii")
head(original, 9, "taro@example.jp", "Meeting", "nobody@example.net")
m = MIMEMultipart("report", report_type="delivery-status")
head(m, 10, "MAILER-DAEMON@mx.example.jp (Mail Delivery System)", "Undelivered Mail Returned to Sender",
     "taro@example.jp")
m.attach(MIMEText("This is the mail system at host mx.example.jp.\n\nYour message could not be delivered.\n"))
status = MIMEBase("message", "delivery-status")
per_message, per_recipient = Message(), Message()
per_message["Reporting-MTA"] = "dns; mx.example.jp"
per_recipient["Final-Recipient"] = "rfc822; nobody@example.net"
per_recipient["Action"] = "failed"
per_recipient["Status"] = "5.1.1"
status.set_payload([per_message, per_recipient])
m.attach(status)
m.attach(MIMEMessage(original))
write("py-dsn", m, COMPAT)

# Two attachments of the same name with different contents.
m = EmailMessage()
head(m, 11, Address("Taro Yamada", "taro", "example.jp"), "Two memos")
m.set_content("Two files, one name.\n")
m.add_attachment(b"first memo\n" + data[:500], maintype="application", subtype="octet-stream", filename="memo.txt")
m.add_attachment(b"second memo\n" + data[500:], maintype="application", subtype="octet-stream", filename="memo.txt")
write("py-same-name", m, MODERN)

# Quoted-printable Shift_JIS text with the CP932 extensions real Shift_JIS mail carries (circled
# digits), which Python's strict shift_jis codec refuses: the body is encoded as CP932 by hand.
sjis = charset("shift_jis", QP)
m = Message()
m["MIME-Version"] = "1.0"
m["Content-Type"] = 'text/plain; charset="Shift_JIS"'
m["Content-Transfer-Encoding"] = "quoted-printable"
m.set_payload(quoprimime.body_encode("シフトJISの本文です。\n機種依存文字: ①②③\n".encode("cp932").decode("latin-1")))
head(m, 12, Header("高橋", sjis).encode() + " <takahashi@example.jp>", Header("シフトJISの件名", sjis))
write("py-qp-sjis", m, COMPAT)

# EUC-JP 8bit text, low priority.
euc = charset("euc-jp", None)
m = MIMEText("EUC-JPの本文です。\n", "plain", euc)
head(m, 13, Header("伊藤", euc).encode() + " <ito@example.jp>", Header("EUC-JPの件名", euc))
m["X-Priority"] = "5 (Lowest)"
write("py-eucjp", m, COMPAT)

# ISO-8859-1 quoted-printable text with Latin names.
m = MIMEText("Caf\u00e9 cr\u00e8me \u00e0 10h, d\u00e9j\u00e0 vu.\n", "plain", "iso-8859-1")
head(m, 14, Header("Jos\u00e9 M\u00fcller", "iso-8859-1").encode() + " <jose@example.de>",
     Header("R\u00e9union d'\u00e9quipe \u00e0 10h", "iso-8859-1"))
write("py-latin1", m, COMPAT)
EOF

# ---- mpack: a binary attachment with a description text --------------------------------------
# mpack writes no Date or From and picks a random Message-ID; its boundary is "-".
printf 'The data file is attached.\n' > "$work/desc.txt"
(cd "$work" && mpack -s "mpack data" -d desc.txt -o mpack.eml data.bin)
sed -e 's/^Message-ID: .*/Message-ID: <mpack.1@example.jp>/' "$work/mpack.eml" > "$out/mpack.eml"

# ---- swaks: attachments through --attach, printed with --dump-mail (nothing is sent) ----------
printf 'Plain text attachment line 1\nline 2\n' > "$work/notes.txt"
(cd "$work" && swaks --dump-mail --server 127.0.0.1 --to taro@example.jp --from swaks@example.com \
    --h-From '"Swaks Tester" <swaks@example.com>' --h-Date 'Tue, 05 May 2009 11:00:00 +0900' \
    --h-Message-Id '<swaks.1@example.jp>' --h-Subject 'swaks attachments' --body 'Two files attached.' \
    --attach data.bin --attach-type text/plain --attach notes.txt 2>/dev/null) > "$work/swaks.eml"
# swaks numbers its boundary with its process id.
sed -e 's/_MIME_BOUNDARY_000_[0-9]*/_MIME_BOUNDARY_000_1/g' "$work/swaks.eml" > "$out/swaks.eml"

# ---- neomutt in batch mode with send_charset iso-2022-jp --------------------------------------
# A private HOME and no configuration file; "sendmail" is a script that keeps the mail.
mkdir -p "$work/home"
cat > "$work/home/keep-mail" <<EOF
#!/bin/sh
cat > "$work/neomutt.eml"
EOF
chmod +x "$work/home/keep-mail"
printf '太郎さん\n\n資料を添付します。\nよろしくお願いします。\n' > "$work/body.txt"
printf '添付の中身です。\n' > "$work/添付資料.txt"
(cd "$work" && HOME="$work/home" TZ=Asia/Tokyo neomutt -n -F /dev/null -e "set send_charset=iso-2022-jp; \
set charset=utf-8; set sendmail=\"$work/home/keep-mail\"; set from=hanako@example.com; \
set realname=\"山田 花子\"; set use_from=yes; set record=\"\"; set hostname=example.jp" \
    -s "資料の送付 (neomutt)" -a 添付資料.txt data.bin -- taro@example.jp < body.txt)
boundary=$(sed -n 's/.*boundary="\([^"]*\)".*/\1/p' "$work/neomutt.eml" | head -1)
sed -e 's/^Date: .*/Date: Tue, 05 May 2009 12:00:00 +0900/' \
    -e 's/^Message-ID: .*/Message-ID: <neomutt.1@example.jp>/' \
    -e "s/$boundary/neomutt-boundary-1/g" "$work/neomutt.eml" > "$out/neomutt-jis.eml"

# ---- nkf: an ISO-2022-JP body and MIME-encoded header words -----------------------------------
{
    printf 'Date: Tue, 05 May 2009 13:00:00 +0900\n'
    printf 'From: %s <kato@example.jp>\n' "$(printf '加藤 次郎' | nkf -jM)"
    printf 'To: taro@example.jp\n'
    printf 'Subject: %s\n' "$(printf 'Re: 会議の議事録 (第2回)' | nkf -jM)"
    printf 'Message-ID: <nkf.1@example.jp>\n'
    printf 'MIME-Version: 1.0\n'
    printf 'Content-Type: text/plain; charset=ISO-2022-JP\n'
    printf 'Content-Transfer-Encoding: 7bit\n\n'
    printf '議事録をお送りします。\n全角記号：「」、。\n以上です。\n' | nkf -j
} | sed -e 's/$/\r/' > "$out/nkf-jis.eml"

# ---- line-end variants: the same mails with LF-only and with CR LF line ends ------------------
for name in py-jis-rfc2231 py-html-cid swaks; do
    sed -e 's/\r$//' "$out/$name.eml" > "$out/$name-lf.eml"
done
for name in neomutt-jis mpack; do
    sed -e 's/\r$//' -e 's/$/\r/' "$out/$name.eml" > "$out/$name-crlf.eml"
done

ls -l "$out"

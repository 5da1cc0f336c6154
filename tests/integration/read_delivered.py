"""Reads one delivered mail with Python's email package, as a receiving mail program would, and
writes what it found for the send tests to compare:

  OUT_DIR/summary.txt   one "key<TAB>value" line per fact: subject, from/to/cc/reply-to (name and
                        address), bcc-headers (how many Bcc lines the header has), rcpt (each
                        envelope recipient the sink saw), x-priority, in-reply-to, references,
                        content-type, body-charset, attachment (index, name, size)
  OUT_DIR/body.txt      the text of the first text/plain part, decoded, in UTF-8
  OUT_DIR/attachment-N  the bytes of attachment N (from 0)

ISO-2022-JP is read as Japanese mail programs read it: JIS X 0208 pairs are taken to Shift-JIS
by the standard arithmetic and decoded as CP932, so the NEC special characters (row 13) come out
too, which the strict iso2022_jp codec refuses.

Usage: read_delivered.py MAIL_FILE OUT_DIR
"""

import email
import email.header
import email.utils
import os
import sys


def jis_to_text(data):
    out = bytearray()
    mode = "ascii"
    i = 0
    while i < len(data):
        byte = data[i]
        if byte == 0x1B:
            sequence = bytes(data[i + 1 : i + 3])
            if sequence in (b"$B", b"$@"):
                mode = "kanji"
            elif sequence in (b"(B", b"(J"):
                mode = "ascii"
            elif sequence == b"(I":
                mode = "kana"
            i += 3
            continue
        if mode == "kanji" and byte not in (0x0D, 0x0A) and i + 1 < len(data):
            first, second = byte, data[i + 1]
            if first % 2:
                trail = second + 0x1F
                if trail >= 0x7F:
                    trail += 1
            else:
                trail = second + 0x7E
            lead = ((first + 1) >> 1) + (0x70 if first <= 0x5E else 0xB0)
            out += bytes([lead, trail])
            i += 2
        elif mode == "kana" and 0x21 <= byte <= 0x5F:
            out.append(byte | 0x80)
            i += 1
        else:
            out.append(byte)
            i += 1
    return out.decode("cp932")


def decode_bytes(data, charset):
    charset = (charset or "us-ascii").lower()
    if charset in ("iso-2022-jp", "iso2022jp"):
        return jis_to_text(data)
    return data.decode(charset)


def decode_header(value):
    if value is None:
        return ""
    text = []
    for piece, charset in email.header.decode_header(str(value)):
        text.append(decode_bytes(piece, charset) if isinstance(piece, bytes) else piece)
    return "".join(text)


def one_line(text):
    return text.replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def main():
    mail_file, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    with open(mail_file, "rb") as f:
        message = email.message_from_binary_file(f)
    lines = []

    def add(*fields):
        lines.append("\t".join(one_line(str(field)) for field in fields))

    add("subject", decode_header(message["Subject"]))
    for key in ("From", "To", "Cc", "Reply-To"):
        for value in message.get_all(key, []):
            for name, address in email.utils.getaddresses([decode_header(value)]):
                add(key.lower(), name, address)
    add("bcc-headers", len(message.get_all("Bcc", [])))
    for address in (message["X-RcptTo"] or "").split(","):
        if address.strip():
            add("rcpt", address.strip())
    for key in ("X-Priority", "In-Reply-To", "References"):
        if message[key] is not None:
            add(key.lower(), str(message[key]))
    add("content-type", message.get_content_type())

    body_found = False
    index = 0
    for part in message.walk():
        if part.is_multipart():
            continue
        filename = part.get_filename()
        if filename is None and not body_found and part.get_content_type() == "text/plain":
            body_found = True
            add("body-charset", (part.get_content_charset() or "").lower())
            add("body-encoding", (part["Content-Transfer-Encoding"] or "").lower())
            text = decode_bytes(part.get_payload(decode=True) or b"", part.get_content_charset())
            with open(os.path.join(out_dir, "body.txt"), "wb") as f:
                f.write(text.encode("utf-8"))
            continue
        data = part.get_payload(decode=True) or b""
        add("attachment", index, decode_header(filename or ""), len(data))
        with open(os.path.join(out_dir, "attachment-%d" % index), "wb") as f:
            f.write(data)
        index += 1

    with open(os.path.join(out_dir, "summary.txt"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Reads an HTML mail body (MIME header lines and body) with python's email package. Prints one
line each: "tree <part tree>", "ids <Content-IDs, comma-separated>", "defects <count>", and for
each leaf "part <type> <charset> <encoding>". Writes the decoded text and HTML parts as UTF-8 to
OUT_DIR/text.txt and OUT_DIR/html.htm, and the HTML part decoded by quopri to OUT_DIR/quopri.htm."""
import email
import email.policy
import os
import quopri
import sys


def tree(part):
    if part.is_multipart():
        return part.get_content_type() + "(" + ",".join(tree(p) for p in part.get_payload()) + ")"
    return part.get_content_type()


def main():
    mail, out_dir = sys.argv[1], sys.argv[2]
    message = email.message_from_bytes(open(mail, "rb").read(), policy=email.policy.compat32)
    ids, defects, lines = [], 0, []
    for part in message.walk():
        defects += len(part.defects)
        if part.is_multipart():
            continue
        if part["Content-ID"]:
            ids.append(part["Content-ID"].strip("<>"))
        charset = part.get_content_charset() or "us-ascii"
        lines.append("part %s %s %s" % (part.get_content_type(), charset, part["Content-Transfer-Encoding"]))
        if part.get_filename():
            continue
        payload = part.get_payload(decode=True)
        if part.get_content_type() == "text/plain":
            open(os.path.join(out_dir, "text.txt"), "w", encoding="utf-8", newline="").write(payload.decode(charset))
        elif part.get_content_type() == "text/html":
            open(os.path.join(out_dir, "html.htm"), "w", encoding="utf-8", newline="").write(payload.decode(charset))
            raw = quopri.decodestring(part.get_payload().encode("ascii"))
            open(os.path.join(out_dir, "quopri.htm"), "w", encoding="utf-8", newline="").write(raw.decode(charset))
    print("tree", tree(message))
    print("ids", ",".join(ids))
    print("defects", defects)
    print("\n".join(lines))


main()

#!/usr/bin/env python3
"""Writes the mails of the incoming-rules test into the folder given, one file each, made with the
email package the way ordinary senders make them (CR LF line ends, as a server keeps them)."""

import sys
from email import charset as charsets
from email.header import Header
from email.message import Message
from email.mime.text import MIMEText
from email.policy import compat32

# Encoded words keep the charset they were made in.
POLICY = compat32.clone(linesep="\r\n")
# Named "gb2312" in the mail, as Chinese senders write it (not the codec's own name).
charsets.add_charset("gb2312", charsets.BASE64, charsets.BASE64, "gb2312")
charsets.add_codec("gb2312", "gb2312")


def message(sender, subject, body=None, charset="utf-8"):
    msg = Message() if body is None else MIMEText(body, "plain", charset)
    msg["From"] = sender
    msg["To"] = "u1@example.jp"
    msg["Subject"] = subject if isinstance(subject, Header) or subject.isascii() else Header(subject, "utf-8")
    return msg


def main(folder):
    mails = {
        # Chinese advertising: GB2312 encoded words in the Subject.
        "gb2312": message("promo@shop.example", Header("特价促销", "gb2312"), "cheap watches\n"),
        # A French mail: ISO-8859-1 encoded words, no junk rule for them.
        "iso8859": message(Header("René", "iso-8859-1").encode() + " <rene@example.fr>",
                           Header("Réunion demain", "iso-8859-1"), "À demain.\n", "iso-8859-1"),
        # A registered junk sender.
        "sender": message("Spam <SPAM@bad.example>", "Hello friend", "hi\n"),
        # An order confirmation that a folder's condition takes.
        "order": message("shop@store.example", "ご注文の確認", "ありがとうございます。\n"),
        # The start keyword from the folder's forward address, without body text.
        "keyword": message("Boss <boss@example.com>", "START"),
        # The same keyword from a stranger: ordinary mail.
        "stranger": message("someone@else.example", "START"),
    }
    for name, msg in mails.items():
        with open(f"{folder}/{name}.eml", "wb") as out:
            out.write(msg.as_bytes(policy=POLICY))


if __name__ == "__main__":
    main(sys.argv[1])

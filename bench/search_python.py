#!/usr/bin/python3
"""The peer of the search benchmark: walks the mail folders of a data folder with python's email
package and finds a word in what the search compares (Subject, From, To, Cc and the decoded text
parts, or the HTML text when a mail has no text part), printing the files that hold it.

Usage: search_python.py DATA_DIR WORD
"""

import email
import email.policy
import os
import sys
from email.header import decode_header, make_header

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from mail_parts import text_parts  # noqa: E402


def header(msg, name):
    value = msg.get(name)
    if value is None:
        return ""
    try:
        return str(make_header(decode_header(str(value))))
    except Exception:
        return str(value)


def texts(msg):
    plain, html = text_parts(msg)
    return plain or html


def main(data, word):
    word = word.lower()
    root = os.path.join(data, "Mail", "Recv")
    found = 0
    for folder in sorted(os.listdir(root)):
        base = os.path.join(root, folder)
        for name in os.listdir(base):
            if not name.endswith(".eml"):
                continue
            with open(os.path.join(base, name), "rb") as f:
                msg = email.message_from_binary_file(f)
            fields = [header(msg, n) for n in ("Subject", "From", "To", "Cc")]
            hit = any(word in field.lower() for field in fields)
            if not hit:
                for text in texts(msg):
                    if any(word in line.lower() for line in text.splitlines()):
                        hit = True
                        break
            if hit:
                found += 1
                print(os.path.join(base, name))
    return found


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])

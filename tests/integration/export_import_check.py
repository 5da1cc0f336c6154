"""Checks mails written out by velm-tool export against their originals with Python's email.

Usage: export_import_check.py mails ORIGINALS_DIR EXPORTED_DIR
       export_import_check.py items ITEMS_JSON EXPORTED_DIR

mails: every exported file parses to the headers and body of one original, and every original is
exported once. items: each exported file carries the subject, recipient and body text of one item.
"""

import email
import email.policy
import json
import os
import sys


def parse(path):
    with open(path, "rb") as f:
        return email.message_from_bytes(f.read(), policy=email.policy.default)


def content(message):
    parts = []
    for part in message.walk():
        if not part.is_multipart():
            parts.append((part.get_content_type(), part.get_filename(), part.get_payload(decode=True)))
    return [(k, str(v)) for k, v in message.items()], parts


def files(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def check_mails(originals, exported):
    want = sorted(repr(content(parse(p))) for p in files(originals))
    got = sorted(repr(content(parse(p))) for p in files(exported))
    if want != got:
        print("exported %d, originals %d; %d differ" % (len(got), len(want), len(set(want) ^ set(got))))
        return 1
    return 0


def check_items(items_json, exported):
    with open(items_json, encoding="utf-8") as f:
        items = {item["subject"]: item for item in json.load(f)}
    seen = set()
    for path in files(exported):
        message = parse(path)
        item = items.get(str(message["Subject"]))
        if item is None:
            print("unexpected subject %r in %s" % (message["Subject"], path))
            return 1
        body = message.get_body(preferencelist=("plain",)).get_content()
        if message["To"].addresses[0].addr_spec != item["to"] or body.replace("\r\n", "\n").strip() != item[
                "body"].replace("\r\n", "\n").strip():
            print("%s: To %r body %r" % (path, str(message["To"]), body))
            return 1
        seen.add(item["subject"])
    if seen != set(items):
        print("missing items: %r" % (set(items) - seen))
        return 1
    return 0


if __name__ == "__main__":
    kind, first, second = sys.argv[1:4]
    sys.exit(check_mails(first, second) if kind == "mails" else check_items(first, second))

#!/usr/bin/env python3
"""Writes the justified-paragraph benchmark's text and its page description.

100 pages of about 400 words each, in four paragraphs a page, from a fixed word list with a
fixed seed, so that every run and every peer sets the same text. text.json holds the pages as
lists of paragraphs; flow.json is the page description for pagrino: one column a page, as
wide as the content box, justified, Helvetica 10.

Usage: bench/flow_text.py OUT_DIR [PAGES]
"""
import json
import random
import sys

WORDS = ("the of and to in is was for that with as on by at from this be are an or which it "
         "not have were has had but all their they been one more can also other its new when "
         "some these time would first two may into after only such most over health service "
         "patients trust hospital community care organisation record address council network "
         "primary clinical commissioning foundation integrated partnership mental children "
         "emergency ambulance surgery pharmacy practice region district general university "
         "national independent providers arrangements responsibilities accountability "
         "interdisciplinary characteristically").split()


def main():
    out = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rnd = random.Random(20261219)
    text = []
    for _ in range(pages):
        paras = []
        for _ in range(4):
            words = [rnd.choice(WORDS) for _ in range(100)]
            words[0] = words[0].capitalize()
            para = " ".join(words) + "."
            paras.append(para)
        text.append(paras)
    json.dump(text, open(f"{out}/text.json", "w"))
    doc = {
        "paper": "A4", "origin": "UpperLeft", "margin": {"width": 60},
        "fonts": {"body": {"name": "Helvetica", "size": 10}},
        "pages": {
            str(i + 1): {"content": {"text": [{
                "value": "\n".join(paras), "pos": [0, 330], "width": 475, "align": "j",
                "font": {"name": "$body"}}]}}
            for i, paras in enumerate(text)
        },
    }
    json.dump(doc, open(f"{out}/flow.json", "w"))


if __name__ == "__main__":
    main()

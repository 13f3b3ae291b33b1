#!/usr/bin/env python3
"""ReportLab's Paragraph flow of the benchmark's text: Helvetica 10 justified in a frame as
wide as the content box (A4, margin 60), one page per page of the text.

Usage: flow_reportlab.py TEXT_JSON OUT_PDF
"""
import json
import sys

from reportlab.lib.enums import TA_JUSTIFY
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.platypus import PageBreak, Paragraph, SimpleDocTemplate


def main():
    pages = json.load(open(sys.argv[1]))
    style = ParagraphStyle("body", fontName="Helvetica", fontSize=10, leading=11.56,
                           alignment=TA_JUSTIFY)
    story = []
    for i, paras in enumerate(pages):
        story.extend(Paragraph(p, style) for p in paras)
        if i + 1 < len(pages):
            story.append(PageBreak())
    doc = SimpleDocTemplate(sys.argv[2], pagesize=A4, leftMargin=60, rightMargin=60,
                            topMargin=60, bottomMargin=60)
    doc.build(story)


if __name__ == "__main__":
    main()

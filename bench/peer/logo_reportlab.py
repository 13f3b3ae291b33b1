#!/usr/bin/env python3
"""ReportLab's pages of the logo benchmark: on each A4 page the logo at the top left of the
content box (margin 40) at 200 x 60 points, a line of Helvetica 11 below it and the footer
"Page N of M" centred at the bottom, drawn with the canvas (which keeps one image object per
file).

Usage: logo_reportlab.py LOGO_PNG PAGES OUT_PDF
"""
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfgen.canvas import Canvas


def main():
    logo, pages, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    width, height = A4
    c = Canvas(out, pagesize=A4)
    for n in range(1, pages + 1):
        c.drawImage(logo, 40, height - 40 - 60, width=200, height=60, mask="auto")
        c.setFont("Helvetica", 11)
        c.drawString(40, height - 40 - 60 - 30, f"Statement {n}: the balance is carried forward.")
        c.setFont("Helvetica", 9)
        c.drawCentredString(width / 2, 12, f"Page {n} of {pages}")
        c.showPage()
    c.save()


if __name__ == "__main__":
    main()

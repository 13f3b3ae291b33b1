"""A table of N body rows with a repeated header, by ReportLab's Table in a SimpleDocTemplate.
Usage: reportlab_table.py N OUT.pdf"""
import os
import sys

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rows  # noqa: E402

n, out = int(sys.argv[1]), sys.argv[2]
m = rows.PAGE_MARGIN
doc = SimpleDocTemplate(out, pagesize=A4, leftMargin=m, rightMargin=m, topMargin=m,
                        bottomMargin=m)
width = A4[0] - 2 * m
col_widths = [width * w / sum(rows.WEIGHTS) for w in rows.WEIGHTS]
data = [rows.HEADER] + [rows.row(i) for i in range(n)]
table = Table(data, colWidths=col_widths, repeatRows=1)
table.setStyle(TableStyle([
    ("FONT", (0, 0), (-1, -1), "Helvetica", rows.FONT_SIZE),
    ("ALIGN", (3, 0), (3, -1), "RIGHT"),
    ("GRID", (0, 0), (-1, -1), rows.LINE, colors.black),
    ("LEFTPADDING", (0, 0), (-1, -1), rows.PAD_X),
    ("RIGHTPADDING", (0, 0), (-1, -1), rows.PAD_X),
    ("TOPPADDING", (0, 0), (-1, -1), rows.PAD_Y),
    ("BOTTOMPADDING", (0, 0), (-1, -1), rows.PAD_Y),
    ("BACKGROUND", (0, 0), (-1, 0), colors.lightgrey),
]))
doc.build([table])

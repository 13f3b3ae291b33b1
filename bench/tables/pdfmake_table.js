// A table of N body rows with a repeated header, by pdfmake's table with headerRows: 1.
// Usage: node pdfmake_table.js N OUT.pdf   (pdfmake 0.2 on NODE_PATH, as setup.sh installs it)
//        node pdfmake_table.js N --rows | --figures  (prints the rows or the layout figures)
'use strict';

// The layout figures of bench/tables/rows.py, and its rows made here as it makes them.
const shared = { header: ['No.', 'Name', 'Date', 'Amount'], weights: [1, 3, 2, 2], margin: 40,
  size: 10, padX: 4, padY: 2, line: 0.5 };
const FIRST = ['Amelia', 'Oliver', 'Isla', 'George', 'Ava', 'Noah', 'Mia', 'Arthur', 'Ivy', 'Leo'];
const LAST = ['Smith', 'Jones', 'Taylor', 'Brown', 'Williams', 'Wilson', 'Evans', 'Thomas',
  'Roberts'];
function row(i) {
  const day = new Date(Date.UTC(2026, 0, 1) + (i % 3650) * 86400000).toISOString().slice(0, 10);
  const cents = (i * 7919) % 1000000;
  const whole = String(Math.floor(cents / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  return [String(i + 1), `${FIRST[i % FIRST.length]} ${LAST[Math.floor(i / FIRST.length) % LAST.length]}`,
    day, `${whole}.${String(cents % 100).padStart(2, '0')}`];
}

// Exits by returning: process.exit would cut a piped output short.
function main([n, out]) {
  if (out === '--figures') {
    process.stdout.write(JSON.stringify(shared) + '\n');
    return;
  }
  if (out === '--rows') {
    // For run.sh: the rows as JSON lines, to compare with rows.py's.
    const lines = [];
    for (let i = 0; i < n; i++) lines.push(JSON.stringify(row(i)));
    process.stdout.write(lines.join('\n') + '\n');
    return;
  }
  draw(n, out);
}

function draw(n, out) {
  const fs = require('fs');
  const PdfPrinter = require('pdfmake');
  const printer = new PdfPrinter({ Helvetica: { normal: 'Helvetica', bold: 'Helvetica-Bold',
    italics: 'Helvetica-Oblique', bolditalics: 'Helvetica-BoldOblique' } });

  const a4Width = 595.28;
  const width = a4Width - 2 * shared.margin;
  const total = shared.weights.reduce((a, b) => a + b, 0);
  // pdfmake adds the cell padding to a fixed width.
  const widths = shared.weights.map((w) => width * w / total - 2 * shared.padX);
  const cell = (text, i) => (i === 3 ? { text, alignment: 'right' } : text);
  const body = [shared.header.map((t, i) => ({ text: t, fillColor: '#d3d3d3',
    alignment: i === 3 ? 'right' : 'left' }))];
  for (let i = 0; i < n; i++) {
    body.push(row(i).map(cell));
  }
  const doc = {
    pageSize: 'A4',
    pageMargins: shared.margin,
    defaultStyle: { font: 'Helvetica', fontSize: shared.size },
    content: [{
      table: { headerRows: 1, widths, body },
      layout: {
        hLineWidth: () => shared.line, vLineWidth: () => shared.line,
        paddingLeft: () => shared.padX, paddingRight: () => shared.padX,
        paddingTop: () => shared.padY, paddingBottom: () => shared.padY,
      },
    }],
  };
  const pdf = printer.createPdfKitDocument(doc);
  pdf.pipe(fs.createWriteStream(out));
  pdf.end();
}

main([Number(process.argv[2]), process.argv[3]]);

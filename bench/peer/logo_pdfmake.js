// pdfmake's pages of the logo benchmark: on each A4 page the logo (one entry of the document's
// images) at 200 x 60 points, a line of Helvetica 11 below it, and the footer "Page N of M".
// Usage: node logo_pdfmake.js LOGO_PNG PAGES OUT_PDF (pdfmake on NODE_PATH).
const fs = require("fs");
const PdfPrinter = require("pdfmake");

const [logo, pages, out] = [process.argv[2], Number(process.argv[3]), process.argv[4]];
const printer = new PdfPrinter({
  Helvetica: {normal: "Helvetica", bold: "Helvetica-Bold", italics: "Helvetica-Oblique",
              bolditalics: "Helvetica-BoldOblique"},
});
const content = [];
for (let n = 1; n <= pages; n++) {
  content.push({image: "logo", width: 200, height: 60});
  content.push({text: `Statement ${n}: the balance is carried forward.`, fontSize: 11,
                margin: [0, 10, 0, 0], pageBreak: n < pages ? "after" : undefined});
}
const doc = printer.createPdfKitDocument({
  pageSize: "A4",
  pageMargins: [40, 40, 40, 40],
  defaultStyle: {font: "Helvetica"},
  images: {logo},
  footer: (page, count) => ({text: `Page ${page} of ${count}`, alignment: "center", fontSize: 9}),
  content,
});
doc.pipe(fs.createWriteStream(out));
doc.end();

// pdfmake's flow of the benchmark's text: Helvetica 10 justified, A4 with margin 60, one page
// per page of the text. Usage: node flow_pdfmake.js TEXT_JSON OUT_PDF (pdfmake on NODE_PATH).
const fs = require("fs");
const PdfPrinter = require("pdfmake");

const pages = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const printer = new PdfPrinter({
  Helvetica: {normal: "Helvetica", bold: "Helvetica-Bold", italics: "Helvetica-Oblique",
              bolditalics: "Helvetica-BoldOblique"},
});
const content = [];
pages.forEach((paras, i) => {
  paras.forEach((p, k) => {
    const last = k === paras.length - 1 && i < pages.length - 1;
    content.push(last ? {text: p, pageBreak: "after"} : {text: p});
  });
});
const doc = printer.createPdfKitDocument({
  pageSize: "A4",
  pageMargins: [60, 60, 60, 60],
  defaultStyle: {font: "Helvetica", fontSize: 10, alignment: "justify", lineHeight: 1.0},
  content,
});
doc.pipe(fs.createWriteStream(process.argv[3]));
doc.end();

/* Benchmark peer: N pages, one four-line text block each, written with libharu. */
#include <hpdf.h>
#include <stdio.h>
#include <stdlib.h>

/* Takes an optional page count and output path, builds the whole document in memory and saves it
   once at the end, exiting with 0 only if that save succeeds. */
int main(int argc, char **argv) {
  int pages = argc > 1 ? atoi(argv[1]) : 10000;
  const char *out = argc > 2 ? argv[2] : "haru_pages.pdf";
  HPDF_Doc pdf = HPDF_New(NULL, NULL);
  if (!pdf) return 1;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  char line[64];
  for (int p = 1; p <= pages; ++p) {
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 14);
    /* Restarts on each page, so the baselines fall at about 641, 624.8, 608.6 and 592.4. */
    float y = 641;
    for (int i = 0; i < 4; ++i) {
      snprintf(line, sizeof line, "Page %d line %d", p, i + 1);
      HPDF_Page_TextOut(page, 70, y, line);
      y -= 16.184f;
    }
    HPDF_Page_EndText(page);
  }
  /* Must come before HPDF_Free, which releases the document and its pages. */
  HPDF_STATUS rc = HPDF_SaveToFile(pdf, out);
  HPDF_Free(pdf);
  return rc == HPDF_OK ? 0 : 1;
}

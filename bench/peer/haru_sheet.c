/* Benchmark peer: the same cover sheet (A4, Helvetica 14, a four-line address block on the
 * left, 200 points above the centre) written with libharu. Not part of the product. */
#include <hpdf.h>
#include <stdio.h>

static void on_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data) {
  (void)user_data;
  fprintf(stderr, "libharu error %04X/%u\n", (unsigned)error_no, (unsigned)detail_no);
}

int main(int argc, char **argv) {
  const char *lines[] = {"Name ", "Line 1 ", "Town ", "AB1 2CD"};
  const char *out = argc > 1 ? argv[1] : "haru.pdf";
  HPDF_Doc pdf = HPDF_New(on_error, NULL);
  if (!pdf) return 1;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
  HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, font, 14);
  float y = 641;
  for (int i = 0; i < 4; ++i) {
    HPDF_Page_TextOut(page, 70, y, lines[i]);
    y -= 16.184f;
  }
  HPDF_Page_EndText(page);
  HPDF_STATUS rc = HPDF_SaveToFile(pdf, out);
  HPDF_Free(pdf);
  return rc == HPDF_OK ? 0 : 1;
}

/* Benchmark baseline: the least a program can do to write a 1.5 KB file. */
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
  char buf[1536];
  memset(buf, 'x', sizeof buf);
  FILE *f = fopen(argc > 1 ? argv[1] : "trivial.out", "wb");
  if (!f) return 1;
  fwrite(buf, 1, sizeof buf, f);
  return fclose(f) == 0 ? 0 : 1;
}

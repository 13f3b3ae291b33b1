#!/usr/bin/env bash
# Pictures and the header and footer bands through `pagrino create`, as users run it: each PNG
# colour type and the fixtures' JPEGs become the image objects pdfimages lists, one object per
# file however often it is shown, bad files fail with their message and leave no output, and
# the footers number the pages.
set -uo pipefail
pagrino=$(realpath "$1")
jpegs=$(realpath "$2") # tests/fixtures/images
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
/usr/bin/python3 "$here/make_pngs.py" "$work" || exit 1
cp "$jpegs"/*.jpg "$work/"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1

# The description lies in $work, the run in another folder: relative sources are found from
# the description's folder.
compose() { # file of the picture; sets rc and err
  printf '{"pages": {"1": {"content": {"image": [{"src": "%s"}]}}}}' "$1" >"$work/d.json"
  rm -f out.pdf
  timeout 30 "$pagrino" create "$work/d.json" out.pdf 2>"$work/err" >/dev/null
  rc=$?
  err=$(cat "$work/err")
}
# name | pdfimages' rows (type width height colour components bits encoding)
while IFS='|' read -r file want; do
  compose "$file"
  got=$(pdfimages -list out.pdf 2>/dev/null | tail -n +3 | awk '{print $3, $4, $5, $6, $7, $8, $9}' |
        paste -sd ';')
  check "$file: $want" test "$rc:$err:$got" = "0::$want"
done <<'TABLE'
grey8.png|image 7 5 gray 1 8 image
rgb8.png|image 7 5 rgb 3 8 image
rgba8.png|image 7 5 rgb 3 8 image;smask 7 5 gray 1 8 image
greyalpha8.png|image 7 5 gray 1 8 image;smask 7 5 gray 1 8 image
palette.png|image 7 5 index 1 8 image
palette-trns.png|image 7 5 index 1 8 image;smask 7 5 gray 1 8 image
rgb16.png|image 7 5 rgb 3 16 image
grey1-interlaced.png|image 7 5 gray 1 1 image
grey.jpg|image 16 16 gray 1 8 jpeg
rgb.jpg|image 16 16 rgb 3 8 jpeg
rgb-progressive.jpg|image 16 16 rgb 3 8 jpeg
cmyk-adobe.jpg|image 16 16 cmyk 4 8 jpeg
TABLE

# Bad files: status 1, the message naming the file, and no output file.
while IFS='|' read -r file want; do
  compose "$file"
  check "$file fails: $want" test "$rc:$err:$(test -e out.pdf && echo made)" = "1:$want:"
done <<TABLE
missing.png|pagrino: image $work/missing.png: open $work/missing.png: No such file or directory
notimage.png|pagrino: image $work/notimage.png: not a PNG or JPEG file
truncated.png|pagrino: image $work/truncated.png: PNG file ends early
huge.png|pagrino: image $work/huge.png: 100000 x 100000 pixels, more than the 50000000 an image may have
TABLE

# A logo on every page, shown twice on each, under two names of one file: one image object.
cat >"$work/many.json" <<'JSON'
{"images": {"logo": {"src": "rgba8.png", "width": 70}},
 "fonts": {"f": {"name": "Helvetica", "size": 9}},
 "footer": {"value": "Page %p of %P", "font": {"name": "$f"}, "align": "c", "height": 20},
 "header": {"value": "Report", "font": {"name": "$f"}, "align": "l", "height": 20},
 "pages": {"1": {"content": {"image": [{"name": "$logo", "anchor": "tl"}, {"src": "./rgba8.png", "anchor": "br"}]}},
           "2": {"content": {"image": [{"name": "$logo", "anchor": "c"}]}},
           "3": {"content": {"image": [{"name": "$logo", "anchor": "bl"}]}}}}
JSON
rm -f out.pdf
"$pagrino" create "$work/many.json" out.pdf >/dev/null 2>&1
check "one image object for one file shown on every page" \
  test "$(pdfimages -list out.pdf | tail -n +3 | awk '{print $11}' | sort -u | paste -sd ' ')" = "4"
check "footers number the pages" \
  test "$(sheet_text out.pdf | grep -c '^Page [1-3] of 3$')" = "3"
for p in 1 2 3; do
  check "page $p: header and footer" \
    test "$(pdftotext -f $p -l $p out.pdf - | sed '/^[[:space:]]*$/d' | paste -sd '|')" = "Report|Page $p of 3"
done

# Named files and folders: found from the description's folder, as a source written out is.
mkdir -p "$work/assets"
cp "$work/rgb8.png" "$work/assets/"
cat >"$work/named.json" <<'JSON'
{"files": {"Logo": "rgba8.png"}, "dirs": {"img": "assets"},
 "pages": {"1": {"content": {"image": [{"src": "$logo"}, {"src": "$IMG/rgb8.png", "anchor": "c"}]}}}}
JSON
rm -f out.pdf
"$pagrino" create "$work/named.json" out.pdf >/dev/null 2>&1
check "named files and folders of image sources" \
  test "$(pdfimages -list out.pdf 2>/dev/null | tail -n +3 | awk '{print $3, $6}' | paste -sd ';')" = \
  "image rgb;smask gray;image rgb"

# Bands that fail: an unknown document font, a text too high for its band.
band_fails() { # band record, message
  # The page's font "p" is no font of the bands: they look in the document's alone.
  printf '{"fonts": {"f": {"name": "Helvetica", "size": 9}}, "footer": %s, "pages": {"1": {"fonts": {"p": {"name": "Helvetica", "size": 9}}, "content": {}}}}' \
    "$1" >"$work/band.json"
  rm -f out.pdf
  timeout 30 "$pagrino" create "$work/band.json" out.pdf 2>"$work/err" >/dev/null
  rc=$?
  check "footer $1 fails" test "$rc:$(cat "$work/err"):$(test -e out.pdf && echo made)" = "1:$2:"
}
band_fails '{"value": "x", "font": {"name": "$g"}, "height": 20}' "pagrino: unknown font g"
band_fails '{"value": "x", "font": {"name": "$p"}, "height": 20}' "pagrino: unknown font p"
band_fails '{"value": "x", "height": 20}' "pagrino: footer missing font definition"
band_fails '{"value": "x", "font": {"name": "$f"}, "height": 500, "dy": 400}' \
  "pagrino: page 1: header and footer leave no room for the content"
band_fails '{"value": "x", "font": {"name": "$f", "size": 30}, "height": 20}' \
  "pagrino: page 1: the footer text (15.00 x 34.68 points) does not fit its band of 595.00 x 20.00 points"
finish

/*
 * Turns the entries, indexed by object number, into either form of the cross-reference section:
 * binary records with their Index array, or the text table. Both forms skip unlisted numbers and
 * go through the entries in ascending order, so the records line up with the Index pairs.
 * FieldWidth picks the byte width that the caller must pass to XRefStreamRecords and also state in
 * W.
 */
#include "pdf/xref.h"

#include "pdf/serialize.h"

namespace pagrino::pdf {
namespace {

bool listed(const XRefEntry& e) { return e.kind != XRefEntry::Kind::Unlisted; }

// Highest byte first: 70000 in width 3 gives 01 11 70 in hexadecimal. Bytes above the width are
// dropped, so the caller picks a width that fits.
void appendBigEndian(std::string& out, uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xff);
  }
}

// Fills from the right with leading zeros, so 1234 in width 10 becomes 0000001234. value must not
// be negative and width may not exceed the 20 bytes of buf.
void appendDigits(std::string& out, int64_t value, int width) {
  char buf[20];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(width));
}

// Calls f(first, count) for each run of consecutive listed numbers.
template <class F> void forEachRun(const std::vector<XRefEntry>& entries, F f) {
  // With 0, 1, 2 and 5 listed, f gets (0, 3) and then (5, 1), which XRefIndex turns into [0 3 5
  // 1].
  size_t i = 0;
  while (i < entries.size()) {
    if (!listed(entries[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < entries.size() && listed(entries[j])) {
      ++j;
    }
    f(i, j - i);
    i = j;
  }
}

} // namespace

int FieldWidth(int64_t value) {
  int n = 1;
  // Zero still takes one byte; 255 gives 1 and 256 gives 2. Stopping at 8 also avoids a shift by
  // 64 bits, which is undefined.
  while (n < 8 && (static_cast<uint64_t>(value) >> (8 * n)) != 0) {
    ++n;
  }
  return n;
}

Array XRefIndex(const std::vector<XRefEntry>& entries) {
  Array index;
  forEachRun(entries, [&](size_t first, size_t count) {
    index.emplace_back(static_cast<int64_t>(first));
    index.emplace_back(static_cast<int64_t>(count));
  });
  return index;
}

std::string XRefStreamRecords(const std::vector<XRefEntry>& entries, int width2) {
  std::string out;
  // One byte of type, width2 bytes and two bytes: the same layout as W in the stream dictionary.
  out.reserve(entries.size() * static_cast<size_t>(3 + width2));
  for (const XRefEntry& e : entries) {
    if (!listed(e)) {
      continue;
    }
    int type = 0;
    switch (e.kind) {
    case XRefEntry::Kind::Free:
      type = 0;
      break;
    case XRefEntry::Kind::TopLevel:
      type = 1;
      break;
    default:
      type = 2;
      break;
    }
    out += static_cast<char>(type);
    appendBigEndian(out, static_cast<uint64_t>(e.field2), width2);
    appendBigEndian(out, static_cast<uint64_t>(e.field3), 2);
  }
  return out;
}

void AppendXRefTable(std::string& out, const std::vector<XRefEntry>& entries, std::string_view eol,
                     std::string_view entryEnd) {
  out += "xref";
  out += eol;
  forEachRun(entries, [&](size_t first, size_t count) {
    AppendInteger(out, static_cast<int64_t>(first));
    out += ' ';
    AppendInteger(out, static_cast<int64_t>(count));
    out += eol;
    for (size_t i = first; i < first + count; ++i) {
      const XRefEntry& e = entries[i];
      appendDigits(out, e.field2, 10);
      out += ' ';
      appendDigits(out, e.field3, 5);
      out += e.kind == XRefEntry::Kind::Free ? " f" : " n";
      out += entryEnd;
    }
  });
}

} // namespace pagrino::pdf

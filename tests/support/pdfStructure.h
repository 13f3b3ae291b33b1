/*
 * Compares two views of the same PDF bytes: the objects that ParseBody meets while walking the
 * body, and the entries that the cross-reference section claims. CheckStructure reads either form
 * of that section, table or stream, into one map of Entry values, so the closing loops need not
 * know which form the file had. Those loops then compare both ways, from entry to object and from
 * object to entry. The first fault found ends the check and its text is returned.
 */
#pragma once

#include "pdf/flate.h"
#include "support/pdfParse.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A structural check of a written file, for the composition fuzzer and the tests: the header,
// every top-level object framed, the cross-reference section (table or stream) with every entry
// in use pointing at its object's "N 0 obj" line or into an object stream, its /Root and /Size,
// and the closing startxref pointing at the section. Returns what is wrong, or nothing.
namespace pagrino::pdf::testing {

namespace structure {

// The integers of "/Key[a b c]" in a dictionary text; empty when the key is not there.
inline std::vector<long long> IntsAfter(std::string_view text, std::string_view key) {
  // The key has to include the opening bracket, since the list is read from right behind it: "/W["
  // on "/W[1 2 1]" gives 1, 2, 1.
  std::vector<long long> out;
  const size_t at = text.find(key);
  if (at == std::string_view::npos) {
    return out;
  }
  const size_t end = text.find(']', at);
  if (end == std::string_view::npos) {
    return out;
  }
  const std::string list(text.substr(at + key.size(), end - at - key.size()));
  const char* p = list.c_str();
  for (;;) {
    char* next = nullptr;
    // strtoll leaves next at p when no number is left, which is what ends the loop.
    const long long v = std::strtoll(p, &next, 10);
    if (next == p) {
      return out;
    }
    out.push_back(v);
    p = next;
  }
}

// For type 1, f2 is the byte offset of the object and f3 its generation; for type 2, f2 is the
// number of the object stream and f3 the index inside it.
struct Entry {
  int type = 0; // 0 free, 1 at the top level, 2 in an object stream
  long long f2 = 0;
  long long f3 = 0;
};

} // namespace structure

// eol must be the very line end the file was written with: the header, the object framing, the
// table and the closing lines are all compared against it.
inline std::string CheckStructure(const std::string& f, const std::string& eol) {
  using structure::Entry;
  const std::string header = "%PDF-1.7" + eol + "%\xE2\xE3\xCF\xD3" + eol;
  if (f.compare(0, header.size(), header) != 0) {
    return "no header";
  }
  const ParsedFile body = ParseBody(f, header.size(), eol);
  if (!body.error.empty()) {
    return body.error;
  }
  if (body.objects.empty()) {
    return "no objects";
  }
  // The pointers lead into body.objects, which stays unchanged until the function returns.
  std::map<int, const TopLevel*> top;
  for (const TopLevel& o : body.objects) {
    if (!top.emplace(o.number, &o).second) {
      return "object " + std::to_string(o.number) + " twice at the top level";
    }
  }

  // The closing lines: startxref, the section's offset, %%EOF.
  const std::string startxref = "startxref" + eol;
  // Searched from the end, because the same word may also occur inside stream data.
  const size_t closing = f.rfind(startxref);
  if (closing == std::string::npos) {
    return "no startxref";
  }
  char* numberEnd = nullptr;
  const long long xrefAt = std::strtoll(f.c_str() + closing + startxref.size(), &numberEnd, 10);
  const size_t afterNumber = static_cast<size_t>(numberEnd - f.c_str());
  // Comparing up to npos takes in the whole rest of the file, so even one byte after the %%EOF
  // line fails.
  if (f.compare(afterNumber, std::string::npos, eol + "%%EOF" + eol) != 0) {
    return "no %%EOF line at the end";
  }

  std::map<long long, Entry> entries;
  std::string trailer;
  if (f.compare(body.end, 4, "xref") == 0) {
    if (xrefAt != static_cast<long long>(body.end)) {
      return "startxref does not point at the table";
    }
    // A table entry is 20 bytes whatever the line end: a one-byte eol gets a space before it, CR
    // LF does not.
    const std::string entryEnd = eol == "\r\n" ? "\r\n" : " " + eol;
    size_t p = body.end + 4 + eol.size();
    // Each round reads one subsection: a line with the first number and the count, then that many
    // entries. "0 6" covers objects 0 to 5 and moves p on by 120 bytes.
    while (f.compare(p, 7, "trailer") != 0) {
      char* end = nullptr;
      const long long first = std::strtoll(f.c_str() + p, &end, 10);
      const long long count = std::strtoll(end, &end, 10);
      p = static_cast<size_t>(end - f.c_str());
      if (f.compare(p, eol.size(), eol) != 0 || count <= 0) {
        return "bad subsection line at " + std::to_string(p);
      }
      p += eol.size();
      for (long long n = first; n < first + count; ++n, p += 20) {
        if (p + 20 > f.size() || f.compare(p + 18, 2, entryEnd) != 0 ||
            (f[p + 17] != 'n' && f[p + 17] != 'f')) {
          return "bad table entry for object " + std::to_string(n);
        }
        // Ten digits of offset, a space, five digits of generation, a space, then the letter at
        // position 17.
        entries[n] = {f[p + 17] == 'n' ? 1 : 0, std::atoll(f.substr(p, 10).c_str()),
                      std::atoll(f.substr(p + 11, 5).c_str())};
      }
    }
    trailer = f.substr(p, closing - p);
  } else {
    // ParseBody has already walked the cross-reference stream as an ordinary object, so the body
    // must end exactly at the last startxref.
    if (closing != body.end) {
      return "something between the objects and startxref";
    }
    auto xs = std::find_if(top.begin(), top.end(), [&](const auto& o) {
      return static_cast<long long>(o.second->offset) == xrefAt;
    });
    if (xs == top.end() || xs->second->text.find("/Type/XRef") == std::string::npos) {
      return "startxref does not point at a cross-reference stream";
    }
    trailer = xs->second->text;
    const std::vector<long long> w = structure::IntsAfter(trailer, "/W[");
    const auto size = IntAfter(trailer, "/Size ");
    std::vector<long long> index = structure::IntsAfter(trailer, "/Index[");
    if (w.size() != 3 || !size) {
      return "cross-reference stream without /W or /Size";
    }
    // Without /Index the section covers every number from 0 up to /Size.
    if (index.empty()) {
      index = {0, *size};
    }
    Result<std::string> raw = Inflate(xs->second->data);
    if (!raw.ok()) {
      return "cross-reference stream does not inflate";
    }
    // With /W[1 2 1] an entry takes 4 bytes, and 01 01 2C 00 reads as type 1, offset 300,
    // generation 0.
    const size_t width = static_cast<size_t>(w[0] + w[1] + w[2]);
    size_t at = 0;
    // Reads n bytes from k, high byte first; a width of 0 gives 0. The cast keeps bytes above 127
    // from counting as negative.
    auto field = [&](size_t k, long long n) {
      long long v = 0;
      for (long long i = 0; i < n; ++i) {
        v = v * 256 + static_cast<unsigned char>((*raw)[k + static_cast<size_t>(i)]);
      }
      return v;
    };
    // /Index holds pairs of first number and count, while the entries lie back to back across
    // pairs: [0 1 4 2] covers objects 0, 4 and 5.
    for (size_t i = 0; i + 1 < index.size(); i += 2) {
      for (long long n = index[i]; n < index[i] + index[i + 1]; ++n, at += width) {
        if (at + width > raw->size()) {
          return "cross-reference stream shorter than its /Index";
        }
        entries[n] = {static_cast<int>(field(at, w[0])),
                      field(at + static_cast<size_t>(w[0]), w[1]),
                      field(at + static_cast<size_t>(w[0] + w[1]), w[2])};
      }
    }
    if (at != raw->size()) {
      return "cross-reference stream longer than its /Index";
    }
  }

  if (trailer.find("/Root ") == std::string::npos) {
    return "no /Root";
  }
  // The map is ordered, so its last key is the highest number listed; with 7 as the highest, /Size
  // must be 8.
  const auto size = IntAfter(trailer, "/Size ");
  if (!size || entries.empty() || *size != entries.rbegin()->first + 1) {
    return "/Size does not match the cross-reference section";
  }
  for (const auto& [n, e] : entries) {
    const std::string what = "object " + std::to_string(n);
    if (e.type == 1) {
      auto o = top.find(static_cast<int>(n));
      if (o == top.end() || static_cast<long long>(o->second->offset) != e.f2) {
        return what + ": its offset " + std::to_string(e.f2) + " is not its obj line";
      }
    } else if (e.type == 2) {
      // The containing stream must itself be a top-level object. Indexes count from 0, so /N 3
      // allows 0 to 2.
      auto stm = top.find(static_cast<int>(e.f2));
      if (stm == top.end() || stm->second->text.find("/Type/ObjStm") == std::string::npos) {
        return what + ": in object " + std::to_string(e.f2) + ", which is no object stream";
      }
      const auto count = IntAfter(stm->second->text, "/N ");
      if (!count || e.f3 >= *count) {
        return what + ": beyond the end of its object stream";
      }
    } else if (e.type != 0) {
      return what + ": entry of type " + std::to_string(e.type);
    }
  }
  // The other direction catches an object that was written but left out or listed as free. A
  // cross-reference stream is in top as well, so it has to list itself.
  for (const auto& [n, o] : top) {
    auto e = entries.find(n);
    if (e == entries.end() || e->second.type != 1) {
      return "object " + std::to_string(n) + " is not listed at the top level";
    }
  }
  return {};
}

} // namespace pagrino::pdf::testing

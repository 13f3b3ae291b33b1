#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of the file's body for tests: walks the top-level objects one after the
// other, so that any framing fault (a wrong Length, a missing line end) stops it.
namespace pagrino::pdf::testing {

struct TopLevel {
  int number = 0;
  size_t offset = 0;
  std::string text; // written form (the dictionary for a stream)
  bool isStream = false;
  std::string data; // a stream's encoded bytes
};

struct ParsedFile {
  std::vector<TopLevel> objects;
  size_t end = 0; // where the body ends (the "xref" line or "startxref")
  std::string error;
};

inline std::optional<long long> IntAfter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  return std::strtoll(std::string(text.substr(at + key.size(), 24)).c_str(), nullptr, 10);
}

inline ParsedFile ParseBody(const std::string& f, size_t start, const std::string& eol) {
  ParsedFile r;
  size_t p = start;
  while (p < f.size() && f.compare(p, 4, "xref") != 0 && f.compare(p, 9, "startxref") != 0) {
    TopLevel o;
    o.offset = p;
    char* endNum = nullptr;
    o.number = static_cast<int>(std::strtol(f.c_str() + p, &endNum, 10));
    const std::string objLine = std::to_string(o.number) + " 0 obj" + eol;
    if (f.compare(p, objLine.size(), objLine) != 0) {
      r.error = "no obj line at " + std::to_string(p);
      return r;
    }
    p += objLine.size();
    const size_t lineEnd = f.find(eol, p);
    if (lineEnd == std::string::npos) {
      r.error = "unterminated object " + std::to_string(o.number);
      return r;
    }
    o.text = f.substr(p, lineEnd - p);
    p = lineEnd + eol.size();
    // After "stream" a lone CR is not a line end; CR line ends write CR LF there.
    const std::string streamLine = "stream" + (eol == "\r" ? std::string("\r\n") : eol);
    if (f.compare(p, streamLine.size(), streamLine) == 0) {
      o.isStream = true;
      p += streamLine.size();
      const auto len = IntAfter(o.text, "/Length ");
      if (!len || p + static_cast<size_t>(*len) > f.size()) {
        r.error = "bad Length in object " + std::to_string(o.number);
        return r;
      }
      o.data = f.substr(p, static_cast<size_t>(*len));
      p += static_cast<size_t>(*len);
      const std::string tail = eol + "endstream" + eol + "endobj" + eol;
      if (f.compare(p, tail.size(), tail) != 0) {
        r.error = "no endstream after object " + std::to_string(o.number);
        return r;
      }
      p += tail.size();
    } else {
      const std::string tail = "endobj" + eol;
      if (f.compare(p, tail.size(), tail) != 0) {
        r.error = "no endobj after object " + std::to_string(o.number);
        return r;
      }
      p += tail.size();
    }
    r.objects.push_back(std::move(o));
  }
  r.end = p;
  return r;
}

inline std::vector<int> Numbers(const ParsedFile& f) {
  std::vector<int> n;
  for (const auto& o : f.objects) {
    n.push_back(o.number);
  }
  return n;
}

inline const TopLevel* Find(const ParsedFile& f, int number) {
  for (const auto& o : f.objects) {
    if (o.number == number) {
      return &o;
    }
  }
  return nullptr;
}

} // namespace pagrino::pdf::testing

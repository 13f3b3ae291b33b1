/*
 * Fills the information dictionary and derives the file identifier, both from one moment of
 * writing. SetInfo puts the producer and the dates into the existing dictionary or a new one.
 * FileIdDigest hashes that moment together with the dictionary's written values, and SetFileId
 * stores the result in the document. SetInfo has to run before SetFileId, otherwise the digest is
 * taken over the old values.
 */
#include "pdf/info.h"

#include "base/version.h"
#include "pdf/serialize.h"

#include "base/md5.h"

#include <charconv>
#include <cstdlib>
#include <memory>

namespace pagrino::pdf {
namespace {

// The sign goes out before the zeros and does not count towards width, so -5 with width 4 becomes
// -0005. A value longer than width is written whole.
void appendPadded(std::string& out, int64_t value, int width) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
  if (value < 0) {
    out += '-';
  }
  for (auto n = res.ptr - buf; n < width; ++n) {
    out += '0';
  }
  out.append(buf, static_cast<size_t>(res.ptr - buf));
}

// The moment as the identifier's digest takes it: to the nanosecond, with the zone.
std::string digestTime(const platform::LocalTime& t) {
  std::string s;
  appendPadded(s, t.year, 4);
  s += '-';
  appendPadded(s, t.month, 2);
  s += '-';
  appendPadded(s, t.day, 2);
  s += 'T';
  appendPadded(s, t.hour, 2);
  s += ':';
  appendPadded(s, t.minute, 2);
  s += ':';
  appendPadded(s, t.second, 2);
  s += '.';
  appendPadded(s, t.nanosecond, 9);
  s += t.utcOffsetSeconds < 0 ? '-' : '+';
  const int off = std::abs(t.utcOffsetSeconds);
  appendPadded(s, off / 3600, 2);
  s += ':';
  appendPadded(s, off / 60 % 60, 2);
  return s;
}

} // namespace

std::string PdfDate(const platform::LocalTime& t) {
  std::string s = "D:";
  appendPadded(s, t.year, 4);
  appendPadded(s, t.month, 2);
  appendPadded(s, t.day, 2);
  appendPadded(s, t.hour, 2);
  appendPadded(s, t.minute, 2);
  appendPadded(s, t.second, 2);
  s += t.utcOffsetSeconds < 0 ? '-' : '+';
  // The sign is already written, so hours and minutes come from the absolute offset: -12600
  // seconds gives 12600 / 3600 = 3 and 210 % 60 = 30, written as -03'30'.
  const int off = std::abs(t.utcOffsetSeconds);
  appendPadded(s, off / 3600, 2);
  s += '\'';
  appendPadded(s, off / 60 % 60, 2);
  s += '\'';
  return s;
}

Error SetInfo(Document& doc, const platform::LocalTime& now) {
  const std::string date = PdfDate(now);
  auto fill = [&](Dict& info) {
    info.set("Producer", LiteralString{std::string("pagrino ") + kVersionLabel});
    info.set("CreationDate", LiteralString{date});
    info.set("ModDate", LiteralString{date});
  };
  // An existing dictionary keeps its other entries. A reference that leads to no dictionary is an
  // error, not a reason to make a new one.
  if (auto ref = doc.info()) {
    Object* obj = doc.find(*ref);
    Dict* info = obj ? obj->get<Dict>() : nullptr;
    if (!info) {
      return Error::format("pagrino: write: information dictionary %d %d R is missing", ref->number,
                           ref->generation);
    }
    fill(*info);
    return {};
  }
  Object fresh{Dict{}};
  fill(*fresh.get<Dict>());
  doc.setInfo(doc.add(std::move(fresh)));
  return {};
}

Result<std::string> FileIdDigest(const Document& doc, const platform::LocalTime& now) {
  std::string text = digestTime(now);
  // The byte length of the document composed onto; the composer always starts from nothing.
  text += '0';
  if (auto ref = doc.info()) {
    const Object* obj = doc.find(*ref);
    if (const Dict* info = obj ? obj->get<Dict>() : nullptr) {
      for (const auto& entry : *info) {
        if (!AppendObject(text, entry.second)) {
          return Error::msg("pagrino: write: information dictionary cannot be written");
        }
      }
    }
  }

  const platform::Md5Digest md = platform::Md5(text);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * md.size());
  for (unsigned char b : md) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0xf];
  }
  return hex;
}

Error SetFileId(Document& doc, const platform::LocalTime& now) {
  auto digest = FileIdDigest(doc, now);
  if (!digest.ok()) {
    return digest.error();
  }
  // An identifier already present keeps its first half and gets a new second one; otherwise the
  // digest serves as both.
  if (doc.id) {
    doc.id->second = std::move(*digest);
  } else {
    doc.id.emplace(*digest, *digest);
  }
  return {};
}

} // namespace pagrino::pdf

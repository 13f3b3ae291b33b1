#include "composer/layout/placeholders.h"

#include "base/version.h"
#include "composer/messages.h"

#include <algorithm>

#include <charconv>

namespace pagrino {

namespace {

void appendInt(std::string& out, int v) {
  char tmp[16];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
  out.append(tmp, res.ptr);
}

} // namespace

Result<std::string> ExpandPlaceholders(const std::string& value, const std::string& tsLayout,
                                       const platform::LocalTime& now, int pageNr, int pageCount) {
  const size_t limit = std::max(kMaxExpandedText, value.size() * kMaxExpansionFactor);
  std::string out;
  out.reserve(value.size());
  // The moment is the same for every %t of the value: it is formatted once, when first asked.
  std::string stamp;
  bool stamped = false;
  bool pending = false; // a "%" waits for the byte that says what it means
  for (char c : value) {
    if (out.size() > limit) {
      return msg::ExpandedTextTooLong(limit);
    }
    if (!pending) {
      if (c == '%') {
        pending = true;
      } else {
        out += c;
      }
      continue;
    }
    switch (c) {
    case '%':
      out += '%'; // "%%" is a percent sign, so that any text can be written to print as it is
      break;
    case 'p':
      appendInt(out, pageNr);
      break;
    case 'P':
      appendInt(out, pageCount);
      break;
    case 't':
      if (!stamped) {
        if (tsLayout.size() > kMaxTimestampLayout) {
          return msg::TimestampLayoutTooLong(tsLayout.size(), kMaxTimestampLayout);
        }
        stamp = platform::FormatTime(now, tsLayout);
        stamped = true;
      }
      if (stamp.size() > limit - out.size()) {
        return msg::ExpandedTextTooLong(limit);
      }
      out += stamp;
      break;
    case 'v':
      out += kVersionLabel;
      break;
    default:
      out += c; // an unknown placeholder loses its "%"
    }
    pending = false;
  }
  if (out.size() > limit) {
    return msg::ExpandedTextTooLong(limit);
  }
  return out;
}

} // namespace pagrino

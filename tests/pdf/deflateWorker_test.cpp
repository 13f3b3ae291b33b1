// One worker compresses the pages' content streams and the writer's object streams: texts
// handed over one by one, taken back (in order or not) a while after, some never taken.
#include "pdf/deflateWorker.h"

#include "pdf/flate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagrino::pdf {
namespace {

std::vector<std::string> texts(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) {
    std::string t;
    for (size_t k = 0; k <= i % 7; ++k) {
      t += "BT /F0 14.00 Tf (page " + std::to_string(i + 1) + ") Tj ET ";
    }
    out.push_back(t);
  }
  return out;
}

TEST(DeflateWorker, EachTakenTextIsItsFlateForm) {
  struct Case {
    size_t capacity;
    bool background;
    size_t wakeEvery;
    size_t added;     // texts handed over
    size_t taken;     // texts taken back
    size_t takeAfter; // texts handed over before the first is taken
    bool backwards;   // the texts left at the end are taken last first
  };
  const Case cases[] = {
      {1, false, 1, 1, 1, 0, false},      {1, true, 1, 1, 1, 0, false},
      {15, true, 16, 15, 15, 3, false},   {17, true, 16, 17, 17, 16, false},
      {200, true, 16, 200, 200, 5, true}, {300, true, 16, 300, 120, 40, false},
      {300, true, 16, 130, 0, 0, false},  {52, true, 1, 52, 52, 1, false},
      {52, true, 1, 40, 40, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", background " << c.background
                                    << ", added " << c.added);
    const std::vector<std::string> in = texts(c.added);
    DeflateWorker worker(c.capacity, c.background, c.wakeEvery);
    size_t next = 0;
    auto check = [&](size_t i) {
      Result<std::string> z = worker.take(i);
      ASSERT_TRUE(z.ok()) << z.error().message();
      EXPECT_EQ(*z, *Deflate(in[i])) << "text " << i + 1;
    };
    for (size_t i = 0; i < c.added; ++i) {
      std::string t = in[i];
      ASSERT_TRUE(worker.add(std::move(t)));
      if (i >= c.takeAfter && next < c.taken && !c.backwards) {
        check(next++);
      }
    }
    EXPECT_EQ(worker.count(), c.added);
    if (c.backwards) {
      for (size_t i = c.taken; i-- > next;) {
        check(i);
      }
    } else {
      while (next < c.taken) {
        check(next++);
      }
    }
  }
}

TEST(DeflateWorker, BeyondItsCapacityOrNeverHandedOver) {
  DeflateWorker worker(2, true);
  std::string a = "q Q ", b = "q Q ", c = "q 1 w Q ";
  ASSERT_TRUE(worker.add(std::move(a)));
  Result<std::string> missing = worker.take(1);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "pagrino: flate: text 2 was never handed over");
  ASSERT_TRUE(worker.add(std::move(b)));
  EXPECT_FALSE(worker.add(std::move(c)));
  EXPECT_EQ(c, "q 1 w Q "); // kept for the caller to compress itself
  EXPECT_EQ(worker.count(), 2U);
  ASSERT_TRUE(worker.take(1).ok());
  ASSERT_TRUE(worker.take(0).ok());
}

} // namespace
} // namespace pagrino::pdf

// Failures as values: an Error is asked in one way, a Result's value read through a const one
// as through a mutable one.
#include "base/error.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace pagrino {
namespace {

template <class E> constexpr bool kAskedByFailed = requires(const E& e) { e.failed(); };
template <class E> constexpr bool kAskedByOk = requires(const E& e) { e.ok(); };
static_assert(!kAskedByFailed<Error> && !kAskedByOk<Error>);
static_assert(std::is_constructible_v<bool, Error> && !std::is_convertible_v<Error, bool>);
static_assert(
    std::is_same_v<decltype(*std::declval<const Result<std::string>&>()), const std::string&>);

Result<std::string> twice(const std::string& s) {
  if (s.empty()) {
    return Error::msg("nothing to repeat");
  }
  return s + s;
}

TEST(Error, FailureIsTheConditionAndCarriesItsText) {
  EXPECT_FALSE(Error());
  const Error e = Error::format("pagrino: %s %d", "page", 3);
  EXPECT_TRUE(e);
  EXPECT_EQ(e.message(), "pagrino: page 3");
  const Error empty = Error::msg("");
  EXPECT_TRUE(empty); // a failure even without a text
}

TEST(Result, ValueOrErrorThroughConstToo) {
  const Result<std::string> r = twice("ab");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "abab");
  EXPECT_EQ(r->size(), 4U);
  const Result<std::string> failed = twice("");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "nothing to repeat");
}

} // namespace
} // namespace pagrino

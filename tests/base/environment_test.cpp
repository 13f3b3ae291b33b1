#include "base/environment.h"

#include "support/platform.h"

#include <gtest/gtest.h>

namespace pagrino::platform {
namespace {

using wendmark::test::SetEnv;
using wendmark::test::UnsetEnv;

// Values beyond ASCII arrive as UTF-8 also where the environment is UTF-16.
TEST(EnvironmentVariable, SetEmptyAndMissing) {
  SetEnv("WENDMARK_TEST_VALUE", "Tŷ Siân /x");
  SetEnv("WENDMARK_TEST_EMPTY", "");
  UnsetEnv("WENDMARK_TEST_MISSING");
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_VALUE"), std::optional<std::string>("Tŷ Siân /x"));
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_MISSING"), std::nullopt);
  // Longer than a first guess at the size.
  const std::string longValue(5000, 'v');
  SetEnv("WENDMARK_TEST_VALUE", longValue);
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_VALUE"), std::optional<std::string>(longValue));
  UnsetEnv("WENDMARK_TEST_VALUE");
  UnsetEnv("WENDMARK_TEST_EMPTY");
}

} // namespace
} // namespace pagrino::platform

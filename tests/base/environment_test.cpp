#include "base/environment.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace pagrino::platform {
namespace {

TEST(EnvironmentVariable, SetEmptyAndMissing) {
  ::setenv("WENDMARK_TEST_VALUE", "Tŷ Siân /x", 1);
  ::setenv("WENDMARK_TEST_EMPTY", "", 1);
  ::unsetenv("WENDMARK_TEST_MISSING");
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_VALUE"), std::optional<std::string>("Tŷ Siân /x"));
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(EnvironmentVariable("WENDMARK_TEST_MISSING"), std::nullopt);
  ::unsetenv("WENDMARK_TEST_VALUE");
  ::unsetenv("WENDMARK_TEST_EMPTY");
}

} // namespace
} // namespace pagrino::platform

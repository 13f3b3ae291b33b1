// The description file's cases that only POSIX systems show: its file mode, and a write that
// the file size limit stops.
#include "descriptionFileFixture.h"
#include "fixtures/coverSheet.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace wendmark {
namespace {

TEST_F(DescriptionFileSteps, WriteCreatesTheFileWithMode0644) {
  // With the mask cleared, the mode the write asks for shows unchanged; under a common mask of
  // 022, a request for 0666 would end as 0644 too.
  const mode_t old = ::umask(0);
  app_.AddressOverride = "A \\nB";
  app_.tempFileWrite();
  ::umask(old);
  EXPECT_FALSE(app_.hasError);
  EXPECT_EQ(warnings_.text(), "");
  EXPECT_EQ(readBytes("temp__.json"), fixtures::CoverSheet("A \\nB"));
  struct stat st {};
  ASSERT_EQ(::stat("temp__.json", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DescriptionFileSteps, WriteFailureRemovesThePartAndMakesNoSheet) {
  // By default this signal ends the process; ignored, it leaves the write to fail with the error
  // text expected below.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // The description for "A" takes 374 + 1 + 116 = 491 bytes, so 100 stops it partway. The hard
  // limit stays, so the old soft one can be restored.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  app_.AddressOverride = "A";
  app_.tempFileWrite();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  app_.createCoverSheet();
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(test::Unstamped(warnings_.text()), "@ WARN: write temp__.json: File too large\n");
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

} // namespace
} // namespace wendmark

/*
 * Checks that a write through AtomicFile either replaces the whole file or leaves the old one as
 * it was. Each test works in a fresh scratch folder and reads the result back from disk. Counting
 * the folder's entries shows whether a temporary file was left beside the target.
 */
#include "AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace runtime {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    size_t FilesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    testsupport::TempDir scratch_{"atomicfile"};
    fs::path dir_ = scratch_.path();
};

TEST_F(AtomicFileTest, WritesAndReplaces) {
    const fs::path p = dir_ / "a.json";
    ASSERT_TRUE(AtomicFile::WriteText(p, "first"));
    ASSERT_TRUE(AtomicFile::WriteText(p, "second"));
    EXPECT_EQ(AtomicFile::ReadText(p), "second");
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_FALSE(AtomicFile::ReadText(dir_ / "missing"));
    EXPECT_FALSE(AtomicFile::Read(dir_));  // a folder is not a file
    // "second" has 6 bytes, so a limit of 5 refuses the file and a limit of 6 still accepts it.
    EXPECT_FALSE(AtomicFile::Read(p, 5));
    EXPECT_TRUE(AtomicFile::Read(p, 6));
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFile) {
    const fs::path p = dir_ / "cache.bin";
    ASSERT_TRUE(AtomicFile::WriteText(p, "old"));
    // A file size limit makes the write itself fail part way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; once ignored, the oversized write returns an error
    // instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = AtomicFile::Write(p, Bytes(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::ReadText(p), "old");
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary left behind
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    std::string error;
    EXPECT_FALSE(AtomicFile::WriteText(dir_ / "no" / "x", "data", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace runtime

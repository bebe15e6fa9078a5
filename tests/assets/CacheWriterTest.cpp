// The cache's I/O worker: durable writes answered on the main thread in order, a failed write,
// cancelling (also from inside an answer), and temporary files an earlier process left behind.
#include "AssetTestFixture.h"

#include "AtomicFile.h"
#include "Scripts/Asset/CacheWriter.h"

#include <chrono>
#include <string>
#include <vector>

using assettest::AssetTest;
using assettest::Bytes;
using assettest::ReadBytes;
using assettest::WriteText;
using zantrel::CacheWriter;
namespace fs = std::filesystem;

namespace {

class CacheWriterTest : public AssetTest {
protected:
    // Waits for the worker, then runs the main-thread step that delivers its answers.
    void Deliver() {
        writer.WaitUntilIdle();
        player->RunFrames(1);
    }
    CacheWriter::OnWritten Record(const std::string& name) {
        return [this, name](bool ok, const std::string& error) {
            EXPECT_TRUE(engine::MainThread::IsMainThread());
            answers.push_back(name + (ok ? " ok" : " failed: " + error));
        };
    }
    size_t TemporaryFiles() const {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(DataDir()))
            n += runtime::AtomicFile::IsTemporaryName(e.path().filename().string()) ? 1 : 0;
        return n;
    }

    CacheWriter writer;
    std::vector<std::string> answers;
};

TEST_F(CacheWriterTest, FilesAreWrittenWholeAndAnsweredInOrderOnALaterMainThreadStep) {
    const fs::path a = DataDir() / "Bundle" / "01" / "0123456789.bundle";
    const fs::path b = DataDir() / "Configs" / "ab" / "abcdefabcd.csv";
    WriteText(a, "older content");
    writer.Write(a, Bytes("bundle bytes"), Record("a"));
    writer.Write(b, Bytes("id,v\n1,2\n"), Record("b"));
    EXPECT_TRUE(answers.empty());  // never within the call
    writer.WaitUntilIdle();
    EXPECT_TRUE(answers.empty());  // only the main thread's step delivers
    player->RunFrames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"a ok", "b ok"}));
    EXPECT_EQ(ReadBytes(a), Bytes("bundle bytes"));
    EXPECT_EQ(ReadBytes(b), Bytes("id,v\n1,2\n"));
    EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(CacheWriterTest, AFailedWriteIsAnsweredWithItsCauseAndTheOthersStillLand) {
    const fs::path blocked = DataDir() / "Bundle" / "01" / "0123456789.bundle";
    fs::create_directories(blocked / "in the way");  // a folder where the file should go
    const fs::path fine = DataDir() / "Bundle" / "02" / "0234567890.bundle";
    writer.Write(blocked, Bytes("x"), Record("blocked"));
    writer.Write(fine, Bytes("y"), Record("fine"));
    Deliver();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].rfind("blocked failed: cannot rename", 0), 0u) << answers[0];
    EXPECT_EQ(answers[1], "fine ok");
    EXPECT_EQ(ReadBytes(fine), Bytes("y"));
    EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(CacheWriterTest, CancelFromAnAnswerDropsEveryAnswerAfterIt) {
    const fs::path blocked = DataDir() / "Bundle" / "01" / "0123456789.bundle";
    fs::create_directories(blocked / "in the way");
    writer.Write(blocked, Bytes("x"), [this](bool ok, const std::string&) {
        answers.push_back(ok ? "first ok" : "first failed");
        writer.Cancel();
    });
    for (int i = 0; i < 20; ++i)
        writer.Write(DataDir() / "Bundle" / "02" / ("02000000" + std::to_string(10 + i) + ".bundle"), Bytes("y"),
                     Record("later"));
    // However the worker grouped them, no answer after the failure's is delivered.
    Deliver();
    Deliver();
    EXPECT_EQ(answers, std::vector<std::string>{"first failed"});
    // After a cancel the writer takes new work as before.
    writer.Write(DataDir() / "Bundle" / "03" / "0345678901.bundle", Bytes("z"), Record("new"));
    Deliver();
    EXPECT_EQ(answers.back(), "new ok");
}

TEST_F(CacheWriterTest, OnlyTemporaryFilesOfAnEarlierProcessAreSweptFromAFolderItWritesInto) {
    const fs::path folder = DataDir() / "Bundle" / "01";
    const fs::path old = folder / "0123456789.bundle.tmp-0123456789abcdef0123456789abcdef";
    const fs::path current = folder / "0198765432.bundle.tmp-fedcba9876543210fedcba9876543210";
    const fs::path lookalike = folder / "0111111111.bundle.tmp-notanid";
    const fs::path elsewhere = DataDir() / "Bundle" / "02" / "0222222222.bundle.tmp-0123456789abcdef0123456789abcdef";
    for (const auto& p : {old, lookalike, elsewhere}) {
        WriteText(p, "left by a killed start");
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // Written since this process started: a write under way somewhere else.
    WriteText(current, "being written");
    fs::last_write_time(current, fs::file_time_type::clock::now() + std::chrono::hours(1));
    writer.Write(folder / "0123456789.bundle", Bytes("new"), Record("new"));
    Deliver();
    EXPECT_EQ(answers, std::vector<std::string>{"new ok"});
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(current));
    EXPECT_TRUE(fs::exists(lookalike));
    EXPECT_TRUE(fs::exists(elsewhere));  // a folder it did not write into is not walked
}

}  // namespace

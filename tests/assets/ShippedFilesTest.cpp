/*
 * Checks how files shipped with the game are read and looked up, from a local folder and, on the
 * web player, over HTTP. ReadText and Exists each start a routine and pump frames until a callback
 * has answered. The web test also covers the awaitable request wrapper, which keeps a failure
 * until Get is called.
 */
#include "AssetTestFixture.h"

#include "Scripts/Utils/StreamingAssetsHelper.h"
#include "Scripts/Utils/WebRequestExtensions.h"

#include "Server.h"

using namespace zantrel;
using assettest::AssetTest;
using assettest::WriteText;

namespace {

class ShippedFilesTest : public AssetTest {
protected:
    // Starts with neither field set; whichever callback runs fills its own, and either one ends
    // the wait.
    struct Outcome {
        std::optional<std::string> text;
        std::optional<std::string> error;
        bool done() const { return text || error; }
    };

    Outcome ReadText(const std::string& relativePath) {
        Outcome out;
        engine::Routines::Start(StreamingAssetsHelper::ReadTextFileAsync(
            relativePath, [&](const std::string& t) { out.text = t; }, [&](const std::string& e) { out.error = e; }));
        EXPECT_FALSE(out.done());  // always on a later frame
        EXPECT_TRUE(Pump([&] { return out.done(); }));
        return out;
    }

    // The optional lets a test tell "does not exist" from "never answered".
    std::optional<bool> Exists(const std::string& relativePath) {
        std::optional<bool> exists;
        engine::Routines::Start(StreamingAssetsHelper::FileExistsAsync(relativePath, [&](bool e) { exists = e; }));
        EXPECT_TRUE(Pump([&] { return exists.has_value(); }));
        return exists;
    }
};

TEST_F(ShippedFilesTest, LocalShippedFilesAreReadOnALaterFrame) {
    WriteText(dir.path() / "shipped" / "Configs" / "a.txt", "shipped text");
    EXPECT_EQ(ReadText("Configs/a.txt").text, "shipped text");
    EXPECT_EQ(Exists("Configs/a.txt"), true);

    const auto missing = ReadText("Configs/none.txt");
    ASSERT_TRUE(missing.error);
    // rfind with position 0 is a starts-with test. The text after "Error: " is left open here,
    // while the HTTP case below compares it in full.
    EXPECT_EQ(missing.error->rfind(
                  "读取失败: " + (dir.path() / "shipped" / "Configs" / "none.txt").string() + ", Error: ", 0),
              0u);
    EXPECT_EQ(Exists("Configs/none.txt"), false);
}

TEST_F(ShippedFilesTest, OnTheWebPlayerShippedFilesComeOverHttp) {
    WriteText(dir.path() / "www" / "Configs" / "a.txt", "served text");
    devserver::ServerOptions options;
    options.content = dir.path() / "www";
    devserver::Server server(options);
    server.Start();
    // Starts from the current settings, so nothing but the platform and the path changes.
    engine::ApplicationSettings settings = engine::Application::settings();
    settings.platform = engine::RuntimePlatform::WebGLPlayer;
    settings.streamingAssetsPath = server.Url("");
    engine::Application::Configure(settings);

    EXPECT_EQ(ReadText("Configs/a.txt").text, "served text");
    EXPECT_EQ(Exists("Configs/a.txt"), true);
    const auto missing = ReadText("Configs/none.txt");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(*missing.error, "读取失败: " + server.Url("/Configs/none.txt") + ", Error: HTTP/1.1 404 Not Found");
    EXPECT_EQ(Exists("Configs/none.txt"), false);

    // The awaitable form fails with the request's error text, not the bare status.
    auto request = engine::WebRequest::Get(server.Url("/Configs/none.txt"));
    auto pending = WebRequestExtensions::SendWebRequestAsync(request);
    EXPECT_THROW(pending->Get(), std::logic_error);  // still running
    std::optional<std::string> failure;
    // The request and the result pointer are parameters, not captures: parameters are copied into
    // the coroutine, while captures would die with the temporary lambda at the end of this
    // statement.
    engine::Routines::Start(
        [](std::shared_ptr<WebRequestAwaitable> p, std::optional<std::string>* out) -> engine::Routine {
            // The await just waits; the error comes out of Get, so only that call needs the try.
            co_await p;
            try {
                p->Get();
            } catch (const std::runtime_error& e) {
                *out = e.what();
            }
        }(pending, &failure));
    ASSERT_TRUE(Pump([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "HTTP/1.1 404 Not Found");
    auto ok = WebRequestExtensions::SendWebRequestAsync(engine::WebRequest::Get(server.Url("/Configs/a.txt")));
    ASSERT_TRUE(Pump([&] { return ok->isDone(); }));
    EXPECT_EQ(ok->Get()->text(), "served text");
    // A request sent twice fails through the awaitable, not across the caller.
    auto twice = WebRequestExtensions::SendWebRequestAsync(ok->Get());
    // No frame has run, so the second send failed at once and the wrapper kept the error for Get.
    EXPECT_TRUE(twice->isDone());
    EXPECT_THROW(twice->Get(), std::runtime_error);

    logs.Clear();
    EXPECT_FALSE(StreamingAssetsHelper::FileExistsSync("Configs/a.txt"));
    EXPECT_EQ(logs.size(), 0u);  // the web player does not log
}

TEST_F(ShippedFilesTest, SynchronousExistenceIsNeverAvailableAndSaysSoOnADevice) {
    WriteText(dir.path() / "shipped" / "a.txt", "x");
    // The file is there and the answer is still false, so false from this call says nothing about
    // the file. On a device the log says which call to use instead.
    EXPECT_FALSE(StreamingAssetsHelper::FileExistsSync("a.txt"));
    EXPECT_TRUE(logs.Contains("Android 平台不支持同步检查文件存在性，请使用 FileExistsAsync", engine::LogType::Error));
}

}  // namespace

/*
 * Tests the engine's in-process message link between its player end and its editor end, both
 * singletons. A send is queued and delivered when the next frame runs, so the tests register,
 * send, run one frame and then look. Handlers belong to a message id, and the token returned by a
 * registration removes that one handler. Because both ends outlive a test, TearDown unregisters,
 * initializes and disconnects them before the player goes.
 */
#include "EditorConnection/EditorConnection.h"
#include "EditorConnection/PlayerConnection.h"
#include "Engine.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const runtime::Guid kId = *runtime::Guid::Parse("00112233445566778899aabbccddeeff");

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class EditorConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { player.emplace(engine::PlayerOptions{}); }
    void TearDown() override {
        // The handlers capture locals of the finished test by reference, so the player end has to
        // let go of them before another test sends on this id.
        engine::PlayerConnection::instance().Unregister(kId);
        engine::EditorConnection::instance().Initialize();
        engine::EditorConnection::instance().DisconnectAll();
        player.reset();
    }

    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

TEST_F(EditorConnectionTest, MessagesArriveInTheNextMainThreadStepOnlyWhileConnected) {
    auto& editor = engine::EditorConnection::instance();
    auto& playerEnd = engine::PlayerConnection::instance();
    std::vector<std::pair<int, std::string>> atPlayer, atEditor;
    playerEnd.Register(kId, [&](const engine::MessageEventArgs& m) {
        atPlayer.emplace_back(m.playerId, std::string(m.data.begin(), m.data.end()));
    });

    EXPECT_FALSE(playerEnd.isConnected());
    // Messages sent while unconnected are dropped, not kept: after the connection is made below,
    // the player receives "command" alone.
    playerEnd.Send(kId, Bytes("lost"));
    editor.Send(kId, Bytes("lost"));
    player->RunFrames(1);
    EXPECT_TRUE(atPlayer.empty());

    // Initializing the editor end is what makes the connection; the player end sees it at once.
    editor.Initialize();
    EXPECT_TRUE(playerEnd.isConnected());
    editor.Register(kId, [&](const engine::MessageEventArgs& m) {
        atEditor.emplace_back(m.playerId, std::string(m.data.begin(), m.data.end()));
    });
    editor.Send(kId, Bytes("command"));
    playerEnd.Send(kId, Bytes("report"));
    EXPECT_TRUE(atPlayer.empty() && atEditor.empty());
    player->RunFrames(1);
    // The id in the arguments names the sender: 0 for the editor, 1 for the player.
    EXPECT_EQ(atPlayer, (std::vector<std::pair<int, std::string>>{{0, "command"}}));
    EXPECT_EQ(atEditor, (std::vector<std::pair<int, std::string>>{{1, "report"}}));

    playerEnd.Send(kId, Bytes("late"));
    // The message is already queued, and disconnecting discards it, so the count stays at 1 after
    // the next frame.
    editor.DisconnectAll();  // before delivery
    player->RunFrames(1);
    EXPECT_EQ(atEditor.size(), 1u);
}

TEST_F(EditorConnectionTest, EveryHandlerRunsAThrowingOneIsLoggedAndTokensRemoveOne) {
    auto& editor = engine::EditorConnection::instance();
    auto& playerEnd = engine::PlayerConnection::instance();
    editor.Initialize();
    int first = 0, second = 0;
    // The throwing handler is registered first, so that a call to the second one proves the
    // exception did not cut the delivery short.
    const auto token = playerEnd.Register(kId, [&](const engine::MessageEventArgs&) {
        ++first;
        throw std::runtime_error("handler fault");
    });
    playerEnd.Register(kId, [&](const engine::MessageEventArgs&) { ++second; });
    editor.Send(kId, Bytes("x"));
    player->RunFrames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(logs.Contains("handler fault", engine::LogType::Error));

    playerEnd.Unregister(kId, token);
    EXPECT_EQ(playerEnd.handlerCount(kId), 1u);
    editor.Send(kId, Bytes("y"));
    player->RunFrames(1);
    EXPECT_EQ(first, 1);
    // With the first handler removed by its token, "y" reaches only the second, which now stands
    // at 2.
    EXPECT_EQ(second, 2);
}

TEST_F(EditorConnectionTest, AnEmptyMessageIdIsRefused) {
    const runtime::Guid empty;
    auto& playerEnd = engine::PlayerConnection::instance();
    auto& editor = engine::EditorConnection::instance();
    // The editor end is not initialized in this test, so the id is checked even while there is no
    // connection.
    EXPECT_THROW(playerEnd.Register(empty, {}), std::invalid_argument);
    EXPECT_THROW(playerEnd.Send(empty, {}), std::invalid_argument);
    EXPECT_THROW(editor.Unregister(empty), std::invalid_argument);
    EXPECT_THROW(editor.Send(empty, {}), std::invalid_argument);
}

}  // namespace

// The room-service messages: wire bytes, unknown fields and enum numbers, value behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GrpcClientImpl.h"
#include "ProtoMessageUtil.h"
#include "WarMessageReflection.h"
#include "war_message.pb.h"

namespace csgame {
namespace {

using zantrel::ProtoMessageUtil;

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        static const char* digits = "0123456789abcdef";
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(WarMessageTest, WireBytesOfSingleFields) {
    warserver::CommonData empty;
    EXPECT_EQ(empty.SerializeAsString(), "");

    struct Case {
        const char* what;
        std::string bytes;
        const char* hex;
    };
    warserver::CommonData request;
    request.set_request_id(1);
    warserver::EventWarDrop drop;
    drop.set_item_id(5);
    warserver::LogData log;
    log.set_name("a");
    log.set_props("b");
    warserver::PostDataReq post;
    post.set_data_type(warserver::KAFKA);
    post.set_msg_type(warserver::WAR_LOG);
    post.set_player_id(300);
    post.set_data("x");
    warserver::CommonData common;
    common.set_msg_type(warserver::CLOSE_ROOM);
    common.set_id("i");
    common.set_data("d");
    common.set_request_id(2);
    common.set_err_msg("e");
    common.set_target_service("t");
    warserver::GetFreeRoomsResp rooms;
    rooms.add_war_room_info("r1");
    rooms.add_war_room_info("r2");
    warserver::GetFreeRoomNumResp num;
    num.set_num(3);
    warserver::InitRoomReq init;
    init.set_match_id(7);
    init.set_data("z");
    warserver::GetWarRoomInfoReq info;
    info.set_war_id("w");

    const std::vector<Case> cases = {
        {"request_id 1", request.SerializeAsString(), "20 01"},
        {"item_id 5", drop.SerializeAsString(), "10 05"},
        {"LogData", log.SerializeAsString(), "0a 01 61 12 01 62"},
        {"PostDataReq", post.SerializeAsString(), "08 01 10 03 18 ac 02 22 01 78"},
        {"CommonData, every field", common.SerializeAsString(), "08 03 12 01 69 1a 01 64 20 02 2a 01 65 32 01 74"},
        {"two room texts, tag 10 each", rooms.SerializeAsString(), "0a 02 72 31 0a 02 72 32"},
        {"GetFreeRoomNumResp", num.SerializeAsString(), "08 03"},
        {"InitRoomReq", init.SerializeAsString(), "08 07 12 01 7a"},
        {"GetWarRoomInfoReq", info.SerializeAsString(), "0a 01 77"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(c.bytes), c.hex) << c.what;
}

TEST(WarMessageTest, UnknownFieldIsKeptAndWrittenAfterTheKnownOnes) {
    // Field 99 (varint 7) before request_id 1.
    const std::string input = Bytes({0x98, 0x06, 0x07, 0x20, 0x01});
    warserver::CommonData parsed;
    ASSERT_TRUE(parsed.ParseFromString(input));
    EXPECT_EQ(parsed.request_id(), 1);
    EXPECT_EQ(Hex(parsed.SerializeAsString()), "20 01 98 06 07");

    warserver::CommonData without;
    without.set_request_id(1);
    EXPECT_FALSE(ProtoMessageUtil::Equals(parsed, without));
    warserver::CommonData again;
    ASSERT_TRUE(again.ParseFromString(parsed.SerializeAsString()));
    EXPECT_TRUE(ProtoMessageUtil::Equals(parsed, again));
    EXPECT_EQ(ProtoMessageUtil::GetHashCode(parsed), ProtoMessageUtil::GetHashCode(again));
}

TEST(WarMessageTest, UnnamedEnumNumberSurvivesARoundTrip) {
    warserver::PostDataReq parsed;
    ASSERT_TRUE(parsed.ParseFromString(Bytes({0x08, 0x07, 0x10, 0x09})));
    EXPECT_EQ(static_cast<int>(parsed.data_type()), 7);
    EXPECT_EQ(static_cast<int>(parsed.msg_type()), 9);
    EXPECT_EQ(Hex(parsed.SerializeAsString()), "08 07 10 09");
}

TEST(WarMessageTest, EqualityHashCloneAndMerge) {
    warserver::GetFreeRoomsResp a;
    a.add_war_room_info("r1");
    warserver::GetFreeRoomsResp clone = ProtoMessageUtil::Clone(a);
    EXPECT_TRUE(ProtoMessageUtil::Equals(a, clone));
    EXPECT_TRUE(ProtoMessageUtil::Equals(a, a));
    EXPECT_EQ(ProtoMessageUtil::GetHashCode(a), ProtoMessageUtil::GetHashCode(clone));
    clone.add_war_room_info("r2");  // the clone has its own list
    EXPECT_EQ(a.war_room_info_size(), 1);
    EXPECT_FALSE(ProtoMessageUtil::Equals(a, clone));

    warserver::GetFreeRoomResp otherType;
    otherType.set_war_room_info("r1");
    EXPECT_FALSE(ProtoMessageUtil::Equals(a, otherType));
    EXPECT_EQ(ProtoMessageUtil::GetHashCode(warserver::CommonData()), 1u);

    // Fields not at their default overwrite, repeated elements append, unknown fields merge.
    warserver::CommonData target;
    target.set_id("keep");
    target.set_request_id(5);
    warserver::CommonData source;
    ASSERT_TRUE(source.ParseFromString(Bytes({0x20, 0x09, 0x98, 0x06, 0x07})));
    target.MergeFrom(source);
    EXPECT_EQ(target.id(), "keep");
    EXPECT_EQ(target.request_id(), 9);
    EXPECT_EQ(Hex(target.SerializeAsString()), "12 04 6b 65 65 70 20 09 98 06 07");
    warserver::GetFreeRoomsResp more;
    more.add_war_room_info("r3");
    a.MergeFrom(more);
    EXPECT_EQ(a.war_room_info_size(), 2);
    EXPECT_EQ(a.war_room_info(1), "r3");

    warserver::CommonData shown;
    shown.set_request_id(1);
    shown.set_msg_type(warserver::INIT_ROOM);
    EXPECT_EQ(ProtoMessageUtil::ToString(shown), R"({"msgType":"INIT_ROOM","requestId":"1"})");
}

TEST(WarMessageTest, FileDescriptorListsTheSchema) {
    const google::protobuf::FileDescriptor* file = zantrel::WarMessageReflection::Descriptor();
    EXPECT_EQ(file->name(), "war_message.proto");
    EXPECT_EQ(file->package(), "warserver");
    EXPECT_EQ(file->dependency_count(), 0);
    const std::vector<std::string> messages = {"LogData",
                                               "EventWarDrop",
                                               "PostDataReq",
                                               "PostDataResp",
                                               "CommonData",
                                               "GetFreeRoomReq",
                                               "GetFreeRoomResp",
                                               "GetFreeRoomsReq",
                                               "GetFreeRoomsResp",
                                               "GetFreeRoomNumReq",
                                               "GetFreeRoomNumResp",
                                               "GetWarRoomInfoReq",
                                               "GetWarRoomInfoResp",
                                               "InitRoomReq",
                                               "InitRoomResp",
                                               "CloseRoomReq",
                                               "CloseRoomResp"};
    ASSERT_EQ(file->message_type_count(), static_cast<int>(messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) EXPECT_EQ(file->message_type(i)->name(), messages[i]);
    EXPECT_EQ(warserver::CommonData::descriptor(), file->message_type(4));

    ASSERT_EQ(file->enum_type_count(), 3);
    EXPECT_EQ(file->enum_type(1)->name(), "MESSAGE_TYPE");
    EXPECT_EQ(file->enum_type(1)->FindValueByName("WAR_EVENT")->number(), 4);

    ASSERT_EQ(file->service_count(), 2);
    const auto* war = file->FindServiceByName("WarServer");
    ASSERT_NE(war, nullptr);
    const auto* stream = war->FindMethodByName("BidStream");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->client_streaming());
    EXPECT_TRUE(stream->server_streaming());
    const auto* notify = file->FindServiceByName("WarGrpcServer")->FindMethodByName("Notify");
    ASSERT_NE(notify, nullptr);
    EXPECT_FALSE(notify->client_streaming());
    EXPECT_EQ(notify->output_type()->name(), "CommonData");
}

TEST(WarMessageTest, ClientOperationsReturnWithoutCallingBack) {
    bool connected = false;
    bool called = false;
    zantrel::GrpcClientImpl client("addr", "war", "127.0.0.1", 1, "area", "{}", [&](bool) { connected = true; });
    client.RegisterCallback(warserver::INIT_ROOM, [&](const std::string&, const runtime::Bytes&) {
        called = true;
        return zantrel::GrpcCallBack{};
    });
    client.PostEventData(warserver::WAR_EVENT, 1, {1, 2});
    client.PostReportData(warserver::WAR_RESULT, 1, {});
    client.PostEventLog("e", "v");
    client.Dispose();
    EXPECT_FALSE(connected);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace csgame

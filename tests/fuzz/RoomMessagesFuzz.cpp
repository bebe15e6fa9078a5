// Room-service messages as they arrive from the room server.
#include "FuzzSupport.h"

#include "Scripts/Message/Grpc/ProtoMessageUtil.h"

#include <war_message.pb.h>

namespace {

template <class M>
void Parse(const uint8_t* data, size_t size) {
    M message;
    if (!message.ParseFromArray(data, static_cast<int>(size))) return;
    (void)zantrel::ProtoMessageUtil::ToString(message);
    M copy = zantrel::ProtoMessageUtil::Clone(message);
    if (!zantrel::ProtoMessageUtil::Equals(message, copy)) __builtin_trap();
    (void)zantrel::ProtoMessageUtil::GetHashCode(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    Parse<warserver::PostDataReq>(data, size);
    Parse<warserver::PostDataResp>(data, size);
    Parse<warserver::CommonData>(data, size);
    Parse<warserver::GetFreeRoomsResp>(data, size);
    return 0;
}

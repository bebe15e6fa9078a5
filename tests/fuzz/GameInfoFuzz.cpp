// The game-info record and the development server list.
#include "FuzzSupport.h"

#include "Scripts/Lanuch/ServerListUtil.h"
#include "Scripts/Utils/GameServerUtil.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto text = fuzz::Text(data, size);
    try {
        zantrel::GameServerUtil::SetServerConfig(text);
        (void)zantrel::GameServerUtil::FindMatchedHotUpdate("4.3.11");
        (void)zantrel::GameServerUtil::PrintServerConfig();
    } catch (const std::exception&) {
        // refused records are answers
    }
    zantrel::ServerListUtil list;
    try {
        list.Parse(text);
    } catch (const std::exception&) {
        return 0;
    }
    list.ApplyFilter("a");
    list.SelectServerByName("正式服");
    (void)list.SelectedServer();
    return 0;
}

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Routine.h"
#include "ServerConfig.h"

namespace zantrel {

// The development server list ("servers.txt"): fetch with a time-out, parse, filter, select, and
// apply a chosen server's bases for the rest of the run. The file is UTF-8 JSON, an object
// {"servers": [...]} or a bare array of server objects. Main thread only.
class ServerListUtil {
public:
    std::vector<ServerConfig> ServerList;
    std::vector<ServerConfig> FilteredList;
    int SelectedIndex = 0;

    // The entry of FilteredList at SelectedIndex; none for an empty list or a negative index.
    const ServerConfig* SelectedServer() const;

    // Replaces ServerList. Throws std::invalid_argument for text that is not JSON or a server
    // member of the wrong type (the error is logged with the text); no "servers" array leaves the
    // list empty. Forward slashes of a branch are shown as back-slashes.
    void Parse(std::string_view json);
    // Servers whose name or branch contains the keyword ignoring case (all for an empty one); the
    // selection is clamped into the result (0 when it is empty).
    void ApplyFilter(std::string_view keyword);
    // Selects the first filtered entry with exactly that name; no such entry leaves the selection.
    void SelectServerByName(std::string_view serverName);

    // Makes the server's CDN base (with the platform folder) and game-info base the ones of this
    // run. Nothing, with an error logged, for no server or one whose bases are not absolute http or
    // https URLs.
    static void ApplyServerConfig(const ServerConfig* serverConfig);

    // A new list fetched with FetchRoutine; exactly one of the callbacks, on a later frame.
    static engine::Routine FetchServerListStatic(std::string url, float timeout,
                                                 std::function<void(std::vector<ServerConfig>)> onSuccess,
                                                 std::function<void()> onFail);
    // GET url; the request's own time-out is the time-out rounded up to whole seconds, and a
    // request still running after `timeout` seconds (real time) is aborted. An empty list, a
    // parse error and any failed request end in onFail.
    static engine::Routine FetchRoutine(std::shared_ptr<ServerListUtil> self, std::string url, float timeout,
                                        std::function<void(std::vector<ServerConfig>)> onSuccess,
                                        std::function<void()> onFail);
    // A plain GET without a time-out: parses and calls onSuccess, or onError with the error text.
    static engine::Routine Fetch(std::shared_ptr<ServerListUtil> self, std::string url, std::function<void()> onSuccess,
                                 std::function<void(const std::string&)> onError);
};

}  // namespace zantrel

#include "ServerListUtil.h"

#include "AsciiText.h"
#include "UrlText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "Debug.h"
#include "Format.h"
#include "Json.h"
#include "JsonUtil.h"
#include "NextFrame.h"
#include "Networking/WebRequest.h"
#include "PackageUtil.h"
#include "Time.h"

namespace zantrel {

namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view keyword) {
    return runtime::ToLowerInvariant(text).find(runtime::ToLowerInvariant(keyword)) != std::string::npos;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Text(const runtime::Json& server, const char* key) {
    auto it = server.find(key);
    if (it == server.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("server ") + key + " is not a text");
    return it->get<std::string>();
}

}  // namespace

const ServerConfig* ServerListUtil::SelectedServer() const {
    if (FilteredList.empty() || SelectedIndex < 0 || SelectedIndex >= static_cast<int>(FilteredList.size()))
        return nullptr;
    return &FilteredList[static_cast<size_t>(SelectedIndex)];
}

void ServerListUtil::Parse(std::string_view json) {
    ServerList.clear();
    try {
        std::string text(json);
        if (Trim(text).starts_with("[")) text = "{\"servers\": " + text + "}";
        auto root = runtime::ParseJson(text);
        if (!root) throw std::invalid_argument("not JSON");
        if (!root->is_object()) return;
        auto servers = root->find("servers");
        if (servers == root->end() || !servers->is_array()) return;
        std::vector<ServerConfig> list;
        for (const auto& item : *servers) {
            if (!item.is_object()) throw std::invalid_argument("a server is not an object");
            ServerConfig server;
            server.name = Text(item, "name");
            server.branch = Text(item, "branch");
            server.game_info = Text(item, "game_info");
            server.cdn_url = Text(item, "cdn_url");
            if (!server.branch.empty()) std::replace(server.branch.begin(), server.branch.end(), '/', '\\');
            list.push_back(std::move(server));
        }
        ServerList = std::move(list);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[ServerListUtil] JSON 解析失败: " + std::string(e.what()) +
                                "\nJSON 内容: " + std::string(json));
        throw std::invalid_argument(e.what());
    }
}

void ServerListUtil::ApplyFilter(std::string_view keyword) {
    FilteredList.clear();
    for (const auto& server : ServerList) {
        if (keyword.empty() || ContainsIgnoringCase(server.name, keyword) ||
            ContainsIgnoringCase(server.branch, keyword)) {
            FilteredList.push_back(server);
        }
    }
    if (FilteredList.empty())
        SelectedIndex = 0;
    else
        SelectedIndex = std::clamp(SelectedIndex, 0, static_cast<int>(FilteredList.size()) - 1);
}

void ServerListUtil::SelectServerByName(std::string_view serverName) {
    for (size_t i = 0; i < FilteredList.size(); ++i) {
        if (FilteredList[i].name == serverName) {
            SelectedIndex = static_cast<int>(i);
            return;
        }
    }
}

void ServerListUtil::ApplyServerConfig(const ServerConfig* serverConfig) {
    if (!serverConfig) {
        engine::Debug::LogError("[ServerListUtil] 服务器配置为空");
        return;
    }
    engine::Debug::Log("[ServerListUtil] 应用服务器配置: " + serverConfig->name);
    engine::Debug::Log("  - CDN URL: " + runtime::UrlForLog(serverConfig->cdn_url));
    engine::Debug::Log("  - GameInfo URL: " + runtime::UrlForLog(serverConfig->game_info));
    // The list comes from the network: only web addresses become the run's bases.
    if (!runtime::IsWebUrl(serverConfig->cdn_url) || !runtime::IsWebUrl(serverConfig->game_info)) {
        engine::Debug::LogError("[ServerListUtil] 服务器地址不是 http(s) 地址，未应用: " + serverConfig->name);
        return;
    }
    // A release build takes its bases only over https (plain http only to this device).
    if (PackageUtil::IsRelease()) {
        for (const auto& [key, url] : {std::pair<const char*, const std::string*>{"cdn_url", &serverConfig->cdn_url},
                                       {"game_info", &serverConfig->game_info}}) {
            if (const std::string why = runtime::SecureUrlProblem(*url); !why.empty()) {
                engine::Debug::LogError("[ServerListUtil] 服务器地址不安全，未应用: " + serverConfig->name + " " + key +
                                        " " + runtime::UrlForLog(*url) + " " + why);
                return;
            }
        }
    }
    PackageUtil::SetCdnUrl(serverConfig->cdn_url);
    PackageUtil::SetGameInfoUrl(serverConfig->game_info);
    engine::Debug::Log("[ServerListUtil] 服务器配置已应用");
}

engine::Routine ServerListUtil::FetchServerListStatic(std::string url, float timeout,
                                                      std::function<void(std::vector<ServerConfig>)> onSuccess,
                                                      std::function<void()> onFail) {
    auto util = std::make_shared<ServerListUtil>();
    // Made first: temporaries with destructors must not span the await.
    engine::Routine fetch = FetchRoutine(util, std::move(url), timeout, std::move(onSuccess), std::move(onFail));
    co_await std::move(fetch);
}

engine::Routine ServerListUtil::FetchRoutine(std::shared_ptr<ServerListUtil> self, std::string url, float timeout,
                                             std::function<void(std::vector<ServerConfig>)> onSuccess,
                                             std::function<void()> onFail) {
    auto fail = [&onFail] {
        try {
            if (onFail) onFail();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    };
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(static_cast<int>(std::ceil(timeout)));
    try {
        request->SendWebRequest();
    } catch (const std::exception& e) {
        engine::Debug::Log("[ServerListUtil] 获取服务器列表失败: " + std::string(e.what()));
        fail();
        co_return;
    }
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    while (!request->isDone()) {
        if (engine::Time::realtimeSinceStartupAsDouble() - start > timeout) {
            request->Abort();
            engine::Debug::Log(runtime::Format("[ServerListUtil] 获取服务器列表超时（{0}秒）", timeout));
            request->Dispose();
            fail();
            co_return;
        }
        co_await engine::NextFrame{};
    }
    if (request->result() == engine::WebRequest::Result::Success) {
        bool parsed = false;
        try {
            self->Parse(request->text());
            parsed = true;
        } catch (const std::exception& e) {
            engine::Debug::LogError("[ServerListUtil] 解析服务器列表失败: " + std::string(e.what()));
        }
        request->Dispose();
        if (!parsed) {
            fail();
        } else if (self->ServerList.empty()) {
            engine::Debug::Log("[ServerListUtil] 服务器列表为空");
            fail();
        } else {
            engine::Debug::Log(
                runtime::Format("[ServerListUtil] 成功获取服务器列表，共 {0} 个服务器", self->ServerList.size()));
            try {
                if (onSuccess) onSuccess(self->ServerList);
            } catch (const std::exception& e) {
                engine::Debug::LogException(e);
            }
        }
        co_return;
    }
    engine::Debug::Log("[ServerListUtil] 获取服务器列表失败: " + request->error());
    request->Dispose();
    fail();
}

engine::Routine ServerListUtil::Fetch(std::shared_ptr<ServerListUtil> self, std::string url,
                                      std::function<void()> onSuccess,
                                      std::function<void(const std::string&)> onError) {
    auto request = engine::WebRequest::Get(url);
    std::string error;
    std::shared_ptr<engine::WebRequestOperation> sending;
    try {
        sending = request->SendWebRequest();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (sending) {
        co_await sending;
        if (request->result() != engine::WebRequest::Result::Success) {
            error = request->error();
        } else {
            try {
                self->Parse(request->text());
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
    }
    request->Dispose();
    try {
        if (error.empty()) {
            if (onSuccess) onSuccess();
        } else if (onError) {
            onError(error);
        }
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace zantrel

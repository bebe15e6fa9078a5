#include "Network/ServiceApiHosts.h"

#include <map>
#include <mutex>
#include <utility>

namespace zantrel {

namespace {

using Key = std::pair<ServiceTarget, ServiceEnvironment>;

std::map<Key, std::string> BuiltIn() {
    // Reserved names that never resolve: a build without deployment settings cannot reach
    // anybody's servers by accident. Real addresses, the local development host included (plain
    // http on port 8004 of a machine on the developer's network), come from the channel settings.
    return {
        {{ServiceTarget::Mainland, ServiceEnvironment::Release}, "https://sdk-api.mainland.zantrel.invalid"},
        {{ServiceTarget::Overseas, ServiceEnvironment::Release}, "https://sdk-api.overseas.zantrel.invalid"},
        {{ServiceTarget::Mainland, ServiceEnvironment::Internal}, "https://sdk-api.internal.zantrel.invalid"},
        {{ServiceTarget::Overseas, ServiceEnvironment::Internal}, "https://sdk-api.internal.zantrel.invalid"},
        {{ServiceTarget::Mainland, ServiceEnvironment::Invitation}, "https://sdk-sandbox.mainland.zantrel.invalid"},
        {{ServiceTarget::Overseas, ServiceEnvironment::Invitation}, "https://sdk-sandbox.overseas.zantrel.invalid"},
        {{ServiceTarget::Mainland, ServiceEnvironment::Preview}, "https://sdk-preview.mainland.zantrel.invalid"},
        {{ServiceTarget::Mainland, ServiceEnvironment::DevelopLocal}, "http://sso.develop.zantrel.invalid"},
        {{ServiceTarget::Overseas, ServiceEnvironment::DevelopLocal}, "http://dev-local.invalid:8004"},
    };
}

struct Table {
    std::mutex mutex;
    std::map<Key, std::string> hosts = BuiltIn();
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

std::string ServiceApiHosts::Get(ServiceTarget target, ServiceEnvironment environment) {
    auto& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.hosts.find({target, environment});
    return it == table.hosts.end() ? std::string() : it->second;
}

void ServiceApiHosts::Set(ServiceTarget target, ServiceEnvironment environment, std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto& table = TheTable();
    std::lock_guard lock(table.mutex);
    if (base.empty())
        table.hosts.erase({target, environment});
    else
        table.hosts[{target, environment}] = std::move(base);
}

void ServiceApiHosts::Reset() {
    auto& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.hosts = BuiltIn();
}

}  // namespace zantrel

#include "Announcement/AnnouncementService.h"

#include "Announcement/GetAnnouncementRequest.h"
#include "Announcement/OperationsLogManager.h"
#include "Announcement/ServiceErrorExtension.h"
#include "Format.h"
#include "InvalidOperationError.h"
#include "JsonUtil.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

#include <mutex>
#include <stdexcept>

namespace zantrel {

namespace {

struct Holder {
    std::mutex mutex;
    std::shared_ptr<AnnouncementService> service;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

std::int64_t PopupTime(const runtime::Json& body, const char* key) { return runtime::GetInt64(body, key).value_or(0); }

}  // namespace

std::shared_ptr<AnnouncementService> AnnouncementService::Service() {
    if (!ModuleRegister::Service().SetupDone())
        throw runtime::InvalidOperationError("[TolvaOperations] 请先调用核心模块初始化方法");
    auto& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.service) holder.service = std::make_shared<AnnouncementService>();
    return holder.service;
}

void AnnouncementService::ResetService() {
    auto& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    holder.service.reset();
}

AnnouncementService::AnnouncementService()
    : Network(ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network)) {}

void AnnouncementService::ReadResponse(const runtime::Json& body, std::optional<AnnouncementGroup>& group,
                                       std::optional<OperationsError>& error) {
    auto log = OperationsLogManager::Manager();
    const std::int64_t begin = PopupTime(body, "pop_up_begin_unix");
    const std::int64_t end = PopupTime(body, "pop_up_end_unix");
    if (body.is_object() && !body.contains("list")) {
        log->Info("获取公告成功，当前没有公告数据");
        group = AnnouncementGroup({}, begin, end);
        return;
    }
    try {
        if (!body.is_object()) throw std::invalid_argument("the announcement answer is no JSON object");
        const runtime::Json& list = body.at("list");
        if (!list.is_array()) throw std::invalid_argument("\"list\" is no array: " + list.dump());
        std::vector<Announcement> announcements;
        announcements.reserve(list.size());
        for (const auto& item : list) announcements.push_back(item.get<Announcement>());
        log->Info(runtime::Format("获取公告成功 - {0} 条数据", list.size()));
        group = AnnouncementGroup(std::move(announcements), begin, end);
    } catch (const std::exception& e) {
        log->Error(runtime::Format("获取公告列表数据解析失败 - {0}", e.what()));
        error = OperationsError(-1, "公告数据内容解析失败");
    }
}

void AnnouncementService::FetchData(AnnouncementsAction announcementsAction) {
    OperationsLogManager::Manager()->Info("获取公告数据信息中...");
    if (!Network) {
        // No network module: the same outcome as a request that could not be made.
        OperationsError error(-1, "[TolvaOperations] 核心包缺少网络模块");
        OperationsLogManager::Manager()->Error(runtime::Format("获取公告列表失败 - {0}", error.Message()));
        if (announcementsAction) announcementsAction(AnnouncementGroup::Empty(), error);
        return;
    }
    ResultCallable<runtime::Json> callable(
        [announcementsAction](const runtime::Json& body) {
            std::optional<AnnouncementGroup> group;
            std::optional<OperationsError> error;
            ReadResponse(body, group, error);
            if (announcementsAction) announcementsAction(group, error);
        },
        [announcementsAction](const ServiceError& error) {
            OperationsLogManager::Manager()->Error(runtime::Format(
                "获取公告列表失败 - {0}", runtime::Format("code: {0}, message: {1}", error.Code(), error.Message())));
            if (announcementsAction)
                announcementsAction(AnnouncementGroup::Empty(), ServiceErrorExtension::ToOperationsError(error));
        });
    Network->Send(std::make_shared<GetAnnouncementRequest>(), std::move(callable));
}

}  // namespace zantrel

/*
 * Supplies what the back-ends share: the SDK core start, passed on to its own agent, and the
 * announcement lookup. The lookup turns fetched data, an error or an empty result into a single
 * call of the callback.
 */
#include "TolvaAccount/BaseAccountSDK.h"
#include "Format.h"

#include "Announcement/TolvaOperations.h"
#include "Debug.h"
#include "TolvaSDKInitializeAgent.h"

namespace zantrel {

void BaseAccountSDK::InitSDK(bool isRelease) { TolvaSDKInitializeAgent::Instance().InitSDK(isRelease); }

void BaseAccountSDK::FetchAnnouncement(AnnouncementCallback callback) {
    TolvaOperations::Announcement()->FetchData(
        [callback](const std::optional<AnnouncementGroup>& group, const std::optional<OperationsError>& error) {
            // An empty callback is accepted; an unread announcement is then still marked as read.
            auto answer = [&](std::optional<std::string> title, std::optional<std::string> content) {
                if (callback) callback(title, content);
            };
            if (error) {
                engine::Debug::LogError(runtime::Format("Announcement=> FetchData - errorCode: {0}, errorMessage: {1}",
                                                        error->Code(), error->Message()));
                answer(std::nullopt, std::nullopt);
                return;
            }
            if (group)
                for (const auto& announcement : group->Announcements) {
                    if (announcement.IsRead()) continue;
                    // Marked before the answer goes out, so a callback that fetches again does not
                    // depend on its own return for the mark. Each fetch uses up one announcement.
                    announcement.SetIsRead(true);
                    answer(announcement.Title, announcement.Content);
                    return;
                }
            // Covers both a missing group and a group without unread entries.
            answer(std::nullopt, std::nullopt);
        });
}

void BaseAccountSDK::OpenWechatMiniGame(const std::string&, const std::string&, const std::string&) {}

}  // namespace zantrel

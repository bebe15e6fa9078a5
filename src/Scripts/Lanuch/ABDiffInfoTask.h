#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zantrel {

class GameLaunchInfo;

// Launch task ABDiffInfo (3): merges the signed diff table over the base table (none when the game
// info names no diff), makes the merged table current in the asset layer and loads the bundle
// manifest; four reads at most, then ABDiffInfoFail; no manifest shows CDNManifest. Shipped files
// that changed since the package was built are taken off the shipped-package list.
class ABDiffInfoTask {
public:
    ABDiffInfoTask() = delete;

    static void Run(GameLaunchInfo& screen);

private:
    static void StartABDiffCheck(const std::shared_ptr<GameLaunchInfo>& screen);
    static void LoadDiffEnd(const std::shared_ptr<GameLaunchInfo>& screen);
    // One request of the bundle manifest; a missing manifest is asked for again at once, up to
    // kManifestRequests requests in all (apart from the table reads' RetryCount), then CDNManifest.
    static constexpr int kManifestRequests = 4;
    static void LoadManifest(const std::shared_ptr<GameLaunchInfo>& screen, int request);
    static void ReconcileShipped(GameLaunchInfo& screen, const std::vector<std::string>& names, const char* folder);
};

}  // namespace zantrel

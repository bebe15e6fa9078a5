// grintax-devserver: the local servers as a program, for the demo and manual runs.
#include "ClientSettings.h"
#include "ProgramOptions.h"
#include "Server.h"
#include "endpoints/ABTestEndpoints.h"
#include "endpoints/AccountEndpoints.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/GameInfoEndpoints.h"
#include "endpoints/GameSocketEndpoints.h"
#include "endpoints/LiveLinkEndpoint.h"
#include "endpoints/PayEndpoints.h"
#include "endpoints/PerfAnalyzerEndpoints.h"
#include "endpoints/PrivacyEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>

int main(int argc, char** argv) {
    devserver::ProgramOptions options;
    try {
        options = devserver::ProgramOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grintax-devserver: %s\n%s", e.what(), devserver::ProgramOptions::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(devserver::ProgramOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.server.content.empty() && !std::filesystem::is_directory(options.server.content)) {
        std::fprintf(stderr, "grintax-devserver: --content %s is not a folder\n", options.server.content.c_str());
        return 2;
    }

    // Signals are taken by sigtimedwait below; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::AccountSettings accountSettings;
    try {
        if (!options.accounts.empty()) accountSettings.book = devserver::AccountBook::LoadFile(options.accounts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grintax-devserver: %s\n", e.what());
        return 2;
    }
    // One line at a time on standard output, from any server thread.
    const auto printLine = [](const std::string& line) {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (options.accessLog) options.server.accessLog = printLine;

    try {
        devserver::Server server(options.server);
        if (!options.faults.empty()) server.Faults().LoadFile(options.faults);
        // One app table: the account server's login options show in the app configuration.
        accountSettings.apps = devserver::SdkAppTable::WithDemoApp();
        devserver::RegisterSdkCoreEndpoints(server, {accountSettings.apps, nullptr});
        auto accounts = std::make_shared<devserver::AccountEndpoints>(std::move(accountSettings));
        devserver::RegisterAccountEndpoints(server, accounts);
        auto perfAnalyzer = std::make_shared<devserver::PerfAnalyzerEndpoints>();
        if (!options.perfFeature.empty()) {
            auto reply = perfAnalyzer->GetConfigReply();
            reply.feature = options.perfFeature;
            perfAnalyzer->SetConfigReply(std::move(reply));
        }
        if (!options.reports.empty()) perfAnalyzer->SetReportStore(options.reports, printLine);
        devserver::RegisterPerfAnalyzerEndpoints(server, perfAnalyzer);
        devserver::RegisterGameInfoEndpoints(server, devserver::GameInfoEndpoints::ForContent(options.server.content));
        devserver::RegisterPrivacyEndpoints(server);
        devserver::RegisterAnnouncementEndpoints(server);
        devserver::RegisterGameSocketEndpoints(server);
        devserver::RegisterLiveLinkEndpoint(
            server, std::make_shared<devserver::LiveLinkEndpoint>(
                        devserver::LiveLinkEndpoint::Options{options.liveLinkRecords, printLine}));
        // The pay server takes the account server's access tokens as its bearers.
        devserver::PayEndpoints::Settings pay;
        pay.apps = accounts->apps();
        pay.userOfToken = [accounts](const std::string& token) { return accounts->UserOfToken(token); };
        pay.ordersFile = options.payOrders;
        devserver::RegisterPayEndpoints(server, std::make_shared<devserver::PayEndpoints>(std::move(pay)));
        // The A/B key pairs come from the channel settings, never from code.
        const bool ownSettings = !options.settings.empty();
        const std::filesystem::path settings =
            ownSettings ? options.settings : std::filesystem::path(GRINTAX_DEFAULT_SETTINGS);
        devserver::ABTestEndpoints::Keys abKeys;
        try {
            abKeys = devserver::ABTestEndpoints::KeysFromSettingsFile(settings);
        } catch (const std::exception& e) {
            if (ownSettings) throw;
            std::fprintf(stderr, "grintax-devserver: %s; the A/B endpoint knows no key\n", e.what());
        }
        devserver::RegisterABTestEndpoints(server, std::make_shared<devserver::ABTestEndpoints>(std::move(abKeys)));
        server.Start();
        // Written before the ports are printed, so whoever waits for them finds the file.
        if (!options.writeSettings.empty()) {
            devserver::ClientSettingsTarget target{server.Port(), server.WebSocketPort(), {}};
            if (!options.server.content.empty())
                target.contentPublicKey = devserver::ContentPublicKey(options.server.content);
            devserver::WriteClientSettings(settings, options.writeSettings, target);
        }
        std::printf("listening on 127.0.0.1:%d\n", server.Port());
        std::printf("websocket on 127.0.0.1:%d\n", server.WebSocketPort());
        std::fflush(stdout);

        int signal = 0;
        if (options.seconds) {
            double whole = std::floor(*options.seconds);
            timespec limit{static_cast<time_t>(whole), static_cast<long>((*options.seconds - whole) * 1e9)};
            do {
                signal = sigtimedwait(&stopSignals, nullptr, &limit);
            } while (signal < 0 && errno == EINTR);
        } else {
            sigwait(&stopSignals, &signal);
        }
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grintax-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}

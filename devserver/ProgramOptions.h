#pragma once

#include "ServerOptions.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// The command line of grintax-devserver.
struct ProgramOptions {
    ServerOptions server;
    std::filesystem::path faults;     // --faults FILE: JSON fault table
    std::filesystem::path settings;   // --settings FILE: channel settings with the A/B key pairs; empty: the default
    std::filesystem::path accounts;   // --accounts FILE: the account server's accounts
    std::filesystem::path payOrders;  // --pay-orders FILE: the pay server's orders across runs
    bool accessLog = false;           // --access-log: "METHOD /path status" per request on stdout
    std::string perfFeature;          // --perf-feature TEXT: the analysis configuration's "feature" (switches closed)
    std::filesystem::path writeSettings;  // --write-settings FILE: the client's settings for this server
    std::filesystem::path
        reports;  // --reports DIR: uploaded reports stored as DIR/report-NNNN.json, screenshots as DIR/<name>.jpg
    std::size_t liveLinkRecords = 10;  // --live-link-records K: frame records before the live link's "up_report"
    std::optional<double> seconds;     // --seconds N: stop after N seconds; none: until SIGINT or SIGTERM
    bool help = false;

    // Throws std::invalid_argument naming the bad argument.
    static ProgramOptions Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace devserver

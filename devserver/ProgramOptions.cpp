#include "ProgramOptions.h"

#include <charconv>
#include <stdexcept>

namespace devserver {
namespace {

int ParsePort(const std::string& flag, const std::string& text) {
    int port = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw std::invalid_argument(flag + " needs a port number 0..65535, not \"" + text + "\"");
    return port;
}

}  // namespace

std::string ProgramOptions::Usage() {
    return "usage: grintax-devserver [--port N] [--ws-port N] [--content DIR] [--faults FILE] [--settings FILE]\n"
           "                         [--accounts FILE] [--pay-orders FILE] [--access-log] [--perf-feature TEXT]\n"
           "                         [--reports DIR] [--live-link-records K] [--no-ranges] [--write-settings FILE]\n"
           "                         [--seconds N]\n"
           "  --port N       HTTP port on 127.0.0.1 (0, the default, picks a free one)\n"
           "  --ws-port N    WebSocket port on 127.0.0.1 (0, the default, picks a free one)\n"
           "  --content DIR  serve DIR's files under their relative paths\n"
           "  --faults FILE  JSON fault table: [{\"path\": \"/x\", \"status\": 500, \"firstN\": 2}, ...]\n"
           "  --settings FILE channel settings whose \"tolvaDB\" key pairs the A/B endpoint accepts\n"
           "                 (default: the repository's resources/ChannelSettings/ChannelSettings.json)\n"
           "  --write-settings FILE  once listening, write the client's channel settings for this server to\n"
           "                 FILE: the --settings file with every local address moved to the server's ports,\n"
           "                 the CDN at the server's root and the --content folder's signing key\n"
           "  --accounts FILE  JSON accounts of the account server: {\"smsCode\": \"123456\", \"authItems\": [...],\n"
           "                 \"accounts\": [{\"account\", \"password\", \"userId\", \"guest\", \"limit\", "
           "\"unblockedAt\",\n"
           "                 \"deadline\", \"bindAccount\", \"tokenTtl\", \"nppaStatus\", \"adult\", "
           "\"remainTime\"}]}\n"
           "                 (the scripted smsCode, default 123456, works for every account)\n"
           "  --pay-orders FILE  keep the pay server's orders in FILE, read again at the next start\n"
           "  --access-log   print \"METHOD /path status\" for every request on standard output\n"
           "  --perf-feature TEXT  the analysis configuration's \"feature\": the analyzer switches to close, as "
           "\"5,21\"\n"
           "  --reports DIR  store every accepted report upload as DIR/report-NNNN.json (from 0001) and print\n"
           "                 \"upload2: report-NNNN.json <Normal|AppKill> <records> records <bytes> bytes\"\n"
           "                 and every screenshot as DIR/<name>.jpg, printing \"upload_image: <name>.jpg <bytes> "
           "bytes\"\n"
           "  --live-link-records K  frame records the live link \"/client\" takes before it asks for the report\n"
           "                 (\"up_report\"; default 10)\n"
           "  --no-ranges    answer Range requests of the content with the whole file (200)\n"
           "  --seconds N    stop after N seconds (default: run until SIGINT or SIGTERM)\n";
}

ProgramOptions ProgramOptions::Parse(const std::vector<std::string>& args) {
    ProgramOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag == "--access-log") {
            options.accessLog = true;
            continue;
        }
        if (flag == "--no-ranges") {
            options.server.ranges = false;
            continue;
        }
        if (flag != "--port" && flag != "--ws-port" && flag != "--content" && flag != "--faults" &&
            flag != "--settings" && flag != "--accounts" && flag != "--pay-orders" && flag != "--perf-feature" &&
            flag != "--reports" && flag != "--live-link-records" && flag != "--write-settings" && flag != "--seconds")
            throw std::invalid_argument("unknown argument \"" + flag + "\"");
        if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
        const std::string& value = args[++i];
        if (flag == "--port")
            options.server.port = ParsePort(flag, value);
        else if (flag == "--ws-port")
            options.server.webSocketPort = ParsePort(flag, value);
        else if (flag == "--content")
            options.server.content = value;
        else if (flag == "--faults")
            options.faults = value;
        else if (flag == "--settings")
            options.settings = value;
        else if (flag == "--accounts")
            options.accounts = value;
        else if (flag == "--pay-orders")
            options.payOrders = value;
        else if (flag == "--perf-feature")
            options.perfFeature = value;
        else if (flag == "--reports")
            options.reports = value;
        else if (flag == "--write-settings")
            options.writeSettings = value;
        else if (flag == "--live-link-records") {
            std::size_t records = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), records);
            if (ec != std::errc() || end != value.data() + value.size() || records == 0)
                throw std::invalid_argument("--live-link-records needs a positive whole number, not \"" + value + "\"");
            options.liveLinkRecords = records;
        } else {
            double seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || !(seconds > 0))
                throw std::invalid_argument("--seconds needs a positive number, not \"" + value + "\"");
            options.seconds = seconds;
        }
    }
    return options;
}

}  // namespace devserver

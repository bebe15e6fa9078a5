#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace report {

// Reads performance reports and their pieces into JSON under the format's field names, with
// every value as written (scaled integers, not the floats behind them). Anything malformed
// throws ReportError naming the field and its byte offset. Stateless and thread-safe.
class ReportDecoder {
public:
    using Json = nlohmann::ordered_json;

    // The inflated body may not grow beyond this (a GZip bomb ends as an error).
    static constexpr std::size_t kMaxBodyBytes = 256u << 20;

    struct Summary {
        std::string type;         // "Normal" or "AppKill"
        std::size_t records = 0;  // frame records in the body
        unsigned frameIndex = 0;  // the tail's closed-period count
        std::size_t bytes = 0;    // the whole file
    };

    struct Report {
        Json json;
        Summary summary;
    };

    // A whole report file: int32 length, GZip body, "v", type byte, header to the end.
    static Report DecodeReport(std::span<const uint8_t> file);
    // Exactly one frame record (a live-link message).
    static Json DecodeRecord(std::span<const uint8_t> bytes);
    // Frame records back to back (the sync's data piece); an empty piece is an empty list.
    static Json DecodeRecords(std::span<const uint8_t> bytes);
    // One header, nothing after it (the sync's meta piece).
    static Json DecodeHeader(std::span<const uint8_t> bytes);
    // One tail with its general view, nothing after it (the sync's report piece).
    static Json DecodeTail(std::span<const uint8_t> bytes);

    // "<Normal|AppKill> <records> records, frameIndex <n>, <bytes> bytes"
    static std::string SummaryLine(const Summary& summary);
};

}  // namespace report

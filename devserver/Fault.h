#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <optional>

namespace devserver {

// What the server does wrong to a request, in this order: hold, delay, drop;
// else answer (status replaces the endpoint), then empty, corrupt or truncate the
// body, and send it slowly or stall part way. Offsets count bytes of the body as
// sent (of the range, for a Range answer).
struct Fault {
    bool hold = false;                   // wait until the test releases the path (Server::Release)
    std::chrono::milliseconds delay{0};  // wait before answering
    bool drop = false;                   // close the connection without an answer
    std::optional<int> status;           // answer with this status and a short text; the endpoint is not run
    bool emptyBody = false;              // answer with an empty body
    // Send the headers for the whole body, then only this many body bytes, then close.
    std::optional<std::size_t> truncateAt;
    // Flip every bit of the body byte at this offset (when the body is that long).
    std::optional<std::size_t> corruptAt;
    // Send the body at about this many bytes per second.
    std::optional<std::size_t> bytesPerSecond;
    // Send this many body bytes, then nothing more until the client hangs up or the
    // server stops (the headers promise the whole body).
    std::optional<std::size_t> stallAfter;
    // Only the first N matching requests get the fault ("fail the first N" is status + firstN).
    std::optional<int> firstN;

    // Keys: "hold", "delayMs", "drop", "status", "emptyBody", "truncateAt", "corruptAt",
    // "bytesPerSecond", "stallAfter", "firstN".
    // Throws std::invalid_argument for unknown keys or wrong types.
    static Fault FromJson(const nlohmann::json& json);
};

}  // namespace devserver

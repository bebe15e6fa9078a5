#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

// One HTTP request as an endpoint sees it.
struct Request {
    std::string method;                                       // as sent, e.g. "GET", "HEAD", "POST"
    std::string path;                                         // decoded, without the query
    std::string query;                                        // raw text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> params;  // decoded query parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // One part of a multipart/form-data body (the body itself is then empty).
    struct FormPart {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    std::vector<FormPart> formParts;

    // First value, header names compared without regard to case; empty when absent.
    std::string Header(std::string_view name) const;
    std::string Param(std::string_view name) const;
    // The first form part of that field name; none when absent.
    const FormPart* Part(std::string_view name) const;
    // The body parsed as JSON; throws nlohmann::json::parse_error on bad JSON,
    // which the server answers with 400.
    nlohmann::json Json() const;
};

}  // namespace devserver

#pragma once

#include "Request.h"
#include "Response.h"

#include <filesystem>
#include <optional>

namespace devserver {

// Serves the files of one folder (a built CDN tree) under their relative paths,
// for GET and HEAD. Nothing outside the folder is served: ".." segments and
// links that lead out are refused. With ranges on, a single "bytes=a-b", "bytes=a-"
// or "bytes=-n" range is answered 206 with Content-Range (416 when it lies past the
// end); several ranges or a malformed header get the whole file.
class StaticContent {
public:
    explicit StaticContent(std::filesystem::path root);

    // The file's response, or none when the request is not for a file below the root.
    std::optional<Response> Serve(const Request& request, bool ranges = true) const;

    static std::string ContentTypeFor(const std::filesystem::path& file);

private:
    std::filesystem::path root_;  // canonical
};

}  // namespace devserver

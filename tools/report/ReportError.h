#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace report {

// A report, record or sync piece that does not decode: what is wrong and the byte where it was
// found (in the file, or in the inflated body when what says "in the body"; for bad GZip data,
// where inflation stopped).
// what() is "<what> at byte <offset>".
class ReportError : public std::runtime_error {
public:
    ReportError(std::string problem, std::size_t offset)
        : std::runtime_error(problem + " at byte " + std::to_string(offset)),
          problem_(std::move(problem)),
          offset_(offset) {}

    const std::string& Problem() const { return problem_; }
    std::size_t Offset() const { return offset_; }

private:
    std::string problem_;
    std::size_t offset_;
};

}  // namespace report

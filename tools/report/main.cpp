// grintax-report: prints a performance report, a lone frame record or a crash-safe sync piece as
// JSON, or a report's one-line summary. Exit 0 when it decodes, 1 when it does not (or cannot be
// read), 2 for a wrong command line.
#include "ReportDecoder.h"
#include "ReportError.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the exit code for a wrong command line, so callers can write return Usage(). The help
// option drops that value and exits 0.
int Usage() {
    std::fputs(
        "usage: grintax-report [--summary] [--record | --records | --header | --tail] FILE\n"
        "  FILE       a report file (or a sync piece, told by its name: SyncFileMeta.txt is a header,\n"
        "             SyncFileReport.txt a tail, SyncFileData.txt frame records)\n"
        "  --summary  one line: <Normal|AppKill> <records> records, frameIndex <n>, <bytes> bytes\n"
        "  --record   FILE holds exactly one frame record (a live-link message)\n"
        "  --records  FILE holds frame records back to back\n"
        "  --header   FILE holds one report header\n"
        "  --tail     FILE holds one report tail with its general view\n",
        stderr);
    return 2;
}

// Guess stands for "no kind option given"; main replaces it through FromName before decoding.
enum class Kind { Guess, Report, Record, Records, Header, Tail };

// Compares only the last path component, exactly and with case: "dir/SyncFileData.txt" gives
// Records, while "syncfiledata.txt" falls through to Report. The file is not opened here.
Kind FromName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name == "SyncFileMeta.txt") return Kind::Header;
    if (name == "SyncFileReport.txt") return Kind::Tail;
    if (name == "SyncFileData.txt") return Kind::Records;
    return Kind::Report;
}

}  // namespace

int main(int argc, char** argv) {
    bool summary = false;
    Kind kind = Kind::Guess;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Starts fresh for each argument, so the check at the loop's end reacts only to an
        // argument that names a kind. A second one, even a repeat such as "--tail --tail", is a
        // usage error, while --summary may be repeated.
        Kind chosen = Kind::Guess;
        if (arg == "--summary")
            summary = true;
        else if (arg == "--record")
            chosen = Kind::Record;
        else if (arg == "--records")
            chosen = Kind::Records;
        else if (arg == "--header")
            chosen = Kind::Header;
        else if (arg == "--tail")
            chosen = Kind::Tail;
        else if (arg == "-h" || arg == "--help") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else if (file.empty())
            file = arg;
        else
            return Usage();
        if (chosen != Kind::Guess) {
            if (kind != Kind::Guess) return Usage();
            kind = chosen;
        }
    }
    // Also catches an empty argument, which the loop accepts as a name but which leaves file
    // empty.
    if (file.empty()) return Usage();
    if (kind == Kind::Guess) kind = FromName(file);
    // Has to follow the name lookup: --summary with SyncFileMeta.txt resolves to Header and is
    // refused with exit code 2, although no kind option was given.
    if (summary && kind != Kind::Report) {
        std::fputs("grintax-report: --summary reads a whole report\n", stderr);
        return 2;
    }

    // Binary mode keeps Windows from translating line endings, which would alter the data and
    // shift the byte offsets in errors.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "grintax-report: cannot read %s\n", file.c_str());
        return 1;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. An empty file gives an empty vector, which goes on to the decoder like any
    // other input.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "grintax-report: cannot read %s\n", file.c_str());
        return 1;
    }

    try {
        report::ReportDecoder::Json json;
        switch (kind) {
            case Kind::Record:
                json = report::ReportDecoder::DecodeRecord(bytes);
                break;
            case Kind::Records:
                json = report::ReportDecoder::DecodeRecords(bytes);
                break;
            case Kind::Header:
                json = report::ReportDecoder::DecodeHeader(bytes);
                break;
            case Kind::Tail:
                json = report::ReportDecoder::DecodeTail(bytes);
                break;
            // Reached for Report only, since Guess was resolved above. The summary comes out of a
            // full decode, so a malformed report fails with --summary too.
            default: {
                auto decoded = report::ReportDecoder::DecodeReport(bytes);
                if (summary) {
                    std::printf("%s\n", report::ReportDecoder::SummaryLine(decoded.summary).c_str());
                    return 0;
                }
                json = std::move(decoded.json);
            }
        }
        // Printing waits until decoding has finished, so a ReportError leaves standard output
        // empty. The ordered JSON type keeps its keys in insertion order, indented here by two
        // spaces.
        std::printf("%s\n", json.dump(2).c_str());
    } catch (const report::ReportError& e) {
        std::fprintf(stderr, "grintax-report: %s\n", e.what());
        return 1;
    }
    return 0;
}

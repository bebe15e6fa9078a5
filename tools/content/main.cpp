// grintax-content: builds the downloadable content (bundles, manifests, signed path-hash tables,
// CDN tree) from a content folder. See README.md.
#include "ContentBuilder.h"
#include "ContentError.h"
#include "ContentSigner.h"
#include "AtomicFile.h"
#include "Ed25519.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Returns the exit code for a malformed command line, 2, which callers pass straight on; failures
// while working give 1.
int Usage() {
    std::cerr << "usage:\n"
                 "  grintax-content keygen --out KEYDIR [--force]\n"
                 "  grintax-content build --content DIR --out DIR --key KEYDIR [--base-name NAME]\n"
                 "                        [--diff-name NAME [--previous-table FILE]] [--file LOGICAL=PATH]...\n"
                 "  grintax-content verify --table FILE (--key KEYDIR | --public-key HEX)\n";
    return 2;
}

// An unknown option, or --out as the last argument without a value, ends in the usage text before
// any key is written.
int Keygen(const std::vector<std::string>& args) {
    std::string out;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--force")
            force = true;
        else
            return Usage();
    }
    if (out.empty()) return Usage();
    // Keeping an existing pair also counts as success, so running keygen again without --force
    // returns 0.
    const bool wrote = content::ContentSigner::GenerateKeyPair(out, force);
    std::cout << (wrote ? "wrote key pair in " : "kept the key pair in ") << out << "\n";
    return 0;
}

// Collects the options into BuildOptions and hands them to ContentBuilder. A repeated option
// overwrites its earlier value, except --file, which adds an entry each time.
int BuildCommand(const std::vector<std::string>& args) {
    content::BuildOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last matches no branch below and falls through to
        // Usage.
        const bool hasValue = i + 1 < args.size();
        if (a == "--content" && hasValue)
            o.contentDir = args[++i];
        else if (a == "--out" && hasValue)
            o.outDir = args[++i];
        else if (a == "--key" && hasValue)
            o.keyDir = args[++i];
        else if (a == "--base-name" && hasValue)
            o.baseName = args[++i];
        else if (a == "--diff-name" && hasValue)
            o.diffName = args[++i];
        else if (a == "--previous-table" && hasValue)
            o.previousTable = args[++i];
        else if (a == "--file" && hasValue) {
            const std::string& spec = args[++i];
            // The split is at the first '=', so the path may contain more of them: "a=b=c" gives
            // logical path "a" and file "b=c". An empty half on either side is refused.
            const auto eq = spec.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == spec.size()) return Usage();
            o.extraFiles.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        } else {
            return Usage();
        }
    }
    // Only the three folders are required; the base name has a default and the diff options may
    // stay empty.
    if (o.contentDir.empty() || o.outDir.empty() || o.keyDir.empty()) return Usage();
    const auto result = content::ContentBuilder::Build(o);
    std::cout << "built " << result.files.size() << " files into " << o.outDir.string() << "/StreamingAssets ("
              << result.summary["baseTable"].get<std::string>() << ")\n";
    return 0;
}

int Verify(const std::vector<std::string>& args) {
    std::string table, keyDir, keyHex;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--table" && i + 1 < args.size())
            table = args[++i];
        else if (args[i] == "--key" && i + 1 < args.size())
            keyDir = args[++i];
        else if (args[i] == "--public-key" && i + 1 < args.size())
            keyHex = args[++i];
        else
            return Usage();
    }
    // The two emptiness tests are equal when both key sources or neither were given, so exactly
    // one must be present.
    if (table.empty() || keyDir.empty() == keyHex.empty()) return Usage();
    runtime::Ed25519::PublicKey key{};
    if (!keyDir.empty()) {
        // Load needs the private key file even though only the public half is used here. The key
        // is copied out before the temporary signer is destroyed.
        key = content::ContentSigner::Load(keyDir).publicKey();
    } else {
        auto parsed = runtime::Ed25519::KeyFromText(keyHex);
        if (!parsed) throw content::ContentError("malformed public key");
        key = *parsed;
    }
    auto data = runtime::AtomicFile::Read(table);
    auto sig = runtime::AtomicFile::Read(table + ".sig", 1024);
    if (!data || !sig) throw content::ContentError("cannot read " + table + " and its .sig");
    const bool ok = content::ContentSigner::Verify(key, *data, *sig);
    std::cout << table << (ok ? ": signature good\n" : ": signature BAD\n");
    // A bad signature gives exit code 1, the same as an exception caught in main; the printed text
    // tells them apart.
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // This check must come first: argv[1] and the range starting at argv + 2 need at least one
    // argument.
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "keygen") return Keygen(args);
        if (command == "build") return BuildCommand(args);
        if (command == "verify") return Verify(args);
        return Usage();
    } catch (const std::exception& e) {
        std::cerr << "grintax-content: " << e.what() << "\n";
        return 1;
    }
}

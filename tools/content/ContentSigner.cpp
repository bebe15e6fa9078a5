/*
 * Creates, loads and uses the Ed25519 key pair that signs content. GenerateKeyPair stores the
 * private seed first and the public key second, both as hex text. Load needs only the seed: it
 * derives the public key from it and reads the public file merely to check that the two agree. A
 * loaded signer holds both keys and signs with the private one, while Verify is static and needs
 * only a public key.
 */
#include "ContentSigner.h"

#include "AtomicFile.h"
#include "ContentError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace content {

namespace fs = std::filesystem;
using runtime::Ed25519;

namespace {

// The seed is a secret: the file is owner-only from its creation on, then renamed into place.
bool WriteSecret(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if the name exists, so the owner-only mode applies to a file
    // created here. The unlink before it clears a leftover from an interrupted run.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the final name is not switched to contents that
    // are still unwritten.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ContentSigner::GenerateKeyPair(const fs::path& keyDir, bool force) {
    std::error_code ec;
    const fs::path priv = keyDir / kPrivateKeyFile;
    const fs::path pub = keyDir / kPublicKeyFile;
    // Only the private file decides whether a pair exists; a lone public file is overwritten.
    if (!force && fs::exists(priv, ec)) return false;
    fs::create_directories(keyDir, ec);
    if (ec) throw ContentError("cannot create key folder " + keyDir.string() + ": " + ec.message());
    const auto pair = Ed25519::GenerateKeyPair();
    if (!WriteSecret(priv, Ed25519::KeyToHex(pair.privateKey) + "\n"))
        throw ContentError("cannot write " + priv.string());
    std::string error;
    if (!runtime::AtomicFile::WriteText(pub, Ed25519::KeyToHex(pair.publicKey) + "\n", &error))
        throw ContentError("cannot write " + pub.string() + ": " + error);
    return true;
}

ContentSigner ContentSigner::Load(const fs::path& keyDir) {
    const fs::path priv = keyDir / kPrivateKeyFile;
    auto text = runtime::AtomicFile::ReadText(priv, 4096);
    if (!text) throw ContentError("no private key at " + priv.string() + " (run keygen)");
    auto seed = Ed25519::KeyFromText(*text);
    if (!seed) throw ContentError("malformed private key in " + priv.string());
    Ed25519::KeyPair pair;
    pair.privateKey = *seed;
    pair.publicKey = Ed25519::PublicKeyOf(*seed);
    const fs::path pub = keyDir / kPublicKeyFile;
    // An absent public file is accepted, since the key was already derived from the seed.
    if (auto pubText = runtime::AtomicFile::ReadText(pub, 4096)) {
        auto key = Ed25519::KeyFromText(*pubText);
        if (!key || *key != pair.publicKey) throw ContentError(pub.string() + " does not match " + priv.string());
    }
    return ContentSigner(pair);
}

std::string ContentSigner::publicKeyHex() const { return Ed25519::KeyToHex(keys_.publicKey); }

Ed25519::Signature ContentSigner::Sign(std::span<const uint8_t> data) const {
    return Ed25519::Sign(keys_.privateKey, data);
}

bool ContentSigner::Verify(const Ed25519::PublicKey& key, std::span<const uint8_t> data,
                           std::span<const uint8_t> signature) {
    return Ed25519::Verify(key, data, signature);
}

}  // namespace content

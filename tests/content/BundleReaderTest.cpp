#include "ContentFixture.h"

#include "Content/BundleCodec.h"
#include "Content/BundleReader.h"
#include "Content/BundleWriter.h"
#include "Content/LittleEndianWriter.h"
#include "Hash.h"

#include <algorithm>
#include <numeric>
#include <random>

using namespace engine;
using contenttest::Bytes;
using contenttest::TempDir;

namespace {

std::vector<uint8_t> Compressible() { return std::vector<uint8_t>(4000, 'x'); }

std::vector<uint8_t> SampleBundle() {
    BundleWriter w("43df598208.bundle");
    w.Add("Assets/Bundle/Base/Main.prefab", AssetKind::Template, Bytes(R"({"name":"Main"})"));
    w.Add("Assets/Bundle/Base/Big.bytes", AssetKind::Text, Compressible(), R"({"note":"packed"})");
    w.Add("Assets/Bundle/Base/Empty.txt", AssetKind::Text, {});
    w.Add("Assets/Bundle/Base/Zantrel.Grintax.Main.dll", AssetKind::Text,
          Bytes("\x7f"
                "ELF"));
    return w.Finish();
}

// Recomputes the trailing SHA-256, so that a mutation reaches the checks behind it.
void Reseal(std::vector<uint8_t>& b) {
    if (b.size() < BundleCodec::kTrailerSize) return;
    const auto d = runtime::Sha256(std::span<const uint8_t>(b.data(), b.size() - BundleCodec::kTrailerSize));
    std::copy(d.begin(), d.end(), b.end() - BundleCodec::kTrailerSize);
}

void ReadEverything(const BundleReader& r) {
    for (size_t i = 0; i < r.Entries().size(); ++i) (void)r.Read(i);
    (void)r.Find("Main");
}

TEST(BundleReaderTest, RoundTripFromMemoryAndFile) {
    const auto image = SampleBundle();
    TempDir dir;
    contenttest::WriteBytes(dir.path() / "b.bundle", image);
    std::vector<std::unique_ptr<BundleReader>> readers;
    readers.push_back(BundleReader::OpenMemory(image));
    readers.push_back(BundleReader::OpenFile(dir.path() / "b.bundle"));
    for (const auto& reader : readers) {
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->Name(), "43df598208.bundle");
        EXPECT_FALSE(reader->IsScene());
        ASSERT_EQ(reader->Entries().size(), 4u);
        EXPECT_EQ(reader->Read(0), Bytes(R"({"name":"Main"})"));
        EXPECT_EQ(reader->Read(1), Compressible());
        EXPECT_EQ(reader->Read(2), std::vector<uint8_t>{});
        EXPECT_EQ(reader->Entries()[1].codec, EntryCodec::Deflate);
        EXPECT_LT(reader->Entries()[1].storedSize, 200u);
        EXPECT_EQ(reader->Entries()[0].codec, EntryCodec::Stored);
        EXPECT_EQ(reader->Entries()[1].metadata, R"({"note":"packed"})");
        EXPECT_FALSE(reader->Read(99));
    }
}

TEST(BundleReaderTest, GoldenBytes) {
    BundleWriter w("b");
    w.Add("a/x.txt", AssetKind::Text, Bytes("hi"));
    const auto image = w.Finish();
    ASSERT_EQ(image.size(), 32u + 50u + 2u + 32u);
    const std::string expected =
        "5a5442554e444c45"
        "0100"
        "0000"
        "01000000"
        "32000000"
        "00000000"
        "0200000000000000"  // header
        "0100"
        "62"  // name
        "0700"
        "612f782e747874"
        "01"
        "00"
        "0000000000000000"
        "0200000000000000"
        "0200000000000000"
        "fa3826eae94288ea"
        "00000000"  // entry
        "6869";     // data
    EXPECT_EQ(runtime::ToHex(std::span<const uint8_t>(image.data(), image.size() - 32)), expected);
    const auto digest = runtime::Sha256(std::span<const uint8_t>(image.data(), image.size() - 32));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), image.end() - 32));
}

TEST(BundleReaderTest, WriterIsDeterministicAndMarksScenes) {
    EXPECT_EQ(SampleBundle(), SampleBundle());
    BundleWriter w("s.bundle");
    w.SetScene(true);
    w.Add("Assets/Scenes/Runtime/Stage1.scene", AssetKind::Scene, Bytes(R"({"roots":[]})"));
    auto r = BundleReader::OpenMemory(w.Finish());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsScene());
}

TEST(BundleReaderTest, ThreeLookups) {
    auto r = BundleReader::OpenMemory(SampleBundle());
    ASSERT_TRUE(r);
    struct Case {
        const char* name;
        std::optional<size_t> index;
    };
    const Case cases[] = {
        {"Assets/Bundle/Base/Main.prefab", 0},
        {"Main.prefab", 0},
        {"Main", 0},
        {"Zantrel.Grintax.Main.dll", 3},
        {"Zantrel.Grintax.Main", 3},
        {"Big", 1},
        {"main", std::nullopt},
        {"Base/Main.prefab", std::nullopt},
        {"Assets/Bundle/Base/Main", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(r->Find(c.name), c.index) << c.name;
}

TEST(BundleReaderTest, StemLookupTakesTheFirstInTableOrder) {
    BundleWriter w("b");
    w.Add("A/Icon.png", AssetKind::Text, Bytes("png"));
    w.Add("A/Icon.asset", AssetKind::Data, Bytes(R"({"type":"X"})"));
    auto r = BundleReader::OpenMemory(w.Finish());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Find("Icon"), 0u);
    EXPECT_EQ(r->Find("Icon.asset"), 1u);
}

TEST(BundleReaderTest, WriterRefusesWhatTheReaderWould) {
    BundleWriter w("b");
    w.Add("Assets/UI/A/Icon.png", AssetKind::Text, Bytes("1"));
    try {
        w.Add("Assets/UI/B/Icon.png", AssetKind::Text, Bytes("2"));
        FAIL() << "same file name accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Assets/UI/A/Icon.png"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Assets/UI/B/Icon.png"), std::string::npos);
    }
    for (const char* bad : {"", "/abs", "a//b", "a/../b", "a\\b", "trail/", "./a"})
        EXPECT_THROW(w.Add(bad, AssetKind::Text, {}), std::invalid_argument) << bad;
    EXPECT_THROW(w.Add("m.bytes", AssetKind::Text, {}, "[1]"), std::invalid_argument);
    EXPECT_THROW(BundleWriter(""), std::invalid_argument);
}

// Bytes already checked against a trusted hash skip the trailer's SHA-256, and nothing else: the
// image must still be whole and its entries still match their own hashes.
TEST(BundleReaderTest, VerifiedBytesSkipOnlyTheTrailer) {
    auto trailer = SampleBundle();
    trailer.back() ^= 0x01;
    EXPECT_FALSE(BundleReader::OpenMemory(trailer));
    auto opened = BundleReader::OpenMemory(trailer, false);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->Read(0));

    const auto image = SampleBundle();
    EXPECT_FALSE(BundleReader::OpenMemory(std::vector<uint8_t>(image.begin(), image.end() - 1), false));
    // A byte of the first entry's stored data.
    auto entry = image;
    const std::string main = R"({"name":"Main"})";
    const auto at = std::search(entry.begin(), entry.end(), main.begin(), main.end());
    ASSERT_NE(at, entry.end());
    *(at + 3) ^= 0x01;
    auto damaged = BundleReader::OpenMemory(entry, false);
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->Read(0));
}

TEST(BundleReaderTest, EveryTruncationIsNotABundle) {
    const auto image = SampleBundle();
    TempDir dir;
    for (size_t n = 0; n < image.size(); ++n) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(BundleReader::OpenMemory(cut)) << n;
        if (n % 7 == 0) {
            contenttest::WriteBytes(dir.path() / "t", cut);
            EXPECT_FALSE(BundleReader::OpenFile(dir.path() / "t")) << n;
        }
    }
    EXPECT_FALSE(BundleReader::OpenFile(dir.path() / "missing"));
}

// Hand-made images with a valid trailer, each breaking one rule of the table.
std::vector<uint8_t> Craft(uint16_t flags, uint32_t count, const std::vector<uint8_t>& table, uint64_t dataSize,
                           std::optional<uint32_t> tableSize = std::nullopt) {
    std::vector<uint8_t> out;
    BundleHeader h;
    h.version = BundleCodec::kVersion;
    h.flags = flags;
    h.entryCount = count;
    h.tableSize = tableSize.value_or(static_cast<uint32_t>(table.size()));
    h.dataSize = dataSize;
    BundleCodec::EncodeHeader(h, out);
    out.insert(out.end(), table.begin(), table.end());
    out.resize(out.size() + dataSize, 0xAB);
    out.resize(out.size() + BundleCodec::kTrailerSize);
    Reseal(out);
    return out;
}

struct EntrySpec {
    std::string path = "a/b.bytes";
    uint8_t kind = 1;
    uint8_t codec = 0;
    uint64_t offset = 0, stored = 4, raw = 4, hash = 0;
    std::string meta;
};

std::vector<uint8_t> Table(const std::vector<EntrySpec>& entries, std::string name = "b", size_t pad = 0) {
    std::vector<uint8_t> t;
    LittleEndianWriter w(t);
    w.U16(static_cast<uint16_t>(name.size()));
    w.Bytes(name);
    for (const auto& e : entries) {
        w.U16(static_cast<uint16_t>(e.path.size()));
        w.Bytes(e.path);
        w.U8(e.kind);
        w.U8(e.codec);
        w.U64(e.offset);
        w.U64(e.stored);
        w.U64(e.raw);
        w.U64(e.hash);
        w.U32(static_cast<uint32_t>(e.meta.size()));
        w.Bytes(e.meta);
    }
    t.resize(t.size() + pad);
    return t;
}

TEST(BundleReaderTest, HostileTablesAreNotBundles) {
    EntrySpec ok;
    ASSERT_TRUE(BundleReader::OpenMemory(Craft(0, 1, Table({ok}), 4)));

    auto with = [&](auto change) {
        EntrySpec e = ok;
        change(e);
        return Craft(0, 1, Table({e}), 4);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    const std::vector<Case> cases = {
        {"offset past data", with([](EntrySpec& e) { e.offset = 1; })},
        {"size past data", with([](EntrySpec& e) { e.stored = e.raw = 5; })},
        {"offset overflow", with([](EntrySpec& e) {
             e.offset = UINT64_MAX - 1;
             e.stored = e.raw = 4;
         })},
        {"stored size differs from raw", with([](EntrySpec& e) { e.raw = 3; })},
        {"unknown kind", with([](EntrySpec& e) { e.kind = 9; })},
        {"unknown codec", with([](EntrySpec& e) { e.codec = 7; })},
        {"inflate bomb", with([](EntrySpec& e) {
             e.codec = 1;
             e.raw = 400u << 20;
         })},
        {"dot-dot path", with([](EntrySpec& e) { e.path = "a/../b"; })},
        {"empty path", with([](EntrySpec& e) { e.path = ""; })},
        {"invalid UTF-8", with([](EntrySpec& e) { e.path = "a/\xC3"; })},
        {"metadata not an object", with([](EntrySpec& e) { e.meta = "[]"; })},
        {"metadata not JSON", with([](EntrySpec& e) { e.meta = "{"; })},
        {"duplicate path", Craft(0, 2, Table({ok, ok}), 4)},
        {"duplicate file name", Craft(0, 2,
                                      Table({ok,
                                             [] {
                                                 EntrySpec e;
                                                 e.path = "c/b.bytes";
                                                 return e;
                                             }()}),
                                      4)},
        {"bytes left in table", Craft(0, 1, Table({ok}, "b", 3), 4)},
        {"entry count beyond table", Craft(0, 2, Table({ok}), 4)},
        {"huge entry count", Craft(0, 0xFFFFFFFF, Table({ok}), 4)},
        {"empty name", Craft(0, 1, Table({ok}, ""), 4)},
        {"unknown flag", Craft(2, 1, Table({ok}), 4)},
        {"table size beyond file", Craft(0, 1, Table({ok}), 4, 100000)},
    };
    for (const auto& c : cases) EXPECT_FALSE(BundleReader::OpenMemory(c.image)) << c.what;

    auto header = Craft(0, 1, Table({ok}), 4);
    struct HeaderCase {
        const char* what;
        size_t at;
        uint8_t value;
    };
    for (const HeaderCase& hc : {HeaderCase{"magic", 0, 'X'}, HeaderCase{"version", 8, 2},
                                 HeaderCase{"reserved", 20, 1}, HeaderCase{"data size", 24, 9}}) {
        auto b = header;
        b[hc.at] = hc.value;
        Reseal(b);
        EXPECT_FALSE(BundleReader::OpenMemory(b)) << hc.what;
    }
}

TEST(BundleReaderTest, MemoryImageWithBadTrailerIsRefused) {
    auto image = SampleBundle();
    image[image.size() / 2] ^= 0x01;
    EXPECT_FALSE(BundleReader::OpenMemory(image));
}

TEST(BundleReaderTest, FileEntryIsCheckedWhenRead) {
    auto image = SampleBundle();
    auto clean = BundleReader::OpenMemory(image);
    ASSERT_TRUE(clean);
    const BundleEntry& main = clean->Entries()[0];
    const size_t dataStart = image.size() - BundleCodec::kTrailerSize -
                             std::accumulate(clean->Entries().begin(), clean->Entries().end(), size_t{0},
                                             [](size_t s, const BundleEntry& e) { return s + e.storedSize; });
    image[dataStart + main.offset + 2] ^= 0x20;  // inside Main's bytes
    TempDir dir;
    contenttest::WriteBytes(dir.path() / "b", image);
    auto r = BundleReader::OpenFile(dir.path() / "b");
    ASSERT_TRUE(r) << "a file open reads only header and table";
    EXPECT_FALSE(r->Read(0));
    EXPECT_EQ(r->Read(1), Compressible());
}

TEST(BundleReaderTest, RandomMutationsNeverCrash) {
    const auto image = SampleBundle();
    std::mt19937 rng(20240601);
    int opened = 0;
    for (int i = 0; i < 4000; ++i) {
        auto b = image;
        const int op = static_cast<int>(rng() % 4);
        if (op == 0) {
            b.resize(rng() % b.size());
        } else if (op == 1) {
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng() % b.size()), static_cast<uint8_t>(rng()));
        } else {
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips; ++f) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        }
        // Most mutations are resealed so that the table and entry checks, not the trailer, catch them.
        if (rng() % 4 != 0) Reseal(b);
        if (auto r = BundleReader::OpenMemory(b)) {
            ++opened;
            ReadEverything(*r);
        }
    }
    EXPECT_GT(opened, 0) << "some mutations (in data bytes) still open and must fail only on read";
}

}  // namespace

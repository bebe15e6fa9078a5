/*
 * Saves pictures through LinuxGallerySaver into a scratch folder and checks the names they end up
 * under, the inputs that are refused and the failure when the album folder cannot be made. The
 * fixture gives each test its own album path. Tests look at the result from outside the saver:
 * Files() lists the album and AtomicFile reads the bytes back.
 */
#include "support/TempDir.h"
#include "LinuxGallerySaver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtomicFile.h"

namespace android {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};

class GallerySaverTest : public testing::Test {
protected:
    // A missing album gives an empty list rather than an error. The names are sorted because a
    // directory walk has no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (fs::exists(album))
            for (const auto& e : fs::directory_iterator(album)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declaration order matters: root, album and saver are each initialised from the member above.
    testsupport::TempDir scratch{"zt-gallery"};
    fs::path root = scratch.path() / "device";
    fs::path album = root / "Pictures";
    LinuxGallerySaver saver{album};
};

TEST_F(GallerySaverTest, ANameAlreadyUsedGetsTheNextFreeSuffixAndNothingIsOverwritten) {
    EXPECT_EQ(saver.SaveImageToAlbum(kPng, "Pelko_20240309_160000.png"), "Pelko_20240309_160000.png");
    auto second = kPng;
    second.push_back(9);  // other bytes, still a PNG by its signature
    EXPECT_EQ(saver.SaveImageToAlbum(second, "Pelko_20240309_160000.png"), "Pelko_20240309_160000_1.png");
    EXPECT_EQ(saver.SaveImageToAlbum(kPng, "Pelko_20240309_160000.png"), "Pelko_20240309_160000_2.png");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Pelko_20240309_160000.png", "Pelko_20240309_160000_1.png",
                                                 "Pelko_20240309_160000_2.png"}));
    EXPECT_EQ(runtime::AtomicFile::Read(album / "Pelko_20240309_160000.png"), kPng);
    EXPECT_EQ(runtime::AtomicFile::Read(album / "Pelko_20240309_160000_1.png"), second);
}

TEST_F(GallerySaverTest, RefusesNamesOutsideTheAlbumAndBytesThatAreNotPng) {
    // The length 7 keeps the zero byte inside the last name; without it the string would end after
    // the a.
    const std::vector<std::string> names = {"",        ".",        "..",     "../x.png",
                                            "a/b.png", "a\\b.png", "x..png", std::string("a\0b.png", 7)};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(saver.SaveImageToAlbum(kPng, name), std::invalid_argument);
    }
    // Empty, cut off inside the 8-byte signature, and 9 bytes with another start, so length alone
    // cannot be what refuses the last.
    const std::vector<std::vector<uint8_t>> notPng = {
        {}, {0x89, 'P', 'N', 'G'}, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0}};
    for (const auto& bytes : notPng) EXPECT_THROW(saver.SaveImageToAlbum(bytes, "a.png"), std::invalid_argument);
    EXPECT_TRUE(Files().empty());
    // This is the place ../x.png would reach from the album.
    EXPECT_FALSE(fs::exists(root / "x.png"));
}

TEST_F(GallerySaverTest, AnAlbumThatCannotBeMadeThrows) {
    fs::create_directories(root);
    runtime::AtomicFile::WriteText(album, "a file where the folder goes");
    EXPECT_THROW(saver.SaveImageToAlbum(kPng, "a.png"), std::runtime_error);
}

}  // namespace
}  // namespace android

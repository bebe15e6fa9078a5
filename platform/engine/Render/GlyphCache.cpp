/*
 * Turns characters into 8-bit coverage bitmaps with FreeType and keeps each result until the next
 * Open. Open builds a Face (library, file, stream, font) and installs it only once every step has
 * worked, so after a failure the cache is closed and Get returns null. Get packs its arguments
 * into one key, answers from the map when it can, and otherwise scales, transforms, loads,
 * emboldens and renders the glyph in that order. The single FT_Face carries size and transform
 * state from call to call, so each miss sets both anew.
 */
#include "Render/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

// The font file is read through a stream of positioned reads as FreeType asks for its parts,
// not mapped whole: a mapped CJK font kept some 3 MB of the file resident in the process for the
// tables and glyphs it had touched, while FreeType itself keeps only the tables it needs.
struct GlyphCache::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_StreamRec stream{};
    int fd = -1;
    // FreeType may still use the stream and its descriptor while the face closes, so the face goes
    // first, then the library, and the file last.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// FreeType's read callback: count bytes at offset (0 for a seek, which answers 0 when it is in
// the file); the number of bytes read.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // For a seek FreeType takes any nonzero answer as an error.
    if (count == 0) return offset <= stream->size ? 0 : 1;
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    // pread may return fewer bytes than asked, so the loop goes on until count is reached; end of
    // file or an error leaves a short total, which FreeType treats as a failed read.
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

}  // namespace

GlyphCache::GlyphCache() = default;
// Defined here because destroying the unique_ptr needs the complete Face type.
GlyphCache::~GlyphCache() = default;

bool GlyphCache::Open(const std::string& path) {
    // Clearing glyphs_ ends the life of every Bitmap pointer that Get handed out before.
    face_.reset();
    glyphs_.clear();
    path_ = path;
    error_.clear();
    // On the heap because FreeType keeps the address of f->stream; moving the unique_ptr later
    // leaves the stream where it is.
    auto f = std::make_unique<Face>();
    if (FT_Init_FreeType(&f->library) != 0) {
        error_ = "FreeType could not start";
        return false;
    }
    f->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (f->fd < 0 || ::fstat(f->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "cannot open font " + path + ": " + (f->fd < 0 ? std::strerror(errno) : "not a file");
        return false;
    }
    f->stream.size = static_cast<unsigned long>(info.st_size);
    f->stream.descriptor.value = f->fd;
    f->stream.read = &ReadFontFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &f->stream;
    if (FT_Error e = FT_Open_Face(f->library, &args, 0, &f->face); e != 0) {
        const char* why = FT_Error_String(e);
        error_ = "cannot open font " + path + ": " + (why ? why : "error " + std::to_string(e));
        return false;
    }
    const FT_Face face = f->face;
    // The descender is normally negative, so the subtraction adds the two parts: ascender 1600 and
    // descender -400 give 1600 / 2000 = 0.8. Metrics that fail the test leave ascentShare_ as it
    // was.
    if (face->units_per_EM > 0 && face->ascender > 0 && face->ascender - face->descender > 0) {
        ascentShare_ = static_cast<float>(face->ascender) / static_cast<float>(face->ascender - face->descender);
    }
    face_ = std::move(f);
    return true;
}

bool GlyphCache::isOpen() const { return face_ != nullptr; }

const GlyphCache::Bitmap* GlyphCache::Get(char32_t character, int pixelSize, bool bold, bool italic,
                                          int widthSixteenths) {
    if (!face_ || pixelSize <= 0) return nullptr;
    // Both limits keep the values inside their key fields: a size up to 1024 fits bits 7 to 17, a
    // width up to 16 fits bits 2 to 6. Size 16 at full width gives low bits 2048 + 64 = 2112,
    // below the character at bit 24.
    pixelSize = std::min(pixelSize, 1024);
    widthSixteenths = std::clamp(widthSixteenths, 1, 16);
    const std::uint64_t key =
        (static_cast<std::uint64_t>(character) << 24) | (static_cast<std::uint64_t>(pixelSize) << 7) |
        (static_cast<std::uint64_t>(widthSixteenths) << 2) | (bold ? 2u : 0u) | (italic ? 1u : 0u);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        ++hits_;
        return it->second.get();
    }
    ++misses_;
    FT_Face face = face_->face;
    // Stays empty, with zero size and advance, if a FreeType step below fails; it is cached all
    // the same, so the glyph is not tried again.
    auto out = std::make_unique<Bitmap>();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        // Narrowed, and slanted about 12 degrees for italic.
        FT_Matrix slant{static_cast<FT_Fixed>(0x10000 * widthSixteenths / 16), italic ? 0x3800 : 0, 0, 0x10000};
        // Must precede the load, which applies the matrix to outline and advance. Entries are
        // 16.16 fixed point: width 8 gives 0x8000, half as wide, and 0x3800 shifts x by about 0.22
        // of the height.
        FT_Set_Transform(face, &slant, nullptr);
        if (FT_Load_Char(face, character, FT_LOAD_NO_BITMAP) == 0) {
            // Works on the outline, so it has to come before rendering.
            if (bold) FT_GlyphSlot_Embolden(face->glyph);
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& b = face->glyph->bitmap;
                out->width = static_cast<int>(b.width);
                out->height = static_cast<int>(b.rows);
                out->left = face->glyph->bitmap_left;
                out->top = face->glyph->bitmap_top;
                out->advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
                out->coverage.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
                for (int y = 0; y < out->height; ++y) {
                    // FreeType's rows may be padded to pitch bytes, while coverage holds exactly
                    // width bytes a row.
                    const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
                    std::copy(row, row + out->width,
                              out->coverage.begin() + static_cast<std::ptrdiff_t>(y) * out->width);
                }
            }
        }
        FT_Set_Transform(face, nullptr, nullptr);
    }
    // The map owns the Bitmap through a pointer, so its address survives later insertions and
    // rehashing.
    return glyphs_.emplace(key, std::move(out)).first->second.get();
}

}  // namespace engine

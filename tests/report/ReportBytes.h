// Report bytes written by hand in the file's layout (little-endian fields, int16-counted strings),
// for the decoder's fixtures.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace reporttest {

using Bytes = std::vector<uint8_t>;

class Put {
public:
    Put& u8(uint8_t v) { return raw({v}); }
    Put& b(bool v) { return u8(v ? 1 : 0); }
    Put& u16(uint16_t v) { return le(v, 2); }
    Put& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
    Put& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
    Put& i64(int64_t v) { return le(static_cast<uint64_t>(v), 8); }
    Put& str(std::string_view s) {
        i16(static_cast<int16_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    Put& raw(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    Put& zeros(size_t n) { return raw(Bytes(n, 0)); }
    const Bytes& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    Put& le(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes bytes_;
};

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes GZip(const Bytes& data) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
    Bytes out(deflateBound(&z, data.size()) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A frame record of 104 bytes: no list lines, no marker times; every field a value of its own.
inline const Bytes& PlainRecord() {
    static const Bytes record = {
        0x02, 0x01,              // frameId 258
        0xFF, 0xFF, 0xFF, 0xFF,  // frameUseTime -1 (-0.2 us floored)
        0x04, 0x00,              // frameTime 4 (0.4999 s x 10)
        0x70, 0x17,              // fps 6000
        0x0C, 0x00,              // appCpuUsage 12
        0x37, 0x00,              // totalAppCpuUsage 55
        0x01, 0x00, 0x01, 0x00,  // isJank, isBigJank, isDropFps, isLowFps
        0x00,                    // function samples: none
        0x00,                    // custom recorders: none
        0x03,                    // gcCount
        0x07, 0x00,              // gcTime
        0x2C, 0x01,              // gcHeapAlloc 300
        0x50, 0x00,              // batteryLevel 80
        0x1F, 0x00,              // batteryTemperature 31
        0x2D, 0x00,              // cpuTemperature 45
        0x0A, 0x00, 0x00, 0x00,  // managedHeapSize
        0x09, 0x00, 0x00, 0x00,  // managedUsedSize
        0x64, 0x00, 0x00, 0x00,  // totalAllocatedMemory
        0xC8, 0x00, 0x00, 0x00,  // totalReservedMemory
        0x2C, 0x01, 0x00, 0x00,  // frameDeviceMemory 300
        0x40, 0x00, 0x00, 0x00,  // graphicsMemory
        0x05, 0x00, 0x00, 0x00,  // javaHeap
        0x06, 0x00, 0x00, 0x00,  // nativeHeap
        0x07, 0x00, 0x00, 0x00,  // luaMemory
        0x00, 0x00, 0x00, 0x00,  // webTotalMemor
        0x00, 0x00, 0x00, 0x00,  // webDynamicMemory
        0x70, 0x11, 0x01, 0x00,  // frameInByte 70000
        0x01, 0x00, 0x00, 0x00,  // frameOutByte
        0xFF, 0xFF,              // ping 65535
        0x14, 0x00,              // physicsPing 20
        0x00, 0x00,              // incoming and outgoing signs: none
        0x03, 0x02,              // drawCall 515
        0x09, 0x00,              // batches
        0xFF, 0xFF, 0xFF, 0x7F,  // vertices
        0x00, 0x00, 0x00, 0x80,  // triangles
        0x0B, 0x00,              // setPassCall
        0x00,                    // isEnabled: no marker times
    };
    return record;
}

// A record with one line in each list and the 32 marker times 1..32.
inline Bytes FullRecord(uint16_t frameId, const std::string& samplerKey) {
    Put p;
    p.u16(frameId).i32(1500).u16(5).u16(5900).u16(1).u16(2).b(false).b(true).b(false).b(true);
    p.u8(1).str(samplerKey).i32(4).u16(10).u16(11).u16(12);
    p.u8(1).str("boss").u16(77);
    p.u8(0).u16(0).u16(0).u16(1).u16(2).u16(3);
    for (int i = 0; i < 11; ++i) p.i32(100 + i);
    p.i32(10).i32(20).u16(30).u16(40);
    p.u8(1).str("in.sign").i32(1000).i32(600).u16(2);
    p.u8(1).str("out.sign").i32(2000).i32(700).u16(3);
    p.u16(50).u16(60).i32(70).i32(80).u16(90).b(true);
    for (int i = 1; i <= 32; ++i) p.u16(static_cast<uint16_t>(i));
    return p.bytes();
}

// A general view of 228 bytes: after the frame rate and time each head field holds its row number
// minus 2; census pairs 100+i / 200+i, over-budget counts 31..33, marker averages 300..317.
inline Bytes GeneralView() {
    Put p;
    p.i32(6000).i32(16666).u16(1).u16(2).i32(3).u16(4).u16(5).u16(6).i32(7).i32(8).i32(9);
    p.u16(10).u16(11).i32(12).u16(13).u16(14).u16(15).i32(16).i32(17).u16(18).u16(19).u16(20).u16(21);
    p.i32(22).i32(23).i32(24).i32(25).u16(26).u16(27).u16(28).i32(29).i32(30);
    for (int i = 0; i < 7; ++i) p.i32(100 + i).i32(200 + i);
    p.u16(31).u16(32).u16(33);
    for (int i = 0; i < 18; ++i) p.i32(300 + i);
    return p.bytes();
}

// A tail with one entry in every section.
inline Bytes Tail(uint16_t frameIndex) {
    Put p;
    p.str("0.4.5").u16(frameIndex).u16(3);
    p.i32(2).str("sign-a").str("sign-b");
    p.i32(1).u16(1).str("Scene").str("Main");
    p.i32(1).u16(2);
    for (int i = 0; i < 8; ++i) p.i64(int64_t{1} << (33 + i)).i32(i);
    p.i32(1).u16(2);
    for (int i = 0; i < 8; ++i) {
        p.i32(i + 1).i32(i == 7 ? 1 : 0);
        if (i == 7) p.str("Config.txt").i64(4096).i32(-42);
    }
    p.i32(1).u16(1).str("login").i32(2).str("pss").i32(300).str("mono").i32(40);
    p.i32(1).str("room").i32(15).i32(2).u16(7).u16(9).i32(0).i32(0);
    p.i32(1).u16(2).str("shot-1.jpg");
    p.i32(1).u16(2).u16(1).i32(-3).i32(0).i32(12).i32(270).u16(4);
    p.i32(1).u16(1).u16(600).u16(1200).i32(5900).i32(25).i32(1).i16(-2).i16(3).u16(4).u16(5).u16(6).i32(7).i32(8);
    p.raw(GeneralView());
    return p.bytes();
}

// A header; labels: the label block's bytes.
inline Bytes Header(const Bytes& labels) {
    Put p;
    p.str("0.2.8").str("pixel7").i64(1767000000).str("Pixel 7").str("Pixel").str("High").str("Main").str("4.3.11");
    p.str("0.4.5").str("p1").i64(99).str("sign-b").u16(2);
    p.i32(30).i32(31).i32(1000).i32(2000).u16(1).u16(2).u16(3).u16(4).i32(5900).u16(5).u16(6).i32(7);
    p.i32(300).i32(20).i32(320).i32(1280).i32(720).str("WIFI").str("High").str("OpenGL ES 3.2").str("English");
    p.i32(8000).str("Linux").i32(1).str("p1_1767000000123").i32(2400).str("x86").i32(8).str("none");
    p.i32(10).i32(2).i32(0).str("Android").str("headless").str("demo");
    p.raw(labels);
    p.str("SoftGPU").str("OpenGL ES 3.2").i32(1024).u16(12).b(true).u16(3).i32(5).i32(6).u16(1).i32(40).u16(7);
    p.i32(33).i32(10).i32(64000).i32(32000).u16(2).i32(15).u16(8).u16(9).u16(10).i32(11).i32(12).u16(13).u16(14);
    p.u16(15).u16(16).u16(17).u16(18).u16(19).i32(20).i32(21).str("60,90").i32(60).i32(90).i32(60).b(false);
    p.i32(250).str("soc").i32(41).i32(42).i32(43).i32(44);
    return p.bytes();
}

inline Bytes NoLabels() { return Bytes(12, 0); }

inline Bytes Body(const Bytes& records, const Bytes& tail) {
    return Cat({Put().i32(static_cast<int32_t>(records.size())).bytes(), records, tail});
}

inline Bytes ReportFile(const Bytes& compressedBody, uint8_t type, const Bytes& header) {
    return Cat({Put().i32(static_cast<int32_t>(compressedBody.size())).bytes(), compressedBody,
                Bytes{0x01, 0x00, 0x76, type}, header});
}

}  // namespace reporttest

#pragma once

// The ABI tag of the code being compiled: processor, compiler family and major version, language
// level and the standard library's string ABI. Game modules and ahead-of-time descriptors carry the
// tag of the build that made them; the loader accepts only its own, since C++ classes cross the
// module boundary (engine components, std::string, std::function).
#define HOTUPDATE_ABI_STR2(x) #x
#define HOTUPDATE_ABI_STR(x) HOTUPDATE_ABI_STR2(x)

#if defined(__x86_64__)
#define HOTUPDATE_ABI_ARCH "x86_64"
#elif defined(__aarch64__)
#define HOTUPDATE_ABI_ARCH "aarch64"
#elif defined(__i386__)
#define HOTUPDATE_ABI_ARCH "i386"
#elif defined(__arm__)
#define HOTUPDATE_ABI_ARCH "arm"
#else
#define HOTUPDATE_ABI_ARCH "unknown"
#endif

#if defined(__clang__)
#define HOTUPDATE_ABI_COMPILER "clang" HOTUPDATE_ABI_STR(__clang_major__)
#elif defined(__GNUC__)
#define HOTUPDATE_ABI_COMPILER "gcc" HOTUPDATE_ABI_STR(__GNUC__)
#else
#define HOTUPDATE_ABI_COMPILER "cc"
#endif

#if __cplusplus > 202002L
#define HOTUPDATE_ABI_LANGUAGE "cxx23"
#elif __cplusplus >= 202002L
#define HOTUPDATE_ABI_LANGUAGE "cxx20"
#else
#define HOTUPDATE_ABI_LANGUAGE "cxx17"
#endif

// <string> brings the library's configuration macros.
#include <string>
#if defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI
#define HOTUPDATE_ABI_LIBRARY "-cxx11abi"
#elif defined(_LIBCPP_VERSION)
#define HOTUPDATE_ABI_LIBRARY "-libcxx"
#else
#define HOTUPDATE_ABI_LIBRARY ""
#endif

#define HOTUPDATE_ABI \
    "linux-" HOTUPDATE_ABI_ARCH "-" HOTUPDATE_ABI_COMPILER "-" HOTUPDATE_ABI_LANGUAGE HOTUPDATE_ABI_LIBRARY

namespace hotupdate {

class Abi {
public:
    Abi() = delete;

    // For example "linux-x86_64-gcc12-cxx20-cxx11abi".
    static constexpr const char* Current() { return HOTUPDATE_ABI; }
};

}  // namespace hotupdate

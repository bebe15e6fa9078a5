// Entry point of every test program: pins the environment the tests expect (source and build
// folders, UTC time zone) whether they run under ctest or on their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("ZT_SOURCE_DIR", ZT_SOURCE_DIR_PATH, 0);
    setenv("ZT_BUILD_DIR", ZT_BUILD_DIR_PATH, 0);
    setenv("TZ", "UTC", 1);
    tzset();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

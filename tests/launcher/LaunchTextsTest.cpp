#include <gtest/gtest.h>

#include "LanuchDownloadText.h"

using zantrel::LanuchDownloadText;

TEST(LanuchDownloadText, SpeedSizeAndRemainingTime) {
    struct Case {
        int32_t maxKB;
        uint64_t downloaded;
        float speed;
        const char* speedText;
        const char* remaining;
        const char* size;
    };
    const Case cases[] = {
        {592, 0, 10240.0f, "10.00 KB/s", "60秒", "0/0MB"},             // 59.2 s rounds up
        {610, 0, 10240.0f, "10.00 KB/s", "1分1秒", "0/0MB"},           // 61 s
        {37000, 0, 10240.0f, "10.00 KB/s", "1小时1分", "0/36MB"},      // 3700 s
        {10240, 0, 0.0f, "0.00 KB/s", "未知", "0/10MB"},               // no speed yet
        {10240, 10485760, 1048576.0f, "1.00 MB/s", "0秒", "10/10MB"},  // all done
        {10240, 20971520, 1572864.0f, "1.50 MB/s", "0秒", "10/10MB"},  // more than planned: capped
        {3072, 1048576, 1023.0f * 1024.0f, "1023.00 KB/s", "3秒", "1/3MB"},
        {60, 0, 1024.0f, "1.00 KB/s", "1分0秒", "0/0MB"},  // exactly a minute
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanuchDownloadText::SpeedText(c.speed), c.speedText) << c.maxKB;
        EXPECT_EQ(LanuchDownloadText::ExpectTimeText(c.maxKB, c.downloaded, c.speed), c.remaining) << c.maxKB;
        EXPECT_EQ(LanuchDownloadText::SizeTextMB(c.downloaded, c.maxKB), c.size) << c.maxKB;
    }
}

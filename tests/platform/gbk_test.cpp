// GBK conversion: the game's own texts survive a round trip, fields never hold half a character.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gbk.h"

namespace {

TEST(Gbk, GameTextsRoundTrip) {
    const char* texts[] = {
        "＊初始化中＊",
        "動作保存ファイルがありません",
        "ステ—ジ",
        "グル—プ",
        "ファイルのオ—プンに失敗しました",
        "～（☆）",
        "＊奇迹「%s」已显现＊",
        "拠点番号：%d - %d",
        "No.%03d ---- 未订阅新闻 ----",
        "FPS 60.0",
        "",
    };
    for (const char* text : texts) {
        const std::string gbk = Utf8ToGbk(text);
        EXPECT_EQ(gbk.find('?'), std::string::npos) << text;
        EXPECT_EQ(GbkToUtf8(gbk), text);
    }
}

TEST(Gbk, KnownBytes) {
    EXPECT_EQ(Utf8ToGbk("中"), "\xD6\xD0");
    EXPECT_EQ(Utf8ToGbk("—"), "\xA1\xAA");
    EXPECT_EQ(Utf8ToGbk("A中B"), "A\xD6\xD0" "B");
}

TEST(Gbk, UnrepresentableBecomesQuestionMark) {
    // U+1F600 and U+00B2 have no GBK form; one '?' per character, the rest kept.
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");
    EXPECT_EQ(Utf8ToGbk("x²y"), "x?y");
    // A stray continuation byte and a cut-off sequence are characters it cannot read either.
    EXPECT_EQ(Utf8ToGbk("a\x80" "b"), "a?b");
    EXPECT_EQ(Utf8ToGbk("a\xE4\xB8"), "a?");
}

TEST(Gbk, InvalidGbkBecomesReplacementCharacter) {
    // 0xFF is never a GBK byte; a lead byte at the end has no trail.
    EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a\xEF\xBF\xBD");
}

TEST(Gbk, FieldNeverSplitsACharacter) {
    struct Case {
        std::size_t size;
        const char* text;
        const char* expected;  // GBK bytes written
        bool fits;
    };
    const Case cases[] = {
        {3, "中", "\xD6\xD0", true},
        {3, "中文", "\xD6\xD0", false},
        {3, "a中", "a", false},      // a half character would fit; it must not be written
        {4, "a中", "a\xD6\xD0", true},
        {2, "ab", "a", false},
        {1, "a", "", false},
        {1, "", "", true},
        {9, "ab", "ab", true},
    };
    for (const Case& c : cases) {
        char field[16];
        std::memset(field, 'Z', sizeof field);
        EXPECT_EQ(CopyUtf8ToGbkField(field, c.size, c.text), c.fits) << c.size << " " << c.text;
        EXPECT_STREQ(field, c.expected) << c.size << " " << c.text;
        EXPECT_EQ(field[c.size], 'Z') << "wrote past the field";
    }
    EXPECT_FALSE(CopyUtf8ToGbkField(nullptr, 0, "a"));
}

}  // namespace

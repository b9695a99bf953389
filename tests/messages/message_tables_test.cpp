// The tables as built from the texts: every message's shape (records, portraits, display
// times, end markers), the line rules (fits, GBK round trip, no '%', zero fill), the news
// headers, and no pasted filler.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "messages/message_tables.h"
#include "messages/message_texts.h"
#include "platform/gbk.h"

namespace {

// One expected record header: the portrait number the record must show and its display time,
// compared field by field with a built record by ExpectMessage.
struct Header {
    int portrait, time;
};

// "p/t p/t ..." into headers.
std::vector<Header> Parse(const std::string& text) {
    // Each whitespace-separated token is split at its first slash, the left part read as the
    // portrait and the right as the time, so "1/128 4/160" gives {1,128} then {4,160}; an empty
    // string gives no headers, which ExpectMessage reads as a message that must be all zero.
    std::vector<Header> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto slash = item.find('/');
        // std::stoi throws when either side of a token does not start with a number, so a
        // malformed shape row fails the test with an exception rather than an expectation.
        out.push_back({std::stoi(item.substr(0, slash)), std::stoi(item.substr(slash + 1))});
    }
    return out;
}

// Stage-major rows: row s*8+m is mission message m of stage s, with the trailing comment naming
// the stage letter and message. The token count is the number of records the message must have,
// and the last record must carry end marker 1.
const char* const MissionShapes[64] = {
    "0/128 1/128 2/128 0/192 0/224 0/224 2/224 1/128 2/128",  // A 0
    "1/128 2/128 1/160 0/128 2/160 2/192 1/192 0/160 2/160 1/160",  // A 1
    "0/160 1/160 0/192 2/192 1/160 1/192 0/128 2/160 2/192 0/160",  // A 2
    "0/160 1/192 0/160 1/160 2/160 1/128 2/96",  // A 3
    "1/132 4/132 4/132 1/132 4/132 0/132 4/132 1/132 5/132 0/132 4/132 2/132 5/132 2/132 5/132 5/132 5/132 4/132 0/132 0/132 4/132 0/132 5/132 2/132",  // A 4
    "5/192 4/128 1/160 0/160 2/192 0/192 1/192",  // A 5
    "5/192 4/160 2/160 1/160 0/160 1/96",  // A 6
    "5/192 5/160 4/192 5/192 5/160 0/128 2/128 1/128",  // A 7
    "4/128 1/192 4/192 0/192 0/192",  // B 0
    "5/192 2/128 4/192 5/192 0/160 5/192 2/160",  // B 1
    "1/192 5/192 1/192 2/160 1/128",  // B 2
    "4/128 1/128 0/192 4/192 1/192 2/192",  // B 3
    "1/160 5/192 1/128 1/192 5/128 5/128 0/48 2/48 1/96",  // B 4
    "2/192 2/192 0/192 1/128 4/128 0/192",  // B 5
    "1/160 0/192 0/192 1/160 4/128 5/128 2/160 0/160 0/192",  // B 6
    "0/192 2/160 0/128 2/160 5/160 2/160 1/160",  // B 7
    "4/160 1/160 1/128 0/160 1/192 0/192",  // C 0
    "1/192 0/192 1/128 0/128 1/128",  // C 1
    "4/160 1/192 4/192 1/128 0/160 1/128",  // C 2
    "1/160 0/160 0/192 1/128",  // C 3
    "2/160 5/160 0/128 2/192 1/160 4/160 2/160",  // C 4
    "1/160 0/128 4/128 0/192 0/192 1/128",  // C 5
    "5/128 1/128 5/192 1/128 1/160 0/96 2/96 4/96 0/160 1/128",  // C 6
    "1/128 4/160 1/128 2/160 0/128 1/160 0/160 0/128 1/96 4/128 5/128 2/128",  // C 7
    "4/128 1/160 0/160 1/160 0/128",  // D 0
    "4/160 1/160 4/192 4/160 1/160 0/128",  // D 1
    "1/160 0/128 0/192 0/192 1/160 4/128 0/128",  // D 2
    "2/128 5/128 0/160 2/192 5/160 4/160 0/192",  // D 3
    "1/128 0/160 0/160 0/160 2/128 0/128",  // D 4
    "4/128 1/160 0/128 1/160 4/160 5/128 2/128",  // D 5
    "1/160 0/192 5/192 4/160 0/128",  // D 6
    "2/160 1/160 2/128 1/192 0/128",  // D 7
    "1/128 0/160 1/160 0/160 0/192 2/128",  // E 0
    "4/160 1/192 5/192 1/128",  // E 1
    "0/160 1/160 2/192 2/192 0/128 1/160 4/160 1/128",  // E 2
    "5/160 1/128 5/192 5/192 5/192 5/160 1/160 5/192",  // E 3
    "1/160 2/160 2/160 1/192 4/160",  // E 4
    "4/128 1/160 2/160 4/128 2/96 4/192 2/160",  // E 5
    "1/160 0/192 2/192 2/160 4/128 1/128",  // E 6
    "0/128 1/160 0/192 1/128 2/160",  // E 7
    "1/128 4/192 0/192",  // F 0
    "4/128 1/192 0/192 1/160",  // F 1
    "0/160 0/160 1/128 0/192",  // F 2
    "1/160 4/160 4/192 1/128 4/192",  // F 3
    "2/128 0/128 5/192 1/160 2/160 1/128 5/128",  // F 4
    "0/160 2/192 2/192 1/128 5/192 5/192 1/160",  // F 5
    "1/160 0/192 0/192 2/192 4/160 0/128",  // F 6
    "1/160 4/160 5/192 4/128 5/128 2/128 1/160",  // F 7
    "4/160 1/128 0/128 1/160 0/160",  // G 0
    "1/160 0/160 4/160 2/128 5/160",  // G 1
    "0/160 1/192 2/192",  // G 2
    "1/160 4/128 5/192 0/192 1/160",  // G 3
    "2/160 2/128 1/128 0/48 2/48 1/56 5/160 4/128",  // G 4
    "0/192 2/192 0/128 0/192 1/96 4/160 5/192",  // G 5
    "1/160 0/192 2/192 1/192 0/160",  // G 6
    "1/160 2/160 2/128 4/192 1/160",  // G 7
    "0/160 1/128 1/128 2/128 1/160 1/160 2/160",  // H 0
    "1/128 4/160 1/160 4/160 4/160 1/192 1/160 4/192 5/160",  // H 1
    "1/160 2/160 1/128 2/160 1/128",  // H 2
    "5/192 1/160 0/192",  // H 3
    "1/160 0/160 0/192 1/160",  // H 4
    "2/192 1/160 4/160 5/160 1/128",  // H 5
    "1/128 0/160 0/192 5/192 2/160",  // H 6
    "5/128 4/128 0/192 1/192 2/160",  // H 7
};

// Expected headers of tips 0 to 4 only; TipsAndTheirFlags expects tips 5 to 15 to be all zero.
const char* const TipShapes[5] = {
    "1/128 4/160 1/96 2/128 1/160 4/160 0/192 1/160 0/192",
    "1/160 4/128 2/192 0/192 1/128 4/96",
    "1/128 0/160 0/128 1/128 0/160",
    "0/192 0/128 1/128 2/128",
    "2/128 0/160 1/128 1/160 5/192 4/128 1/160 2/192",
};

// Event dialogue 0: portraits by stage; times by the stage's rule below.
const char* const EventPortraits[8] = {
    "6 1 4 6 6 4 6 1 1 6 6 0 0 2 1 1 6 4 6",
    "7 1 4 1 4 7 1 0 7 7 1 4 0 7 1 7",
    "8 1 4 5 0 8 8 1 8 1 0 2 8 1",
    "9 1 4 9 9 1 4 9 1 9 1 0",
    "10 1 4 1 10 1 10 1 0 10 2 1 4 5 10",
    "11 4 5 11 1 11 11 11 1 5 0 5 11 11 1 11 4 2 11",
    "12 1 0 12 12 2 2 0 1 12 1 12 4 1",
    "13 1 13 4 1 13 2 13 1 13 1 13 13 13 2 1 13 13 0 2 1 2 1 13",
};
// Display time of record r in event dialogue 0 of a stage. Stage 1 reads a 16-entry table, one per
// portrait in its EventPortraits row; stage 7 gives records 14 to 22 a time of 64; stages 0, 3 and
// 5 use 192 throughout. Example: stage 4 record 7 gives 128, record 8 gives 192.
int EventTime(int stage, int r) {
    static const int b[] = {192, 192, 128, 192, 128, 192, 160, 128, 192, 160, 128, 192, 160, 160, 160, 128};
    switch (stage) {
        case 1: return b[r];
        case 2: return r == 0 ? 160 : 192;
        case 4: return r == 7 || r == 12 || r == 13 ? 128 : 192;
        case 6: return r == 13 ? 128 : 192;
        case 7: return r >= 14 && r <= 22 ? 64 : 192;
        default: return 192;
    }
}

// Count copies of one header; callers then patch single records' times or portraits by index, so
// the count must cover every patched index.
std::vector<Header> Uniform(int count, int portrait, int time) { return std::vector<Header>(count, {portrait, time}); }

// Checks one message against its headers and end marker; every record's lines against the rules.
void ExpectMessage(const Message& msg, const std::vector<Header>& shape, int endMarker, const std::string& name) {
    // Attaches the message name to every failure below, so a failing record can be traced to its
    // message.
    SCOPED_TRACE(name);
    const int n = static_cast<int>(shape.size());
    // Walks every record slot, not only the expected ones, so a stray record past the shape is
    // caught.
    for (int r = 0; r < MessageRecordCount; ++r) {
        const MessageRecord& rec = msg.records[r];
        if (r >= n) {
            // Records past the shape must match a value-initialized record byte for byte.
            const MessageRecord zero{};
            EXPECT_EQ(std::memcmp(&rec, &zero, sizeof rec), 0) << "record " << r << " not zero";
            continue;
        }
        EXPECT_EQ(rec.portrait, shape[r].portrait) << "record " << r;
        EXPECT_EQ(rec.time, shape[r].time) << "record " << r;
        // Only the last expected record holds the end marker and every earlier one holds 0; with
        // endMarker 0 no record carries a marker at all.
        EXPECT_EQ(rec.endMarker, r == n - 1 ? endMarker : 0) << "record " << r;
        // The first line must have text; the second may be empty.
        EXPECT_NE(rec.line1[0], '\0') << "record " << r << ": empty first line";
        for (const char* line : {rec.line1, rec.line2}) {
            const std::size_t len = strnlen(line, MessageLineField);
            // The line must end inside its field. ASSERT returns from ExpectMessage on failure, so
            // the checks below, which depend on len, do not run for this or any later record.
            ASSERT_LT(len, static_cast<std::size_t>(MessageLineField));
            EXPECT_EQ(std::memchr(line, '%', len), nullptr) << "record " << r;
            // Every byte after the terminator must be zero, so a field is zero-filled and not
            // merely terminated.
            for (std::size_t i = len; i < MessageLineField; ++i) EXPECT_EQ(line[i], 0) << "record " << r;
            // Converting GBK to UTF-8 and back must return the same bytes; bytes that are not
            // valid GBK make this fail.
            EXPECT_EQ(Utf8ToGbk(GbkToUtf8(std::string(line, len))), std::string(line, len)) << "record " << r;
        }
    }
}

// The source rows fit their fields whole.
void ExpectTextsFit(const TextMessage& text, const std::string& name) {
    // For every source row, CopyUtf8ToGbkField must report that each line fits a
    // MessageLineField-byte field; a null line2 is checked as an empty string. Only line1 is
    // checked for a UTF-8 to GBK to UTF-8 round trip.
    for (int r = 0; r < text.count; ++r) {
        char field[MessageLineField];
        EXPECT_TRUE(CopyUtf8ToGbkField(field, sizeof field, text.rows[r].line1)) << name << " record " << r;
        EXPECT_TRUE(CopyUtf8ToGbkField(field, sizeof field, text.rows[r].line2 ? text.rows[r].line2 : ""))
            << name << " record " << r;
        EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text.rows[r].line1)), std::string(text.rows[r].line1)) << name << " " << r;
    }
}

// The line, converted to UTF-8, must start with open and end with close. The strict > also demands
// at least one byte between them, so a bare "【】" fails.
bool Bracketed(const char* line, const char* open, const char* close) {
    const std::string s = GbkToUtf8(line);
    const std::string o = open, c = close;
    return s.size() > o.size() + c.size() && s.compare(0, o.size(), o) == 0 &&
           s.compare(s.size() - c.size(), c.size(), c) == 0;
}

class MessageTablesTest : public ::testing::Test {
protected:
    // Runs once before the suite, so the news tables are built once; the mission, tip and event
    // tables are rebuilt inside the tests because they depend on StageNumber and TipShown.
    static void SetUpTestSuite() { BuildNewsTables(); }
};

TEST_F(MessageTablesTest, MissionLinesOfEveryStage) {
    int total = 0;
    for (int s = 0; s < 8; ++s) {
        // The mission table holds the eight messages of the current stage only, so it is rebuilt
        // after each StageNumber change.
        StageNumber = s;
        BuildMissionMessageTable();
        for (int m = 0; m < 8; ++m) {
            const auto shape = Parse(MissionShapes[s * 8 + m]);
            total += static_cast<int>(shape.size());
            // Names read like "mission C 5": stage 2 maps to 'C'.
            const std::string name = "mission " + std::string(1, char('A' + s)) + " " + std::to_string(m);
            ExpectMessage(MissionMessages[m], shape, 1, name);
            ExpectTextsFit(MissionTexts[s][m], name);
        }
    }
    // 417 is the sum of the token counts of all 64 shape rows.
    EXPECT_EQ(total, 417);
    // A stage number no writer should let through leaves the table empty.
    StageNumber = 8;
    BuildMissionMessageTable();
    const Message zero{};
    for (const Message& m : MissionMessages) EXPECT_EQ(std::memcmp(&m, &zero, sizeof m), 0);
}

TEST_F(MessageTablesTest, TipsAndTheirFlags) {
    // A flag is set before the build and the loop expects every flag back at 0, so building the
    // tip table clears all sixteen shown flags.
    TipShown[3] = 1;
    BuildTipMessageTable();
    for (int id = 0; id < 16; ++id) {
        const auto shape = id < 5 ? Parse(TipShapes[id]) : std::vector<Header>{};
        ExpectMessage(TipMessages[id], shape, 1, "tip " + std::to_string(id));
        EXPECT_EQ(TipShown[id], 0);
        if (id < 5) ExpectTextsFit(TipTexts[id], "tip " + std::to_string(id));
    }
}

TEST_F(MessageTablesTest, EventDialoguesPerStage) {
    for (int s = 0; s < 8; ++s) {
        StageNumber = s;
        BuildEventDialogueTable();
        const std::string stage(1, char('A' + s));
        std::vector<Header> boss;
        std::istringstream in(EventPortraits[s]);
        // Each number in the stage's row is a portrait; its time comes from EventTime at the
        // record's index, which is boss.size() before the push. Example: stage 2, first record:
        // portrait 8, time 160.
        for (int p; in >> p;) boss.push_back({p, EventTime(s, static_cast<int>(boss.size()))});
        ExpectMessage(EventDialogues[0], boss, 1, "event " + stage + " 0");
        ExpectTextsFit(EventTexts[s][0], "event " + stage + " 0");
        int filled = 0;
        // Counts the event dialogue slots whose first record has text.
        for (const Message& m : EventDialogues) filled += m.records[0].line1[0] != '\0';
        // Stage H fills dialogues 0, 1 and 2. Every other stage fills dialogue 0 and a one-record
        // dialogue 1 with no end marker and the same two fixed lines, leaving dialogue 2 empty;
        // dialogue 3 is empty on every stage.
        if (s == 7) {
            ExpectMessage(EventDialogues[1], Parse("13/192 13/192 1/192"), 1, "event H 1");
            ExpectMessage(EventDialogues[2], Parse("0/192 2/192 1/128"), 1, "event H 2");
            ExpectTextsFit(EventTexts[7][1], "event H 1");
            ExpectTextsFit(EventTexts[7][2], "event H 2");
            EXPECT_EQ(filled, 3);
        } else {
            ExpectMessage(EventDialogues[1], Parse("0/192"), 0, "event " + stage + " 1");
            EXPECT_EQ(GbkToUtf8(EventDialogues[1].records[0].line1), "污秽的据点一个接一个地出现了");
            EXPECT_EQ(GbkToUtf8(EventDialogues[1].records[0].line2), "全部击溃……不，是要全部清理掉");
            ExpectMessage(EventDialogues[2], {}, 0, "event " + stage + " 2");
            EXPECT_EQ(filled, 2);
        }
        ExpectMessage(EventDialogues[3], {}, 0, "event " + stage + " 3");
    }
}

TEST_F(MessageTablesTest, NewsTables) {
    // Record counts of news A 0 to 8; slots 9 to 15 must be empty. Every record shows portrait 10
    // for 192 frames unless patched below.
    const int countsA[9] = {5, 3, 3, 3, 4, 2, 9, 2, 4};
    for (int id = 0; id < 16; ++id) {
        std::vector<Header> shape = id < 9 ? Uniform(countsA[id], 10, 192) : std::vector<Header>{};
        if (id == 0 || id == 4) shape[3].time = 160;
        if (id == 6) shape[8].time = 160;
        // News A 1 and 3 end with marker 2 instead of 1.
        ExpectMessage(NewsMessagesA[id], shape, id == 1 || id == 3 ? 2 : 1, "news A " + std::to_string(id));
        if (id < 9) ExpectTextsFit(NewsTextsA[id], "news A " + std::to_string(id));
    }
    // Record counts of news B 0 to 57; slots 58 to 63 must be empty.
    const int countsB[58] = {5, 3, 5, 5, 2, 6, 6, 3, 3, 3, 4, 3, 3, 7, 4, 6, 5, 4, 3, 6, 3, 5, 7, 5, 4, 6, 16, 3, 6,
                             4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 5, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 5, 6, 4, 2, 6, 6};
    int totalB = 0;
    for (int id = 0; id < 64; ++id) {
        std::vector<Header> shape = id < 58 ? Uniform(countsB[id], 10, 192) : std::vector<Header>{};
        totalB += static_cast<int>(shape.size());
        // Overwrites the time of record r. For id 26, which has 16 records, records 2 to 14 take
        // the listed times, leaving records 0, 1 and 15 at 192.
        auto at = [&](int r, int time) { shape[r].time = time; };
        if (id == 2) at(3, 160);
        if (id == 6) at(4, 160), at(5, 160);
        if (id == 8 || id == 9) at(2, 96);
        if (id == 13) at(2, 128), at(3, 128), at(4, 128), at(6, 128);
        if (id == 18) at(1, 240), at(2, 64);
        if (id == 22) at(2, 160), at(3, 160), at(4, 160);
        if (id == 26) {
            const int times[13] = {160, 128, 96, 64, 48, 48, 48, 48, 48, 48, 48, 48, 128};
            for (int r = 0; r < 13; ++r) at(2 + r, times[r]);
        }
        // The B articles whose last record carries marker 2 instead of 1.
        const bool follow = id == 11 || id == 12 || id == 16 || id == 29 || id == 55 || id == 56;
        ExpectMessage(NewsMessagesB[id], shape, follow ? 2 : 1, "news B " + std::to_string(id));
        if (id < 58) ExpectTextsFit(NewsTextsB[id], "news B " + std::to_string(id));
    }
    // 227 is the sum of countsB.
    EXPECT_EQ(totalB, 227);
    // One newspaper; article A 0 reprints B 0's lines.
    for (int id = 0; id < 58; ++id) {
        // Every B article opens with the paper's header: line1 in 【】 and identical across all 58,
        // line2 in 『』. A 0 to 8 share B 0's line1.
        EXPECT_TRUE(Bracketed(NewsMessagesB[id].records[0].line1, "【", "】")) << id;
        EXPECT_TRUE(Bracketed(NewsMessagesB[id].records[0].line2, "『", "』")) << id;
        EXPECT_STREQ(NewsMessagesB[id].records[0].line1, NewsMessagesB[0].records[0].line1);
        if (id < 9) {
            EXPECT_STREQ(NewsMessagesA[id].records[0].line1, NewsMessagesB[0].records[0].line1);
            EXPECT_TRUE(Bracketed(NewsMessagesA[id].records[0].line2, "『", "』")) << id;
        }
    }
    // News A 0 repeats B 0's five records line by line; both have five records.
    for (int r = 0; r < 5; ++r) {
        EXPECT_STREQ(NewsMessagesA[0].records[r].line1, NewsMessagesB[0].records[r].line1);
        EXPECT_STREQ(NewsMessagesA[0].records[r].line2, NewsMessagesB[0].records[r].line2);
    }
}

TEST_F(MessageTablesTest, NewsArchive) {
    // Counts how many archive articles have each record count, over the articles not listed in
    // fixed.
    std::map<int, int> histogram;
    // Articles whose exact record count is pinned; atLeast gives, for other patched articles, one
    // more than the highest record index patched below. Example: 138 patches shape[6], so it needs
    // at least 7 records.
    const std::map<int, int> fixed = {{21, 9}, {28, 9}, {50, 9}, {52, 9}, {19, 10}, {39, 10},
                                      {38, 11}, {71, 11}, {166, 12}, {31, 13}};
    const std::map<int, int> atLeast = {{138, 7}, {18, 6}, {25, 6}, {41, 6}, {180, 6}, {13, 5}, {111, 5}};
    std::set<std::string> ownHeadlines;
    for (int id = 0; id < 200; ++id) {
        const int n = ArchiveTexts[id].count;
        auto fixedCount = fixed.find(id);
        if (fixedCount != fixed.end()) {
            EXPECT_EQ(n, fixedCount->second) << id;
        } else {
            ++histogram[n];
        }
        auto minimum = atLeast.find(id);
        if (minimum != atLeast.end()) {
            EXPECT_GE(n, minimum->second) << id;
        }
        // Stops the test before shape[3] is patched on an article with fewer than four records;
        // every article must have at least four.
        ASSERT_GE(n, 4) << id;
        std::vector<Header> shape = Uniform(n, 3, 192);
        // Articles 100 to 131 show portrait 9 on record 1.
        if (id >= 100 && id < 132) shape[1].portrait = 9;
        if (id == 100 || id == 101 || id == 102 || id == 104 || id == 109) shape[2].portrait = 9;
        if (id == 111) shape[4].portrait = 9;
        if (id == 2) shape[3].time = 160;
        if (id == 13) shape[2].time = shape[3].time = shape[4].time = 128;
        if (id == 18) shape[5].time = 64;
        if (id == 25) shape[3].portrait = shape[5].portrait = 1;
        if (id == 41) shape[5].portrait = 1;
        if (id == 110) shape[3].portrait = 4;
        if (id == 138) shape[6].portrait = 1;
        if (id == 166) {
            shape[3].time = shape[4].time = 96;
            shape[5].time = shape[6].time = 48;
            shape[7].time = shape[8].time = shape[9].time = 24;
        }
        if (id == 180) shape[4].portrait = 1, shape[5].portrait = 4;
        ExpectMessage(NewsArchive[id], shape, 1, "archive " + std::to_string(id));
        ExpectTextsFit(ArchiveTexts[id], "archive " + std::to_string(id));

        const MessageRecord& head = NewsArchive[id].records[0];
        EXPECT_STREQ(head.line1, NewsArchive[0].records[0].line1);
        EXPECT_TRUE(Bracketed(head.line1, "【", "】")) << id;
        EXPECT_TRUE(Bracketed(head.line2, "『", "』")) << id;
        // Headline rules: articles 0 to 99 each have a headline not used by another (a repeat
        // makes insert return false); 100 to 131 share article 100's headline; 132 to 199 all
        // carry one fixed headline.
        if (id < 100) {
            EXPECT_TRUE(ownHeadlines.insert(head.line2).second) << "headline repeated: " << id;
        } else if (id < 132) {
            EXPECT_STREQ(head.line2, NewsArchive[100].records[0].line2) << id;
        } else {
            EXPECT_EQ(GbkToUtf8(head.line2), "『烦恼咨询角』") << id;
        }
    }
    // The archive's paper header must differ from news B's.
    EXPECT_STRNE(NewsArchive[0].records[0].line1, NewsMessagesB[0].records[0].line1);
    EXPECT_STRNE(NewsArchive[100].records[0].line2, "");
    // These cover the 190 articles not in fixed: 24+48+67+35+16 = 190.
    EXPECT_EQ(histogram, (std::map<int, int>{{4, 24}, {5, 48}, {6, 67}, {7, 35}, {8, 16}}));
}

// Pasted filler shows as a record repeated: only the news headers and the reprint may repeat.
TEST_F(MessageTablesTest, NoTwoFilledRecordsAlike) {
    // Maps each record's two lines, joined by a newline, to the first record that used them; a
    // second emplace with the same key fails and reports both records.
    std::map<std::string, std::string> seen;
    auto visit = [&](const Message& msg, const std::string& name, bool news) {
        for (int r = 0; r < MessageRecordCount; ++r) {
            const MessageRecord& rec = msg.records[r];
            // Skips empty records and, in news, record 0, which is the shared paper header.
            if (rec.line1[0] == '\0' || (news && r == 0)) continue;
            const std::string key = std::string(rec.line1) + '\n' + rec.line2;
            auto [it, fresh] = seen.emplace(key, name + " record " + std::to_string(r));
            EXPECT_TRUE(fresh) << name << " record " << r << " repeats " << it->second << ": " << GbkToUtf8(key);
        }
    };
    for (int s = 0; s < 8; ++s) {
        StageNumber = s;
        BuildMissionMessageTable();
        BuildEventDialogueTable();
        const std::string stage(1, char('A' + s));
        for (int m = 0; m < 8; ++m) visit(MissionMessages[m], "mission " + stage + std::to_string(m), false);
        visit(EventDialogues[0], "event " + stage + " 0", false);
        // Dialogue 1 is visited only on stages A and H, since stages A to G share its text;
        // visiting it once keeps that shared text from counting as a repeat.
        if (s == 7 || s == 0) visit(EventDialogues[1], "event " + stage + " 1", false);
        if (s == 7) visit(EventDialogues[2], "event H 2", false);
    }
    BuildTipMessageTable();
    for (int id = 0; id < 5; ++id) visit(TipMessages[id], "tip " + std::to_string(id), false);
    // News A 0 is skipped because it reprints B 0's records.
    for (int id = 1; id < 9; ++id) visit(NewsMessagesA[id], "news A " + std::to_string(id), true);
    for (int id = 0; id < 58; ++id) visit(NewsMessagesB[id], "news B " + std::to_string(id), true);
    for (int id = 0; id < 200; ++id) visit(NewsArchive[id], "archive " + std::to_string(id), true);
}

}  // namespace

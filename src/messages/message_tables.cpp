// The message tables and their builders. The texts (message_texts.h) are UTF-8 rows; each
// is turned into a GBK record once, and the builders set the end markers.
#include "messages/message_tables.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_seams.h"
#include "frame/frame_state.h"
#include "messages/message_texts.h"
#include "platform/gbk.h"

// These are the tables the window reads; the mission and event tables are filled again from the
// stage content each time a stage is built.
Message MissionMessages[MissionMessageCount];
Message TipMessages[TipMessageCount];
Message NewsMessagesA[NewsMessageCountA];
Message NewsMessagesB[NewsMessageCountB];
Message NewsArchive[NewsArchiveCount];
Message EventDialogues[EventDialogueCount];
// One flag per tip, in the same order as TipMessages.
uint8_t TipShown[TipMessageCount];

// The GBK forms of the stage tables: every stage's eight laps and four dialogues, and the tips.
static Message MissionContent[8 * MissionMessageCount];
// Four dialogues per stage: those of stage s start at index s * 4.
static Message EventContent[8 * EventDialogueCount];
static Message TipContent[TipMessageCount];
// Makes the GBK conversion happen only once, whichever builder calls it first.
static bool StageContentMade;

// Writes a message's rows into a zeroed message; the last row gets end marker 1.
static void WriteMessage(Message& dst, const TextMessage& text) {
    // The message is zeroed first, so records past the last row keep end marker 0 and empty lines.
    std::memset(&dst, 0, sizeof dst);
    if (text.rows == nullptr || text.count <= 0) return;
    // Rows beyond 24 are dropped: a text of 30 rows fills records 0..23 and marks record 23 as the
    // last.
    const int count = text.count < MessageRecordCount ? text.count : MessageRecordCount;
    for (int r = 0; r < count; ++r) {
        const TextRow& row = text.rows[r];
        MessageRecord& rec = dst.records[r];
        rec.endMarker = r == count - 1 ? 1 : 0;
        rec.portrait = row.portrait;
        rec.time = row.time;
        // A null line is written as an empty field.
        CopyUtf8ToGbkField(rec.line1, MessageLineField, row.line1 != nullptr ? row.line1 : "");
        CopyUtf8ToGbkField(rec.line2, MessageLineField, row.line2 != nullptr ? row.line2 : "");
    }
}

// The last record of an article whose story goes on in table A.
static void MarkFollowUp(Message& msg) {
    // The search runs from record 23 downward, so the last marked record gets 2; a message with no
    // marker at all stays unchanged.
    for (int r = MessageRecordCount - 1; r >= 0; --r)
        if (msg.records[r].endMarker != 0) {
            msg.records[r].endMarker = 2;
            return;
        }
}

// Stages A to G keep one record in event dialogue 1: no end marker, and nothing opens it.
static void WriteFixedEventRecord(Message& dst) {
    // Record 0 is left with end marker 0 and the other records stay zero.
    std::memset(&dst, 0, sizeof dst);
    MessageRecord& rec = dst.records[0];
    rec.endMarker = 0;
    rec.portrait = 0;
    rec.time = 192;
    CopyUtf8ToGbkField(rec.line1, MessageLineField, "污秽的据点一个接一个地出现了");
    CopyUtf8ToGbkField(rec.line2, MessageLineField, "全部击溃……不，是要全部清理掉");
}

void MakeStageMessageContent() {
    if (StageContentMade) return;
    // For each stage, missions 0..7 and events 0..2 come from their texts and event 3 is zeroed;
    // on stages 0..6 event 1 is then replaced by the fixed record, and only stage 7 keeps its own
    // text.
    for (int s = 0; s < 8; ++s) {
        for (int m = 0; m < MissionMessageCount; ++m)
            WriteMessage(MissionContent[s * MissionMessageCount + m], MissionTexts[s][m]);
        Message* events = &EventContent[s * EventDialogueCount];
        for (int id = 0; id < 3; ++id) WriteMessage(events[id], EventTexts[s][id]);
        std::memset(&events[3], 0, sizeof events[3]);
        if (s != 7) WriteFixedEventRecord(events[1]);
    }
    // Only tips 0..4 have texts; tips 5..15 are zeroed.
    for (int id = 0; id < TipMessageCount; ++id) {
        if (id < 5)
            WriteMessage(TipContent[id], TipTexts[id]);
        else
            std::memset(&TipContent[id], 0, sizeof TipContent[id]);
    }
    StageContentMade = true;
}

static bool StageInRange() { return StageNumber >= 0 && StageNumber <= 7; }

void BuildMissionMessageTable() {
    MakeStageMessageContent();
    if (!StageInRange()) {
        std::memset(MissionMessages, 0, sizeof MissionMessages);
        return;
    }
    // Copies the stage's eight missions: stage 2 takes MissionContent[16..23].
    std::memcpy(MissionMessages, &MissionContent[StageNumber * MissionMessageCount], sizeof MissionMessages);
}

void BuildTipMessageTable() {
    MakeStageMessageContent();
    std::memcpy(TipMessages, TipContent, sizeof TipMessages);
    // With the flags cleared, every tip can open again after the table is rebuilt.
    std::memset(TipShown, 0, sizeof TipShown);
}

void BuildEventDialogueTable() {
    MakeStageMessageContent();
    if (!StageInRange()) {
        std::memset(EventDialogues, 0, sizeof EventDialogues);
        return;
    }
    std::memcpy(EventDialogues, &EventContent[StageNumber * EventDialogueCount], sizeof EventDialogues);
}

// Articles 0..8 come from their texts and 9..15 are zeroed.
void BuildNewsTableA() {
    for (int id = 0; id < NewsMessageCountA; ++id) {
        if (id < 9)
            WriteMessage(NewsMessagesA[id], NewsTextsA[id]);
        else
            std::memset(&NewsMessagesA[id], 0, sizeof NewsMessagesA[id]);
    }
    // Article 0 reprints table B's first article, one record slower; nothing opens it.
    if (NewsTextsA[0].rows == nullptr || NewsTextsA[0].count <= 0) {
        // Only when article 0's own text is empty; record 3's time becomes 160, and only if that
        // record has text.
        WriteMessage(NewsMessagesA[0], NewsTextsB[0]);
        if (NewsMessagesA[0].records[3].line1[0] != '\0') NewsMessagesA[0].records[3].time = 160;
    }
    // Articles 1 and 3 end with marker 2.
    MarkFollowUp(NewsMessagesA[1]);
    MarkFollowUp(NewsMessagesA[3]);
}

void BuildNewsTableB() {
    for (int id = 0; id < NewsMessageCountB; ++id) {
        if (id < 58)
            WriteMessage(NewsMessagesB[id], NewsTextsB[id]);
        else
            std::memset(&NewsMessagesB[id], 0, sizeof NewsMessagesB[id]);
    }
    // These six articles of table B end with marker 2.
    for (int id : {11, 12, 16, 29, 55, 56}) MarkFollowUp(NewsMessagesB[id]);
}

void BuildNewsArchive() {
    for (int id = 0; id < NewsArchiveCount; ++id) WriteMessage(NewsArchive[id], ArchiveTexts[id]);
}

// The count pointer may be null; a kind outside 0..5 returns nullptr and sets the count to 0.
Message* MessageTableOf(int kind, int* count) {
    static Message* const tables[6] = {MissionMessages, TipMessages, NewsMessagesA,
                                       NewsMessagesB, NewsArchive, EventDialogues};
    static const int counts[6] = {MissionMessageCount, TipMessageCount,
                                  NewsMessageCountA, NewsMessageCountB, NewsArchiveCount, EventDialogueCount};
    if (kind < 0 || kind > 5) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    if (count != nullptr) *count = counts[kind];
    return tables[kind];
}

void BuildNewsTables() {
    // The stage content is made here at start-up, so a later stage build only copies from it.
    MakeStageMessageContent();
    BuildNewsArchive();
    BuildNewsTableA();
    BuildNewsTableB();
}

// The prefix takes 7 bytes and the headline at most 51, so with the NUL the line fills at most 59
// bytes: i = 4 gives "No.005 " followed by line2 of the article's record 0.
void FormatNewsListLine(char* dst, int i) {
    if (dst == nullptr) return;
    dst[0] = '\0';
    if (i < 0 || i >= NewsArchiveCount) return;
    std::snprintf(dst, 59, "No.%03d %.51s", i + 1, NewsArchive[i].records[0].line2);
}

// The frame runs the step later, inside RunStartupSteps during LoadStartupResources.
void InstallMessages() { RegisterStartupStep(BuildNewsTables); }

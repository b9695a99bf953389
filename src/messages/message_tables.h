// The six message tables the window reads (MissionMessages, TipMessages, NewsMessagesA,
// NewsMessagesB, NewsArchive, EventDialogues), the record they are made of, and their
// builders. Texts are made GBK once; a stage start only copies the stage's share.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MessageLineField = 52;  // at most 51 bytes of GBK text and a NUL
constexpr int MessageRecordCount = 24;

struct MessageRecord {
    uint8_t endMarker;  // 0 another record follows, 1 last, 2 last with a news follow-up
    uint8_t portrait;   // frame of the "face" sheet
    uint8_t time;       // display time in frames
    char line1[MessageLineField];
    char line2[MessageLineField];
};
static_assert(sizeof(MessageRecord) == 107);
static_assert(offsetof(MessageRecord, line1) == 3);
static_assert(offsetof(MessageRecord, line2) == 55);

struct Message {
    MessageRecord records[MessageRecordCount];
};
static_assert(sizeof(Message) == 2568);

constexpr int MissionMessageCount = 8;
constexpr int TipMessageCount = 16;
constexpr int NewsMessageCountA = 16;
constexpr int NewsMessageCountB = 64;
constexpr int NewsArchiveCount = 200;
constexpr int EventDialogueCount = 4;

extern Message MissionMessages[MissionMessageCount];  // kind 0, the current stage's laps
extern Message TipMessages[TipMessageCount];          // kind 1
extern Message NewsMessagesA[NewsMessageCountA];      // kind 2, follow-ups only
extern Message NewsMessagesB[NewsMessageCountB];      // kind 3
extern Message NewsArchive[NewsArchiveCount];         // kind 4
extern Message EventDialogues[EventDialogueCount];    // kind 5, the current stage's

// The stage's tables, copied from the GBK content for StageNumber (a number outside 0..7
// leaves the mission and event tables zero).
void BuildMissionMessageTable();
void BuildTipMessageTable();  // also clears TipShown
void BuildEventDialogueTable();
// The news tables, made from their texts.
void BuildNewsTableA();
void BuildNewsTableB();
void BuildNewsArchive();
// Turns every stage table's texts into GBK once; the stage builders call it if start-up has not.
void MakeStageMessageContent();

// The table of a message kind 0..5 and its size; nullptr for any other kind.
Message* MessageTableOf(int kind, int* count);

// The one-time tip flags: cleared by BuildTipMessageTable, set by the window when a tip opens.
extern uint8_t TipShown[TipMessageCount];

// Start-up: the archive and the two news tables (and the stage tables' GBK forms).
void BuildNewsTables();
// "No.%03d <headline>" of archive article i (0..199) into dst (59 bytes); "" for other i.
void FormatNewsListLine(char* dst, int i);

// Hands the frame its start-up step (BuildNewsTables).
void InstallMessages();

// The game's message texts, written as UTF-8 rows: one header per message table.
// message_tables.cpp turns them into GBK records once at start-up; the builders set the
// end markers, so a row only says who speaks, for how long, and what.
#pragma once
#include <cstddef>
#include <cstdint>

struct TextRow {
  uint8_t portrait;   // frame of the "face" sheet
  uint8_t time;       // display time in frames
  const char* line1;  // UTF-8; at most 51 bytes once in GBK; never empty; no '%'
  const char* line2;  // UTF-8; may be ""
};

struct TextMessage {
  const TextRow* rows = nullptr;  // nullptr: the message is empty
  int count = 0;
};

template <std::size_t N>
constexpr TextMessage Text(const TextRow (&rows)[N]) {
  return TextMessage{rows, static_cast<int>(N)};
}

// texts_mission.cpp: mission lines, [stage][lap].
extern const TextMessage MissionTexts[8][8];
// texts_tips.cpp: the one-time tips 0..4 (5..15 stay empty).
extern const TextMessage TipTexts[5];
// texts_events.cpp: event dialogues, [stage][id]. Id 0 is every stage's boss dialogue;
// id 1 is stage H's second dialogue and, on stages A to G, the one fixed record;
// id 2 is stage H's third dialogue (empty elsewhere). Id 3 is empty everywhere.
extern const TextMessage EventTexts[8][3];
// texts_news.cpp: the newspaper's two tables (A 0..8, B 0..57).
extern const TextMessage NewsTextsA[9];
extern const TextMessage NewsTextsB[58];
// texts_archive.cpp: the news archive, 0..199.
extern const TextMessage ArchiveTexts[200];

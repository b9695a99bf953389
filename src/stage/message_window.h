// The message window: its state (the one open message and the one pending news item), opening
// a message, its per-frame timing and keys, the news scheduling and its drawing. It reads and
// writes stage state, so it lives in the stage; the tables and texts it shows lie below, in
// src/messages/. The stage reads EventPause (it holds the game) and MessageOpen.
#pragma once

#include <cstdint>

#include "messages/message_tables.h"

struct MessageStateRecord {
  uint8_t MessageKind;   // kind 0..5 of the open (or last opened) message
  uint8_t MessageOpen;   // 1 while the window opens, shows or closes
  uint8_t NextNewsId;    // id of the next scheduled news article
  uint8_t MessageId;     // index of the open message in its table
  uint8_t EventPause;    // 1 while the open message holds the game
  int32_t NewsTimer;     // frames until the next news article; 0 = none pending
  uint8_t MessageLine;   // record 0..23 of the open message now shown
  uint8_t NextNewsKind;  // kind 2, 3 or 4 of the next scheduled news article
};

extern MessageStateRecord MessageState;

// The steps the window takes to slide in, and to slide out.
constexpr int SlideSteps = 30;

// Beside the state: the frames the shown record has been counted, and the opening and closing
// slide steps (0, or 1..SlideSteps). The one-time tip flags, TipShown, are the tables' (message_tables.h).
extern uint32_t MessageFrames;
extern int32_t MessageWindowOpening;
extern int32_t MessageWindowClosing;

// Opens message id of the table of kind 0..5, replacing whatever is open, unless refused:
// messages off (but for the ones that hold the game), a tip already shown, the heroine
// defeated outside the records screen, or a kind, id or message the tables do not hold.
void TriggerMessage(uint8_t kind, uint8_t id);
// Once per frame: news countdown while closed; slides, record timing and keys while open.
void UpdateMessageWindow();
// The record shown; nullptr when the state names no table.
const MessageRecord* CurrentMessageRecord();
// The window and its lines (message_draw.cpp).
void DrawMessageWindow();
// The window's slide in pixels for the current step (opening, closing, or 0 while shown).
int MessageWindowSlide();

// Stage start and the editor's stage pick: the stage's tables and the first news.
void BuildStageMessages();

// Hands the frame the flag that holds the game (the frame's pause reads it).
void InstallMessageWindow();

// The message window's state: the one open message and the one pending news item.
// The stage reads EventPause (it holds the game) and MessageOpen; the window code owns the rest.
#pragma once
#include <cstdint>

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

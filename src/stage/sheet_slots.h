// Slots in SheetHandles of the sprite sheets the stage drawing names, in the order of the
// sprite-sheet table; a test checks each against the table's file names.
#pragma once

constexpr int SheetWin1 = 1;     // "win1".."win6": the HUD panel by tier
constexpr int SheetFont01 = 9;   // the HUD's labels
constexpr int SheetFont15 = 21;  // prompt words
constexpr int SheetFont16 = 22;
constexpr int SheetFont19 = 25;  // the boss bar's label
constexpr int SheetPl00 = 41;    // "pl00".."pl06": the heroine's body rows
constexpr int SheetPl02b = 48;   // her fast-fall streak
constexpr int SheetPl50 = 49;    // "pl50".."pl53": the partner by state
constexpr int SheetPl53 = 52;
constexpr int SheetDl = 53;
constexpr int SheetKy = 54;
constexpr int SheetKy2 = 55;
constexpr int SheetIt = 56;
constexpr int SheetEn01 = 57;
constexpr int SheetEf05 = 63;    // the heroine's protection ring
constexpr int SheetEf11 = 69;
constexpr int SheetEf14 = 72;
constexpr int SheetEf15 = 73;
constexpr int SheetEf24 = 83;
constexpr int SheetEf26 = 85;
constexpr int SheetEf27 = 86;
constexpr int SheetEf36 = 95;
constexpr int SheetEf37 = 96;    // the boss bar's frame and fill
constexpr int SheetEmo01 = 106;  // "emo01".."emo07": emote kinds 0..6

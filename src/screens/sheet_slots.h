// The sprite-sheet slots the screens draw, by the names of their sheets.
#pragma once

enum ScreenSheetSlot {
    SheetColumnLabels = 9,  // "font01": score and faith column labels
    SheetFont07 = 14,   // menu captions
    SheetFont08 = 15,   // footer
    SheetFont09 = 16,   // stage names
    SheetFont10 = 17,   // stage choice labels and icons
    SheetFont12 = 18,   // settings and stage choice words
    SheetFont17 = 23,   // sub-captions
    SheetFont18 = 24,   // stage subtitles
    SheetFont20 = 26,   // records words, option labels
    SheetFont21 = 27,   // the gallery's bought notice
    SheetLogo = 30,     // "c_logo"
    SheetLogo2 = 31,    // "c_logo2"
    SheetBack = 32,
    SheetBack2 = 33,
    SheetTitle1 = 34,
    SheetTitle2 = 35,
    SheetTitle3 = 36,
    SheetArrows = 37,   // "csl"
    SheetRank = 38,
    SheetRank2 = 39,
    SheetBand = 113,    // "tef01"
    SheetStagePicture = 114,  // "tef02"
    SheetEnding = 117,  // "ed"
    SheetCreditsBack = 118,   // "xx"
    SheetCreditsCards = 119,  // "xx2"
    SheetCreditsLines = 120,  // "xx3"
    SheetThumbnails = 121,    // "w_list": locked 0..9, unlocked 10..19
    SheetThumbnailLight = 122,  // "w_list2"
};

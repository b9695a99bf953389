// The records screen's state (menu cursor or open page, page cursor, dialog, the gallery's
// flash timer) and the steps its pages hand to it: the gallery, the news archive and the
// music room each own an input step and a drawing step; the gallery also its overlay.
#pragma once

#include <cstdint>

// RecordsCursor: menu items 0..7 while the menu shows, else the open page.
enum RecordsPage { RecordsMiracles = 10, RecordsGallery = 11, RecordsNews = 12, RecordsMusic = 13 };
enum RecordsMenuItem { RecordsItemMiracles = 0, RecordsItemGallery = 1, RecordsItemNews = 2, RecordsItemMusic = 3,
                       RecordsItemOptionA = 4, RecordsItemOptionC = 6, RecordsItemExit = 7 };
// RecordsDialog: none, the question at Yes or at No, the gallery's bought notice and its view.
enum RecordsDialogState { DialogNone = 0, DialogYes = 1, DialogNo = 2, DialogBought = 3, DialogView = 4 };

extern int32_t RecordsCursor;
extern int32_t RecordsPageCursor;
extern int32_t RecordsDialog;
extern int32_t IllustrationFadeTimer;  // frames left of the gallery's flash, 30..0

// Every records global back to its start value (all zero).
void ClearRecordsState();

// The progress block to "Data\data.sav".
void SaveProgress();

void GalleryInput();
void DrawGallery();
void DrawGalleryOverlay();
// Writes the three wallpapers of illustration i (0..9) from their sources; a source that
// does not load, or a target that cannot be written, is skipped.
void ExportWallpapers(int i);

void NewsArchiveInput();
void DrawNewsArchive();

void MusicRoomInput();
void DrawMusicRoom();

// The texts the pages show, made GBK once; also read by the tests.
constexpr int IllustrationCount = 10;
constexpr int MusicRowCount = 15;
const char* GalleryCaption(int i);      // GBK caption of illustration i, "" for others
const char* GalleryLockedCaption();
const char* MusicRowText(int r);        // GBK row text of track r, "" for others

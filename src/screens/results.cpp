// The results overlay: the tally with its final score and grade, the top-five entry with
// its name, the saves, the replay question that opens the save dialog, and the fade out
// to the ending picture, the credits or the title.
#include "screens/results.h"

#include <cstdio>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "screens/name_entry.h"
#include "screens/replay_save_dialog.h"
#include "screens/score_table.h"
#include "screens/screen_common.h"
#include "screens/screens.h"
#include "frame/sheet_slots.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"

// Top-five row the run's name goes into, as InsertTopScore returns it.
int32_t EntryRow;
// 0 until the replay question starts, then counts its frames from 1.
int32_t QuestionFrame;
// Nonzero while the save dialog takes the question's place.
int32_t ReplayDialogOpen;
// 0 until the exit fade starts, then counts up to ResultsExitFrames.
int32_t ExitFrame;

namespace {

// ResultsFrame runs through phases: the tally up to 150, waiting until a confirm moves it to 1000
// for the name entry, and 2000 for the question.
constexpr int32_t TallyEnd = 150;
constexpr int32_t TallySkipFirst = 21, TallySkipLast = 134, TallySkipTo = 135;
constexpr int32_t TallyComplete = 136;  // the last line, its sound and the grade
// While waiting, passing 950 sends it back to 850; the entry loops the same way between 1850 and
// 1950, so the counter stays bounded until a confirm.
constexpr int32_t WaitLoopTop = 950, WaitLoopBack = 850;
constexpr int32_t EntryStart = 1000;
constexpr int32_t EntryLoopTop = 1950, EntryLoopBack = 1850;
constexpr int32_t QuestionStart = 2000;
// The question ignores input for its first 24 frames while it is still sliding in.
constexpr int32_t QuestionInputAfter = 24;
constexpr int32_t CreditsMusicTrack = 11;
constexpr int32_t LastStage = 7;

bool Cleared() { return ClearCountdown > 0; }
// ScoreTable is indexed by the stage just played.
ScoreRecord& StageRecord() { return ScoreTable[StageNumber]; }
uint8_t RunGrade() { return RankGradeFromScore(FinalScore); }

void SaveScoresAndProgress() {
    SaveDataFile("Data\\score.sav", 2);
    SaveDataFile("Data\\data.sav", 4);
}

// Runs on a frame where ResultsFrame is 0; the final score is fixed here for the rest of the
// results.
void StartResults() {
    ExitFrame = 0;
    EntryRow = 0;
    ReplayDialogOpen = 0;
    QuestionFrame = 0;
    EntryCursor = 0;
    ReplayDialogStep = 0;
    EntryName[0] = static_cast<uint8_t>(GlyphA);
    EntryName[1] = static_cast<uint8_t>(GlyphUnset);
    EntryName[2] = static_cast<uint8_t>(GlyphUnset);
    FinalScore = ComputeFinalScore();
}

// A score that enters the top five opens the name entry, and saving waits for the name; otherwise
// the question starts at once and only a cleared run saves.
void Confirm() {
    ScoreRecord& r = StageRecord();
    const ScoreRecord& run = CurrentRunRecord;
    if (EntersTopFive(r, FinalScore)) {
        if (Cleared()) r.cleared = 1;
        EntryRow = InsertTopScore(r, FinalScore, run.maxFaith, run.avgFaith, RunGrade());
        return;
    }
    QuestionFrame = 1;
    if (Cleared()) {
        r.cleared = 1;
        SaveScoresAndProgress();
    }
}

void TallyStep() {
    // Runs on one frame only: the sound and, for grade 12, the miracle unlock.
    if (ResultsFrame == TallyComplete) {
        PlayMenuSound(MenuPurchase);
        if (RunGrade() == 12) UnlockMiracle(MiracleTopGrade);
    }
    // A confirm between frames 21 and 134 jumps to 135; the scene's increment then gives 136, so
    // the completion frame still runs.
    if (ConfirmPressed() && ResultsFrame >= TallySkipFirst && ResultsFrame <= TallySkipLast)
        ResultsFrame = TallySkipTo;
}

void WaitingStep() {
    if (ResultsFrame > WaitLoopTop) ResultsFrame = WaitLoopBack;
    // Confirm moves to the entry phase whether or not a name is to be entered; Confirm sets
    // QuestionFrame when it is not, so the question takes over next frame.
    if (ConfirmPressed()) {
        ResultsFrame = EntryStart;
        Confirm();
    }
}

void NameEntryStep() {
    if (ResultsFrame > EntryLoopTop) ResultsFrame = EntryLoopBack;
    if (StepNameEntry(false) != NameEntryEnded) return;
    // The name goes into the row that InsertTopScore chose, then scores and progress are saved.
    StoreTopName(StageRecord(), EntryRow, EntryName);
    SaveScoresAndProgress();
    QuestionFrame = 1;
    // Starting at 2000 lets TableShift slide the top five out as the counter climbs past it.
    ResultsFrame = QuestionStart;
    EntryCursor = 0;
}

// False when the frame went to the save dialog and ends there.
bool QuestionStep() {
    ++QuestionFrame;
    // Holds ResultsFrame at 2000 once it gets there: set to 1999 here, back to 2000 by the scene's
    // increment. A run that skipped the name entry enters the question near 1000 and climbs to
    // 2000, where this stops it; past 2000 TableShift would bring the top five into place.
    if (ResultsFrame == QuestionStart) ResultsFrame = QuestionStart - 1;
    if (ReplayDialogOpen != 0) {
        ReplaySaveDialog();
        return false;
    }
    // Returns true so the question is still drawn.
    if (QuestionFrame <= QuestionInputAfter) return true;
    if (Pressed(HoldLeft[0])) {
        // Two answers that wrap: 0 is NO, 1 is YES.
        if (--EntryCursor == -1) EntryCursor = 1;
        PlayMenuSound(MenuSelect);
    }
    if (Pressed(HoldRight[0])) {
        if (++EntryCursor == 2) EntryCursor = 0;
        PlayMenuSound(MenuSelect);
    }
    // Cancel moves the cursor to NO without answering.
    if (CancelPressed()) {
        EntryCursor = 0;
        PlayMenuSound(MenuCancel);
    }
    if (ConfirmPressed()) {
        // NO starts the exit fade; YES opens the save dialog and reads the slot files first.
        if (EntryCursor == 0) {
            ExitFrame = 1;
            PlayMenuSound(MenuEnter);
        } else if (EntryCursor == 1) {
            ReplayDialogOpen = 1;
            PlayMenuSound(MenuEnter);
            ReadReplaySlotSummaries();
        }
    }
    return true;
}

void LeaveResults() {
    ResultsFrame = 0;
    SceneFrame = 0;
    // A failed run goes to the ending picture, a cleared last stage to the credits, any other
    // clear back to the title.
    if (!Cleared()) {
        SceneId = SceneEndingPicture;
    } else if (StageNumber == LastStage) {
        SceneId = SceneCredits;
        // The stage's music is stopped; the credits' own replaces it, and their first
        // frame starts it.
        DeleteSoundMem(BgmHandle);
        char intro[64], loop[64];
        // Both paths are formatted with track 11, one for the intro and one for the loop.
        std::snprintf(intro, sizeof intro, RESOURCE_MUSIC_INTRO_PATH, static_cast<int>(CreditsMusicTrack));
        std::snprintf(loop, sizeof loop, RESOURCE_MUSIC_LOOP_PATH, static_cast<int>(CreditsMusicTrack));
        BgmHandle = LoadSoundMem2(intro, loop);
        ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), BgmHandle);
    } else {
        SceneId = SceneTitle;
        LoadGameResources(1);
    }
}

void ExitStep() {
    ++ExitFrame;
    // Leaves on the frame the count reaches ResultsExitFrames.
    if (ExitFrame == ResultsExitFrames) LeaveResults();
}

// --- Drawing ---

void DrawBand() {
    const int32_t rf = ResultsFrame;
    // The band opens over the first 16 frames: k = (16 - rf)^2 * 170 / 256 is 170 at frame 0 (an
    // empty band at y 240) and 42 at frame 8 (y 112 to 368), then 0.
    const int32_t k = rf < 16 ? (16 - rf) * (16 - rf) * 170 / 256 : 0;
    BlendAlpha(128);
    SetDrawArea(0, 70 + k, 640, 410 - k);
    const int32_t s = SceneFrame % 32;
    DrawSheetGraph(SheetWin8, 0, s - 32, s - 32);
    SetDrawArea(0, 0, 640, 480);
    DrawBox(0, 66 + k, 640, 70 + k, ColourWhite, 1);
    DrawBox(0, 410 - k, 640, 414 - k, ColourWhite, 1);
    BlendNone();
}

// The tally slides out to the left once the counter passes 1000.
int32_t TallyShift() { return ResultsFrame <= EntryStart ? 0 : ResultsSlide(ResultsFrame - EntryStart); }

// Past 2000 the table slides out to the left; during the question it sits 640 to the right, out of
// view; during the entry it slides in from there.
int32_t TableShift() {
    if (ExitFrame > 0) return 640;
    if (ResultsFrame > QuestionStart) return ResultsSlide(ResultsFrame - QuestionStart);
    if (QuestionFrame > 0) return -640;
    return ResultsSlide(ResultsFrame - EntryStart) - 640;
}

// xs needs one entry per letter.
void DrawLetters(const char* letters, const int32_t* xs, int32_t y, int32_t shift) {
    for (int i = 0; letters[i] != '\0'; ++i) DrawGlyph(LetterGlyph(letters[i]), xs[i] - shift, y);
}

void DrawQuestion() {
    // Slides in from 640 to the right over 30 question frames.
    const int32_t shift = ResultsSlide(QuestionFrame) - 640;
    DrawSheetRota(SheetFont12, 12, 320 - shift, 200, 1.0, 0.0);
    DrawSheetRota(SheetFont05, 2, 320 - shift, 98, 1.0, 0.0);
    BlendAdd(128);
    // One full turn every 128 frames.
    const double angle = (256 - (2 * SceneFrame) % 256) * AngleStep;
    // The ring sits under NO at cursor 0 and under YES at cursor 1.
    DrawSheetRota(SheetEf11, 0, (EntryCursor == 0 ? 280 : 360) - shift, 273, 0.75, angle);
    static const int32_t yesX[] = {338, 352, 366}, noX[] = {263, 279};
    if (EntryCursor == 1) BlendNone(); else BlendAlpha(96);
    DrawLetters("YES", yesX, 258, shift);
    if (EntryCursor == 0) BlendNone(); else BlendAlpha(96);
    DrawLetters("NO", noX, 258, shift);
    BlendNone();
}

void DrawTally() {
    const int32_t rf = ResultsFrame;
    const int32_t shift = TallyShift();
    const ScoreRecord& run = CurrentRunRecord;
    auto x = [shift](int32_t at) { return static_cast<float>(at - shift); };
    // The tally lines appear one by one at frames 41, 65 and 89.
    if (rf >= 17) DrawSheetRota(SheetFont05, 0, 320 - shift, 98, 1.0, 0.0);
    struct Line { int32_t from, labelFrame, y; uint32_t value, factor; };
    const Line lines[] = {
        {41, 5, 160, static_cast<uint32_t>(Lap) + 1, 100000},
        {65, 4, 195, static_cast<uint32_t>(run.maxFaith), 500},
        {89, 3, 230, static_cast<uint32_t>(run.avgFaith), 800},
    };
    for (const Line& l : lines) {
        if (rf < l.from) continue;
        DrawSheetGraph(SheetFont01, l.labelFrame, 80 - shift, l.y);
        DrawNumber(x(370), static_cast<float>(l.y), l.value, 0, 0, 0);
        DrawGlyphRota(GlyphTimes, 310 - shift, l.y + 19, 0.5);
        DrawNumber(x(290), static_cast<float>(l.y + 19), l.factor, 0, 2, 0);
    }
    // Final score and grade appear from frame 136.
    if (rf < TallyComplete) return;
    DrawSheetGraph(SheetFont01, 2, 80 - shift, 288);
    DrawNumber(x(354), 288.0f, FinalScore, 7, 0, 0);
    DrawNumber(x(370), 288.0f, 0, 0, 0, 0);
    const int grade = RunGrade();
    // The second pass adds a bright flash over the grade on 3 frames out of every 64, when rf % 64
    // is 61 to 63.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            const int32_t phase = rf % 64;
            if (phase < 61) break;
            BlendAdd(48);
        }
        DrawSheetRota(SheetRank, grade, 475 - shift, 233, 1.0, 0.0);
        DrawSheetRota(SheetRank2, grade, 475 - shift, 307, 1.0, 0.0);
    }
    BlendNone();
}

void DrawTopFive() {
    const int32_t shift = TableShift();
    const ScoreRecord& r = StageRecord();
    DrawSheetRota(SheetFont05, 1, 320 - shift, 98, 1.0, 0.0);
    SetHeaderPulse();
    static const int32_t rankX[] = {122, 134, 146, 158}, nameX[] = {187, 199, 211, 223};
    DrawLetters("RANK", rankX, 158, shift);
    DrawLetters("NAME", nameX, 158, shift);
    DrawSheetRota(SheetFont01, 2, 360 - shift, 172, 1.0, 0.0);
    SetDrawBright(255, 255, 255);
    static const char* const ordinals[5] = {"ST", "ND", "RD", "TH", "TH"};
    static const int32_t ordinalX[] = {139, 155}, newX[] = {57, 70, 83};
    for (int i = 0; i < 5; ++i) {
        // Rows are 34 apart from y 194.
        const int32_t y = 194 + 34 * i;
        DrawGlyph(i + 1, 123 - shift, y);
        DrawLetters(ordinals[i], ordinalX, y, shift);
        if (i == EntryRow) {
            // NEW switches between a red and a blue tint every 4 frames.
            if ((ResultsFrame / 4) % 2 == 0) SetDrawBright(255, 128, 128); else SetDrawBright(128, 128, 255);
            DrawLetters("NEW", newX, y, shift);
            DrawGlyph(GlyphExtraFirst, 96 - shift, y);
            SetDrawBright(255, 255, 255);
            for (int p = 0; p < 3; ++p)
                if (EntryName[p] != GlyphUnset) DrawGlyph(EntryName[p], 190 + 16 * p - shift, y);
            // The fourth cell only shows while the cursor is on it.
            if (EntryCursor == 3) DrawGlyph(EntryName[3], 238 - shift, y);
            BlendAlpha((29 - SceneFrame % 30) * 255 / 29);
            DrawGlyph(GlyphCursor, 190 + 16 * EntryCursor - shift, y + 14);
            BlendNone();
        } else {
            // Names come from the file as stored: a cell off the sheet draws nothing.
            for (int p = 0; p < 3; ++p) DrawGlyph(r.topName[i][p], 190 + 16 * p - shift, y);
        }
        DrawNumber(static_cast<float>(384 - shift), static_cast<float>(y), static_cast<uint32_t>(r.top[i]), 7, 0, 0);
        DrawNumber(static_cast<float>(400 - shift), static_cast<float>(y), 0, 0, 0, 0);
    }
}

void DrawExitFade() {
    // Rises from 0 to 255 as ExitFrame reaches ResultsExitFrames.
    const int32_t alpha = ExitFrame * 255 / ResultsExitFrames;
    BlendAlpha(alpha);
    const bool credits = Cleared() && StageNumber == LastStage;
    // White before the credits, black otherwise; a failed run also fades the ending picture in.
    DrawBox(0, 0, 640, 480, credits ? ColourWhite : ColourBlack, 1);
    if (!Cleared()) DrawSheetGraph(SheetEd, 0, 0, 0);
    BlendNone();
}

// Later draws go on top: band, question, tally, top five, then the fade.
void DrawResults() {
    DrawBand();
    if (QuestionFrame > 0) DrawQuestion();
    DrawTally();
    if (ResultsFrame > EntryStart) DrawTopFive();
    SetDrawBright(255, 255, 255);
    if (ExitFrame > 0) DrawExitFade();
}

}  // namespace

// Example: score 500000, Lap 0, average faith 100 and maximum faith 200 give 500000 + 10000 + 8000
// + 10000 = 528000. The sums are unsigned 32-bit and wrap past 4294967295.
uint32_t ComputeFinalScore() {
    const ScoreRecord& run = CurrentRunRecord;
    return static_cast<uint32_t>(run.score) + 10000u * (static_cast<uint32_t>(Lap) + 1u) +
           80u * static_cast<uint32_t>(run.avgFaith) + 50u * static_cast<uint32_t>(run.maxFaith);
}

// Cubic ease from 0 to 640 over 30 frames: n = 15 gives 3375 * 640 / 27000 = 80, n = 29 gives 578,
// and 30 on gives 640.
int32_t ResultsSlide(int32_t n) { return n < 30 ? n * n * n * 640 / 27000 : 640; }

// Clears the results and the save dialog's state, slot cursor and slot summaries included.
void ClearResultsState() {
    ResultsFrame = 0;
    FinalScore = 0;
    std::memset(EntryName, 0, sizeof EntryName);
    EntryCursor = 0;
    EntryRow = 0;
    QuestionFrame = 0;
    ReplayDialogOpen = 0;
    ExitFrame = 0;
    ReplayDialogStep = 0;
    ReplayDialogSlot = 0;
    std::memset(ReplaySlotSummaries, 0, sizeof ReplaySlotSummaries);
}

void ResultsScene() {
    // ResultsFrame 0 marks a new results screen.
    if (ResultsFrame == 0) StartResults();
    // One phase runs per frame, in this priority: exit fade, question, tally, waiting, name entry.
    if (ExitFrame > 0) {
        ExitStep();
    } else if (QuestionFrame > 0) {
        // The save dialog has already drawn and counted this frame.
        if (!QuestionStep()) return;
    } else if (ResultsFrame <= TallyEnd) {
        TallyStep();
    } else if (ResultsFrame < EntryStart) {
        WaitingStep();
    } else {
        NameEntryStep();
    }
    DrawResults();
    ++ResultsFrame;
}

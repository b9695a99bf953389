// The message window: opening a message (TriggerMessage), its per-frame timing and keys,
// the news countdown and scheduling, and the stage-start entry point (message_draw.cpp
// paints it).
#include "stage/message_window.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_seams.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resource_table.h"
#include "frame/resources.h"
#include "frame/trig_random.h"
#include "messages/message_tables.h"
#include "platform/DxLib.h"
#include "stage/actor_states.h"
#include "stage/emotes.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"

MessageStateRecord MessageState{};
// Frames spent on the current line; it resets on each new line.
uint32_t MessageFrames;
// Slide counters: 0 when idle, 1..SlideSteps while the window slides in or out.
int32_t MessageWindowOpening;
int32_t MessageWindowClosing;


// Event dialogue 0, stage H's dialogue 1, and stage A's lap-4 tutorial and tip 4.
static bool HoldsGame(int kind, int id) {
    // For example, kind 5 id 1 holds the game only when StageNumber is 7.
    if (kind == 5) return id == 0 || (id == 1 && StageNumber == 7);
    if (kind == 0 || kind == 1) return id == 4 && StageNumber == 0;
    return false;
}

static bool HasEndMarker(const Message& msg) {
    for (const MessageRecord& rec : msg.records)
        if (rec.endMarker != 0) return true;
    return false;
}

// Facing becomes 1 when the target is left of her, and 0 otherwise.
static void TurnHeroineTo(float targetX) { Heroine.facing = Heroine.x - targetX > 0 ? 1 : 0; }

// The boss the window turns to, wakes and puts an emote over: a live stage boss at
// BossIndex, or none (a stale or foreign slot is left alone).
static ObjectRecord* LiveBoss() { return BossRecord(); }

void TriggerMessage(uint8_t kind, uint8_t id) {
    int count = 0;
    Message* table = MessageTableOf(kind, &count);
    // The guards run before any state changes, so a refused message leaves an open window
    // untouched.
    if (table == nullptr || id >= count) return;
    if (MessagesSetting() == 0 && !HoldsGame(kind, id)) return;
    // Each tip opens at most once, because it is marked shown below.
    if (kind == 1 && TipShown[id] == 1) return;
    if (SceneId != SceneRecords && Heroine.state == HeroineDefeated) return;
    // A message without an end would run the window past its records.
    if (!HasEndMarker(table[id])) return;

    MessageState.MessageKind = kind;
    MessageState.MessageOpen = 1;
    MessageState.MessageLine = 0;
    MessageFrames = 0;
    MessageWindowOpening = 1;
    MessageWindowClosing = 0;
    MessageState.EventPause = 0;
    MessageState.MessageId = id;
    switch (kind) {
        case 1:
            TipShown[id] = 1;
            // A tip marks itself shown and then shares the tutorial pause check with kind 0.
            [[fallthrough]];
        case 0:
            if (StageNumber == 0 && id == 4) {
                MessageState.EventPause = 1;
                TurnHeroineTo(Partner.x);
            }
            break;
        case 4:
            ProgressBlock.NewsRead[id] = 1;
            // A foreign data.sav may hold any count; it stops at the top.
            if (ProgressBlock.NewsReadCount < INT32_MAX) ProgressBlock.NewsReadCount += 1;
            // The unlock is attempted on every article once the count has reached 108.
            if (ProgressBlock.NewsReadCount >= 108) UnlockMiracle(MiracleNewsReader);
            break;
        case 5:
            if (HoldsGame(kind, id)) {
                MessageState.EventPause = 1;
                if (ObjectRecord* boss = LiveBoss()) TurnHeroineTo(boss->x);
            }
            break;
        default:
            break;
    }
}

const MessageRecord* CurrentMessageRecord() {
    int count = 0;
    const Message* table = MessageTableOf(MessageState.MessageKind, &count);
    if (table == nullptr || MessageState.MessageId >= count) return nullptr;
    // A line past the record array reads the last record instead.
    const int line = MessageState.MessageLine < MessageRecordCount ? MessageState.MessageLine : MessageRecordCount - 1;
    return &table[MessageState.MessageId].records[line];
}

// An archive id from the current stage pair's share of the three bands.
static uint8_t DrawArchiveId() {
    const int pair = StageNumber / 2;
    int id = 0;
    // GetRand(5) gives 0..5, so the first band has 3 chances in 6, the second 1 in 6 and the third
    // 2 in 6. For pair 1 (stages 2 and 3) the ids are 25..49, 108..115 or 149..165.
    const int band = GetRand(5);
    if (band <= 2)
        id = GetRand(24) + 25 * pair;
    else if (band == 3)
        id = 100 + GetRand(7) + 8 * pair;
    else
        id = 132 + GetRand(16) + 17 * pair;
    // UINT8_MAX marks an id outside the archive.
    return id >= 0 && id < NewsArchiveCount ? static_cast<uint8_t>(id) : UINT8_MAX;
}

struct FollowUp {
    uint8_t endedId, nextId;
    int32_t timer;
};
// Each entry gives the id of the message that ended, the id of the next one, and the timer in
// frames.
static const FollowUp FollowUps[] = {{1, 2, 600},   {3, 4, 600},   {11, 1, 600}, {12, 3, 600},
                                     {16, 5, 400},  {29, 6, 600},  {55, 7, 500}, {56, 8, 400}};

// The next news after a news article or an event dialogue ends; replays depend on the draw order.
static void ScheduleNextNews(uint8_t endMarker) {
    // The timer is 24..56 seconds, counted in frames.
    MessageState.NewsTimer = (GetRand(32) + 24) * 60;
    // The result is discarded, so the call matters only as a draw in the sequence.
    GetRand(0);
    bool secondTable = false;
    if (ProgressBlock.OptionC == 1) {
        const int chance = GetRand(7);
        if (chance < 4) {
            MessageState.NextNewsKind = 3;
            MessageState.NextNewsId = static_cast<uint8_t>(GetRand(57));
            secondTable = true;
        }
    }
    if (!secondTable) {
        MessageState.NextNewsKind = 4;
        MessageState.NextNewsId = DrawArchiveId();
    }
    // A follow-up replaces the draw only when kind 3 was drawn and the ended record's marker is 2.
    // It is matched on MessageId alone, and the next message is then of kind 2.
    if (MessageState.NextNewsKind != 3 || endMarker != 2) return;
    for (const FollowUp& f : FollowUps)
        if (f.endedId == MessageState.MessageId) {
            MessageState.NextNewsKind = 2;
            MessageState.NextNewsId = f.nextId;
            MessageState.NewsTimer = f.timer;
            return;
        }
}

static bool InStageScene() {
    return SceneId == SceneStage || SceneId == SceneResults || SceneId == SceneMapEditor;
}

// Whatever closes while BossPhase is 1 starts the fight: the boss wakes and its music plays.
static void StartBossFight() {
    BossPhase = 2;
    if (ObjectRecord* boss = LiveBoss()) boss->timer = 0;
    StopSoundMem(BgmHandle);
    const int track = StageNumber == 7 ? 10 : 9;
    char intro[48];
    char loop[48];
    std::snprintf(intro, sizeof intro, RESOURCE_MUSIC_INTRO_PATH, track);
    std::snprintf(loop, sizeof loop, RESOURCE_MUSIC_LOOP_PATH, track);
    BgmHandle = LoadSoundMem2(intro, loop);
    ChangeVolumeSoundMem(VolumeOfLevel(SettingsBlock.BgmLevel), BgmHandle);
    PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
}

static void CloseMessageWindow() {
    MessageState.MessageOpen = 0;
    MessageWindowClosing = 0;
    // The records screen sees none of the stage's hand-over (a stale phase after F1).
    if (BossPhase == 1 && InStageScene()) StartBossFight();
    if (MessageState.EventPause == 1) {
        Heroine.counter = 64;
        MessageState.EventPause = 0;
        // The chained TriggerMessage opens the next dialogue and sets its own pause flag again.
        if (MessageState.MessageKind == 5 && MessageState.MessageId == 1 && StageNumber == 7) TriggerMessage(5, 2);
    }
}

static int CountLiveSites() {
    int live = 0;
    for (const SiteRecord& site : SiteTable)
        if (site.state >= 1 && site.state <= 4) ++live;
    return live;
}

void UpdateMessageWindow() {
    const bool records = SceneId == SceneRecords;
    // The records screen always runs its article to the end, whatever the setting.
    if (MessagesSetting() == 0 && MessageState.EventPause == 0 && !records) return;
    const int liveSites = records ? 0 : CountLiveSites();

    if (MessageState.MessageOpen == 0) {
        if (MessageState.NewsTimer <= 0) return;
        // With at least two live sites the timer runs down and fires at 0. Otherwise it stops at
        // 1, so the message opens one frame after a second site comes back.
        if (liveSites >= 2) {
            MessageState.NewsTimer -= 1;
            if (MessageState.NewsTimer == 0) TriggerMessage(MessageState.NextNewsKind, MessageState.NextNewsId);
        } else if (MessageState.NewsTimer > 1) {
            MessageState.NewsTimer -= 1;
        }
        return;
    }

    if (MessageWindowOpening != 0) {
        // Opening counts up and returns until it passes SlideSteps; on that frame it clears and
        // the update goes on.
        if (++MessageWindowOpening <= SlideSteps) return;
        MessageWindowOpening = 0;
    }
    if (MessageWindowClosing != 0) {
        if (++MessageWindowClosing <= SlideSteps) return;
        CloseMessageWindow();
        return;
    }

    // A defeat or a stage clear starts the window closing.
    if (!records && (Heroine.state == HeroineDefeated || ClearCountdown > 0) && MessageWindowClosing == 0)
        MessageWindowClosing = 1;
    if (MessageState.EventPause == 0) MessageFrames += 1;

    const MessageRecord* rec = CurrentMessageRecord();
    if (rec == nullptr) return;
    // For example, a record time of 100 keeps the line for 110 frames.
    const float limit = static_cast<float>(static_cast<double>(rec->time) * 1.1);
    const bool advance = static_cast<float>(MessageFrames) >= limit || HoldText[0] == 1 ||
                         (HoldAttack[0] == 1 && (MessageState.EventPause == 1 || records)) ||
                         (HoldText[0] > 32 && SceneFrame % 3 == 0);
    if (!advance) return;

    if (rec->endMarker == 0) {
        MessageFrames = 0;
        MessageState.MessageLine += 1;
        if (StageNumber == 0 && MessageState.MessageKind == 5 && MessageState.MessageId == 0) {
            if (MessageState.MessageLine == 1) ShowEmote(&Heroine, 4, 0, 1);
            if (MessageState.MessageLine == 9)
                if (ObjectRecord* boss = LiveBoss()) ShowEmote(boss, 5, 2, 1);
        }
        return;
    }

    MessageWindowClosing = 1;
    if (MessageState.MessageKind <= 1) {
        // Missions and tips schedule no news. They only push the countdown to at least 60 frames,
        // so news never opens right behind them.
        if (MessageState.NewsTimer < 60) MessageState.NewsTimer = 60;
        return;
    }
    ScheduleNextNews(rec->endMarker);
}

void BuildStageMessages() {
    BuildMissionMessageTable();
    BuildTipMessageTable();
    BuildEventDialogueTable();
    MessageState.MessageOpen = 0;
    MessageState.EventPause = 0;
    MessageState.NextNewsKind = 4;
    // The first news comes after 30..46 seconds, counted in frames.
    MessageState.NewsTimer = (GetRand(16) + 30) * 60;
    MessageState.NextNewsId = DrawArchiveId();
}

// The game reads the pause through this pointer, so it follows EventPause as the window sets and
// clears it.
void InstallMessageWindow() { GamePauseFlag = &MessageState.EventPause; }

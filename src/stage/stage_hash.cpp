// The one list of what StageStateHash covers; a new stage record or global joins it here.
#include <bit>
#include <initializer_list>
#include <cstdint>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/trig_random.h"
#include "stage/message_window.h"
#include "stage/run_record.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_pools.h"

namespace {

// Mixes 64-bit words into h one at a time: xor in the word, multiply by an odd constant, then fold
// the high bits down. Each step depends on the one before, so the order of Add calls is part of
// the hash.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(uint64_t v) {
        h ^= v;
        h *= 0x9e3779b97f4a7c15ull;
        h ^= h >> 31;
    }
    // Widens to 64 bits first, so a signed field of -1 and an unsigned field of 4294967295 give
    // different words.
    void Int(int64_t v) { Add(static_cast<uint64_t>(v)); }
    // Hashes the bit pattern, not the value, so 0.0f and -0.0f differ.
    void Float(float v) { Add(std::bit_cast<uint32_t>(v)); }
    // Records without compiler padding (the map image names its own padding bytes).
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Takes 8-byte words through memcpy, which needs no alignment; the host's byte order
        // decides each word. Any tail is added one byte per Add. StageMap (30984 = 3873 × 8) and
        // ChipDamage (14400 = 1800 × 8) leave no tail.
        for (; size >= 8; size -= 8, p += 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            Add(v);
        }
        for (; size > 0; --size, ++p) Add(*p);
    }
};

// Field by field, not Bytes: ObjectRecord has padding (kind at 0, x at 4), and padding bytes would
// be hashed with whatever they hold.
void AddObject(Hasher& s, const ObjectRecord& r) {
    s.Int(r.kind);
    s.Float(r.x);
    s.Float(r.y);
    s.Float(r.vx);
    s.Float(r.vy);
    for (int16_t t : r.trailX) s.Int(t);
    for (int16_t t : r.trailY) s.Int(t);
    s.Float(r.speed);
    s.Int(r.counter);
    s.Int(r.timer);
    s.Int(r.value);
    s.Int(r.param);
    s.Int(r.state);
    s.Int(r.angle);
    s.Int(r.image);
    s.Int(r.group);
    s.Int(r.spawnMode);
    s.Int(r.freeze);
    s.Int(r.index);
    s.Int(r.facing);
    s.Int(r.flag);
}

// SiteRecord has padding too (enemyKind at 0, x at 4), so it is also hashed field by field.
void AddSite(Hasher& s, const SiteRecord& r) {
    s.Int(r.enemyKind);
    s.Float(r.x);
    s.Float(r.y);
    s.Int(r.areaX);
    s.Int(r.areaY);
    s.Int(r.areaRx);
    s.Int(r.areaRy);
    s.Int(r.index);
    s.Int(r.resistance);
    s.Int(r.state);
    s.Int(r.timer);
    s.Int(r.spawnTimer);
    s.Int(r.taker);
    s.Int(r.liveEnemies);
    s.Int(r.spawnCount);
    s.Int(r.spiritsLeft);
    s.Int(r.spiritInterval);
    s.Int(r.level);
    s.Int(r.countdown);
    s.Int(r.areaKind);
}

// All five table rows are hashed, empty ones included, along with every byte of each name.
void AddScoreRecord(Hasher& s, const ScoreRecord& r) {
    s.Int(r.score);
    s.Int(r.maxFaith);
    s.Int(r.avgFaith);
    s.Int(r.grade);
    for (int i = 0; i < 5; ++i) {
        s.Int(r.top[i]);
        s.Int(r.topMaxFaith[i]);
        s.Int(r.topAvgFaith[i]);
        s.Int(r.topGrade[i]);
        for (uint8_t c : r.topName[i]) s.Int(c);
    }
    s.Int(r.cleared);
}

// Every slot is hashed, free ones too, so a stale field left in a free slot still changes the
// hash.
template <int N>
void AddObjects(Hasher& s, const ObjectRecord (&pool)[N]) {
    for (const ObjectRecord& r : pool) AddObject(s, r);
}

}  // namespace

// Gives one 64-bit value over all listed state. Two runs match only if every value matches, and
// they are fed in the same order.
uint64_t StageStateHash() {
    Hasher s;

    // Records.
    AddObjects(s, Actors);
    AddObjects(s, HostilePool);
    AddObjects(s, PlayerSidePool);
    AddObjects(s, EffectPool);
    AddObjects(s, AmbientPool);
    AddObjects(s, ItemPool);
    AddObjects(s, EmoteSlots);
    for (const SiteRecord& r : SiteTable) AddSite(s, r);
    // Field by field because of padding after kind. All 550 entries are hashed, including those
    // past the kind-0 end.
    for (const RadarBlip& b : RadarBlips) {
        s.Int(b.kind);
        s.Int(b.x);
        s.Int(b.y);
    }

    // The map as it changes in play.
    static_assert(sizeof(StageMap) == 30984 && sizeof(ChipDamage) == 14400);
    // The static_assert above ties this byte hash to the image's size. A change to the layout
    // stops the build there.
    s.Bytes(&StageMap, sizeof StageMap);
    s.Bytes(ChipDamage, sizeof ChipDamage);

    // Stage globals.
    s.Int(StageNumber);
    s.Int(Lap);
    s.Int(LapFrame);
    s.Int(ClearCountdown);
    s.Int(BossPhase);
    s.Int(BossIndex);
    s.Int(GradeAllowed);
    s.Int(HeroineWasHit);
    s.Int(HoverState);
    s.Int(RidingPartner);
    s.Int(JumpHoldFrames);
    s.Int(RecoveryTimer);
    s.Int(SpecialTimer);
    s.Int(HeroineShotCount);
    s.Int(RoamingActive);
    s.Int(RoamingGroup);
    s.Int(SpawnsSinceCarrier);
    s.Float(CameraX);
    s.Float(CameraY);
    s.Float(CameraTargetX);
    s.Float(CameraTargetY);
    s.Int(CameraMode);
    s.Int(ShakeCounter);
    s.Int(FlashRemaining);
    s.Int(FlashLength);
    // Included even though ClearStageGlobals leaves these two untouched, so a run's editor
    // switches show in its hash.
    s.Int(EditorPlayTest);
    s.Int(EditorMouseOutside);

    // The run in progress.
    AddScoreRecord(s, CurrentRunRecord);
    s.Int(RunFrames);

    // The message window.
    s.Int(MessageState.MessageKind);
    s.Int(MessageState.MessageOpen);
    s.Int(MessageState.NextNewsId);
    s.Int(MessageState.MessageId);
    s.Int(MessageState.EventPause);
    s.Int(MessageState.NewsTimer);
    s.Int(MessageState.MessageLine);
    s.Int(MessageState.NextNewsKind);
    for (uint8_t shown : TipShown) s.Int(shown);
    s.Int(MessageFrames);
    s.Int(MessageWindowOpening);
    s.Int(MessageWindowClosing);

    // The frame: counters, input and the generator.
    s.Int(SceneFrame);
    s.Int(HitStop);
    s.Int(InputState);
    // Only the first entry of each held-frame counter row is hashed.
    for (const int32_t* row : {HoldUp, HoldDown, HoldLeft, HoldRight, HoldAttack, HoldJump, HoldOrder,
                               HoldText, HoldFifth})
        s.Int(row[0]);
    // The generator's whole table, its buffered output and the read index are hashed, so the next
    // random draws are covered.
    for (uint32_t w : Random.mt) s.Int(w);
    for (uint32_t w : Random.output) s.Int(w);
    s.Int(Random.readIndex);

    return s.h;
}

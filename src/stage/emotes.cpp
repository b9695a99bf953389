/*
 * Runs the emote slots: ShowEmote fills a slot with its show timer and cooldown, and UpdateEmotes,
 * run each frame, counts the show down and only then counts the cooldown.
 */
#include "stage/emotes.h"

#include "frame/trig_random.h"

void ShowEmote(const ObjectRecord* owner, int32_t emote, int32_t slot, uint8_t force) {
    ObjectRecord& e = EmoteSlots[slot];
    if (force == 0 && (e.freeze > 0 || e.state != 0)) return;
    e.state = 1;
    e.index = owner->index;
    e.kind = static_cast<uint8_t>(emote);
    e.timer = EmoteShowFrames;
    // Emote 0 waits longer before the slot may show again.
    if (emote == 0)
        e.freeze = static_cast<int16_t>(GetRand(300) + 1000);
    else
        e.freeze = static_cast<int16_t>(GetRand(300) + 600);
}

void UpdateEmotes() {
    for (ObjectRecord& e : EmoteSlots) {
        if (e.state == 0) {
            if (e.freeze > 0) --e.freeze;
        } else {
            if (e.timer > 0) --e.timer;
            // A 96-frame show hides after 96 updates. From then on, the stored cooldown (600 or
            // 1000 plus GetRand(300)) counts down before a non-forced emote may use the slot
            // again.
            if (e.timer == 0) e.state = 0;
        }
    }
}

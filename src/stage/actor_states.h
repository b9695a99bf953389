// The actors' states and the kinds of their acting states: the heroine is Actors[0], the
// partner Actors[1]. One list for the updaters, the painting and the tools alike.
#pragma once

#include <cstdint>

// Heroine states.
enum HeroineStateValue {
    HeroineStanding = 0,
    HeroineWalking = 1,
    HeroineAirborne = 2,
    HeroineActing = 3,
    HeroineActingInAir = 4,
    HeroineKnockedBack = 5,
    HeroineDefeated = 6
};

// Her actions: her kind in states 3 and 4.
enum HeroineActionKind : uint8_t {
    ActionAttack = 1,
    ActionCatch = 2,
    ActionThrow = 3,
    ActionTaking = 4,
    ActionSiteTaken = 5,
    ActionChoosingOrder = 6,
    ActionOrderGiven = 7,
    ActionDash = 8,
    ActionSpecialStart = 9,
    ActionFusing = 10,
    ActionFusion = 11
};

// Partner states.
enum PartnerStateValue { PartnerIdle = 1, PartnerWandering = 2, PartnerReturning = 3, PartnerActing = 4 };

// Kinds of its acting state: the automatic attack, the four orders, the launch of the
// heroine's dash, and a gathering that failed.
enum PartnerActionKind : uint8_t {
    PartnerAutoAttack = 1,
    PartnerShotOrder = 2,
    PartnerFieldOrder = 3,
    PartnerCarryOrder = 4,
    PartnerGatherOrder = 5,
    PartnerLaunch = 6,
    PartnerFailedGathering = 7
};

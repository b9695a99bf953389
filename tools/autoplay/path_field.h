// How far the heroine is from a goal along the moves she can make on the live map: the grid
// model the stand-in maps are checked with (stand on a solid chip, walk, jump up and at most 3
// across, drop), run backwards from the goal's places; it lets her rise 8 chips where the
// checker allows 4, as her air jumps do. The autoplayer scores its
// trial inputs with it, so a goal up a ladder of ledges is not mistaken for one next door.
#pragma once

#include <cstdint>
#include <vector>

struct PathField {
    // Cost to the goal of each place (c + 120 r, r the row of her feet); -1 out of reach.
    std::vector<int32_t> cost;
    bool any = false;  // some place reaches the goal
};

// The places (column, feet row) the goal accepts, as a test on their centre in pixels.
using GoalTest = bool (*)(int32_t x, int32_t y, const void* goal);

// Builds the field over the map as it stands now (gates, doors and broken chips included).
PathField BuildPathField(GoalTest test, const void* goal);

// The cost from a world position (her centre): the place she stands on or would land on
// below it, plus the pixels to that place; a large value when nothing below is in reach.
int32_t FieldCostAt(const PathField& field, float x, float y);

// Whether she can stand with her centre at this place's point: the model's free cells.
bool StandPlace(int column, int row);
// A place's centre in world pixels, as her record holds it when she stands there.
inline int32_t PlaceX(int column) { return column * 32 + 16; }
inline int32_t PlaceY(int row) { return row * 32 + 5; }

// The stage picture's layers bound to the heroine's side: her shots and the partner's field,
// the order selector and ring, the taking and fusion gauges, and the take and fusion prompts.
#pragma once

#include <cstdint>

void DrawPlayerSideObjects(int32_t sh);
void DrawOrderSelector(int32_t sh);
// The taking and fusion gauges; the stage-H boss's gauge follows them.
void DrawActionGauges(int32_t sh);
void DrawActionPrompts(int32_t sh);

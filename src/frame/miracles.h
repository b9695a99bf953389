// Miracles: the twenty achievement flags' rules (in ProgressBlock), their names and
// condition texts (GBK), and the banner that announces an unlock (MiracleBannerTimer,
// MiracleBannerId).
#pragma once

#include <cstdint>

// The index of each miracle in ProgressBlock.MiracleFlags and in the texts.
enum MiracleId : int {
    MiracleStageClear = 0,  // 0..7: stage A..H cleared, in stage order
    MiracleLastStageClear = 7,
    MiracleTopGrade = 8,
    MiracleCriticalFusion = 9,
    MiracleAllChipsBroken = 10,
    MiracleNewsReader = 11,
    MiracleNeverHit = 12,
    MiracleLowAverageFaith = 13,
    MiracleBigFusion = 14,
    MiracleFullTraining = 15,
    MiracleUntrainedPartner = 16,
    MiracleUnbrokenRitual = 17,
    MiracleLongPlay = 18,
    MiracleAllOthers = 19,  // comes along with the last of the others
};
constexpr int MiracleCount = 20;
constexpr int MiracleNameField = 33;       // at most 32 bytes of GBK text and a NUL
constexpr int MiracleConditionField = 30;  // at most 29 bytes and a NUL

extern int32_t MiracleBannerTimer;
extern int32_t MiracleBannerId;

// Sets the flag, adds a point and starts the banner; the last of the others brings
// MiracleAllOthers along.
// Nothing at all during a replay playback.
void UnlockMiracle(int id);
void ClearMiracleBanner();
// The banner's timer and id back to their start values.
void ClearMiracleState();
void TickMiracleBanner();
void DrawMiracleBanner();
// Copy the GBK text of miracle id into dst (at least 33 bytes); other ids leave dst alone.
void MiracleName(char* dst, int id);
void MiracleCondition(char* dst, int id);

// The texts as written (UTF-8); the game hands out their GBK forms.
extern const char* const MiracleNamesUtf8[MiracleCount];
extern const char* const MiracleConditionsUtf8[MiracleCount];
// The banner at timer t: the band's height, and the text's x offset and alpha (-1: opaque);
// false while no text shows.
int MiracleBannerBandHeight(int t);
bool MiracleBannerText(int t, int* dx, int* alpha);

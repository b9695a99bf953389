// Miracle unlocking, texts and the banner across the top of the stage screen.
#include "frame/miracles.h"

#include <cstdint>
#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"

// Set to 300 by each new unlock and lowered by one per TickMiracleBanner down to 0;
// DrawMiracleBanner reads it as t and draws nothing below 1, so a banner lasts 300 ticks.
int32_t MiracleBannerTimer;
// Only the latest unlock is shown: a second unlock while a banner runs replaces this id and
// restarts the timer at 300.
int32_t MiracleBannerId;

const char* const MiracleNamesUtf8[MiracleCount] = {
    "区区河童当屁放了吧",
    "和人偶说话总有点恐怖呢",
    "极度自持者方可得胜乃是铁则哦",
    "不要太靠近那个黏了吧唧的东西啊",
    "好像在慌乱之中被各种偷拍啊…",
    "那些绳子，不会缠在一起的吗？",
    "佛教为什么偏要分那么多宗派呢？",
    "认输了吗—！这就是Nerith的力量！",
    "特大信仰！满汉全席！",
    "Morvis被核炎吞没啦——",
    "Teva酱真是大量破坏Vell呢",
    "杂谈新闻爱好者",
    "守护贞操是少女的矜持",
    "勉强合格的拼命Vell",
    "Fusion StarTeva",
    "顶尖饲养员Teva",
    "打架要适可而止哦",
    "信仰掠夺大合战！",
    "谢礼",
    "因你而生的Vell",
};

const char* const MiracleConditionsUtf8[MiracleCount] = {
    "STAGE A 通关。",
    "STAGE B 通关。",
    "STAGE C 通关。",
    "STAGE D 通关。",
    "STAGE E 通关。",
    "STAGE F 通关。",
    "STAGE G 通关。",
    "STAGE H 通关。",
    "获得最高等级的Vell称号。",
    "核融合突破临界点。",
    "破坏所有能够破坏的东西。",
    "新闻报道累计阅读108篇。",
    "无伤通关。",
    "平均信仰率50％以下通关。",
    "囤积地灵100只以上一起核融合。",
    "调教LV达到30以上。",
    "不对Pirk下任何命令通关。",
    "阻止Dess的反净化。",
    "总游戏时间超过5小时。",
    "显现其它全部奇迹。",
};

// GBK forms, made once from the readable sources above.
static char MiracleNames[MiracleCount][MiracleNameField];
static char MiracleConditions[MiracleCount][MiracleConditionField];
static char BannerFormat[64];
static bool MiracleTextsMade;

// Runs on first use from MiracleName, MiracleCondition or DrawMiracleBanner, and returns at once
// after that; the banner format keeps its %s, which DrawFormatString later fills with the name.
static void MakeMiracleTexts() {
    if (MiracleTextsMade) return;
    for (int i = 0; i < MiracleCount; ++i) {
        CopyUtf8ToGbkField(MiracleNames[i], MiracleNameField, MiracleNamesUtf8[i]);
        CopyUtf8ToGbkField(MiracleConditions[i], MiracleConditionField, MiracleConditionsUtf8[i]);
    }
    CopyUtf8ToGbkField(BannerFormat, sizeof BannerFormat, "＊奇迹「%s」已显现＊");
    MiracleTextsMade = true;
}

// A flag that is already set adds no point and leaves the banner alone. After each pass the set
// flags are counted; at 19 with id not yet MiracleAllOthers, the loop runs once more for
// MiracleAllOthers, whose banner replaces the one just started. Example: with 18 others set,
// unlocking the last one gives a count of 19, so flag 19 is set too; the next count is 20 and id
// is 19, so the loop ends.
void UnlockMiracle(int id) {
    // So watching a replay never changes the flags or the points.
    if (ReplayMode == ReplayPlayback) return;
    if (id < 0 || id >= MiracleCount) return;
    for (;;) {
        if (ProgressBlock.MiracleFlags[id] == 0) {
            ProgressBlock.MiracleFlags[id] = 1;
            // A foreign data file may already hold the maximum: stay there rather than wrap.
            if (ProgressBlock.MiraclePoints < INT32_MAX) ProgressBlock.MiraclePoints += 1;
            MiracleBannerId = id;
            MiracleBannerTimer = 300;
        }
        int set = 0;
        for (int i = 0; i < MiracleCount; ++i) set += ProgressBlock.MiracleFlags[i] != 0;
        if (set != MiracleCount - 1 || id == MiracleAllOthers) return;
        id = MiracleAllOthers;
    }
}

// Hides the banner at once but keeps MiracleBannerId.
void ClearMiracleBanner() { MiracleBannerTimer = 0; }

void ClearMiracleState() {
    MiracleBannerTimer = 0;
    MiracleBannerId = 0;
}

void TickMiracleBanner() {
    if (MiracleBannerTimer > 0) --MiracleBannerTimer;
}

void MiracleName(char* dst, int id) {
    if (dst == nullptr || id < 0 || id >= MiracleCount) return;
    MakeMiracleTexts();
    std::memcpy(dst, MiracleNames[id], std::strlen(MiracleNames[id]) + 1);
}

void MiracleCondition(char* dst, int id) {
    if (dst == nullptr || id < 0 || id >= MiracleCount) return;
    MakeMiracleTexts();
    std::memcpy(dst, MiracleConditions[id], std::strlen(MiracleConditions[id]) + 1);
}

// The band eases open over the first 30 ticks and closed over the last 30, and is 24 high in
// between: t 300 gives 0, t 285 gives 24 − 15·15·24/900 = 18, and t 1 gives 24 − 841·24/900 = 2.
int MiracleBannerBandHeight(int t) {
    if (t > 270) return 24 - (t - 270) * (t - 270) * 24 / 900;
    if (t <= 30) return 24 - (30 - t) * (30 - t) * 24 / 900;
    return 24;
}

// As the timer counts down, the text slides in from the right over t 270..255 (t 262: dx 60, alpha
// 127). It then rests opaque at t 254..47 and slides off to the left over t 46..31 (t 31: dx −210,
// alpha 15).
bool MiracleBannerText(int t, int* dx, int* alpha) {
    if (t < 31 || t > 270) return false;
    if (t >= 255) {
        *dx = (t - 254) * (t - 254) * 240 / 256;
        *alpha = (270 - t) * 255 / 16;
    } else if (t >= 47) {
        *dx = 0;
        *alpha = -1;
    } else {
        *dx = -((t - 46) * (t - 46) * 240 / 256);
        *alpha = (t - 30) * 255 / 16;
    }
    return true;
}

void DrawMiracleBanner() {
    const int t = MiracleBannerTimer;
    if (t < 1) return;
    MakeMiracleTexts();
    const int h = MiracleBannerBandHeight(t);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 96);
    DrawBox(0, 0, 640, h, ColourBlack, 1);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 160);
    DrawBox(0, h, 640, h + 2, ColourWhite, 1);
    char name[MiracleNameField] = "";
    MiracleName(name, MiracleBannerId);
    int dx = 0;
    int alpha = -1;
    // Outside t 31..270 only the band and its line are drawn.
    if (!MiracleBannerText(t, &dx, &alpha)) return;
    if (alpha < 0) SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    else SetDrawBlendMode(DX_BLENDMODE_ALPHA, alpha);
    // The text flickers between white and pink every two frames.
    const unsigned int colour = (SceneFrame / 2) % 2 != 0 ? ColourWhite : ColourPink;
    DrawFormatString(48 + dx, 4, colour, BannerFormat, name);
}

// Window-title subtitles.
#include "frame/window_title.h"

#include <cstdio>
#include <string>

#include "platform/gbk.h"

// Exactly 33 entries, indexed only through SubtitleOfRandom; the order matters, because each
// random value picks a fixed position.
const char* const TitleSubtitles[TitleSubtitleCount] = {
    "Zanthira ～迷糊软妹Tevita惊天动地大侵略！之卷～",
    "Zanthira ～(′°ω°｀)～",
    "Zanthira ～向极限挑战～",
    "Zanthira ～先把那欺负人的污秽给干挺～",
    "Zanthira ～Vell移动中！！！～",
    "Zanthira ～神是高中生“神高！”～",
    "Zanthira ～Quibel大人，请您过一会儿洗澡吧～",
    "Zanthira ～怀揣梦想的Vell～",
    "Zanthira ～没有被常识所束缚的结果就是这样的呀！～",
    "Zanthira ～今天的信仰率也很健康哦～",
    "Zanthira ～Pirk，那个不能吃的啦！～",
    "Zanthira ～Tevita×Pirk～",
    "Zanthira ～二位大神给我干活～",
    "Zanthira ～21这数字是指什么的呢～",
    "Zanthira ～地灵们请排好队哦～",
    "Zanthira ～可爱苗条受欢迎的惹人怜爱的Vell☆～",
    "Zanthira ～Pirk等等请不要压在我身上～",
    "Zanthira ～说起乌鸦跟天空就会想起那个的吧。消～失的飞机～云～",
    "Zanthira ～因为我是Nerith嘛！～",
    "Zanthira ～跟Jemmit大人谈起夹娃娃机结果她发了好大脾气～",
    "Zanthira ～似乎到了展示我真正实力的时候呀（毅然～",
    "Zanthira ～Quibel大人！您又随便把磁带抹了是吧！～",
    "Zanthira ～真想养只宠物啊～",
    "Zanthira ～胜利的一方才是正义的吧？～",
    "Zanthira ～Pirk，请再稍微，注意一下裙子比较好…～",
    "Zanthira ～说起来，核融合炉就那么放着不管没关系吧～",
    "Zanthira ～Tevita今天也在努力侵略中～",
    "Zanthira ～嗯…似乎感觉最近湖里浮藻开始多起来了…～",
    "Zanthira ～奇迹什么的，明天再显现也可以吧？～",
    "Zanthira ～来收集奇迹获得幸福吧～",
    "Zanthira ～哎？九字真言是阴阳道里面的？我不是很懂呀～",
    "Zanthira ～我想和你合体～",
    "Zanthira ～这次这里一共有32种～",
};

// The lowest four values share the first subtitle and each value above them moves one place: r = 4
// gives 1, r = 10 gives 7, r = 35 gives 32 (the last). A negative value gives 0, and any value
// over 35 gives the last.
int SubtitleOfRandom(int r) {
    if (r < 4) return 0;
    if (r > 35) return TitleSubtitleCount - 1;
    return r - 3;
}

// A null or zero-sized buffer is left untouched; otherwise the GBK title is copied and cut to
// outSize - 1 bytes.
void MakeWindowTitle(int r, char* out, std::size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    const std::string title = Utf8ToGbk(TitleSubtitles[SubtitleOfRandom(r)]) + " [ver1.00]";
    std::snprintf(out, outSize, "%s", title.c_str());
}

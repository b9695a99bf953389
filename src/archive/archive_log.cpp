// The file layer's log lines and their GBK forms.
#include "archive/archive_log.h"

#include <mutex>

#include "platform/gbk.h"

const char* const ArchiveLogLinesUtf8[ArchiveLogLineCount] = {
    "同時に開けるファイルの数が限界を超えました\n",
    "ファイルの情報を格納するメモリの確保に失敗しました\n",
    "ＤＸＡファイルの中に指定のファイルは見つかりませんでした\n",
    "ファイル読み込みキャッシュ用メモリの確保に失敗しました\n",
    "ファイルアクセス専用スレッドの作成に失敗しました\n",
    "ファイルのオ—プンに失敗しました\n",
};

static constexpr int ArchiveLogField = 96;
static char ArchiveLogTexts[ArchiveLogLineCount][ArchiveLogField];
static std::once_flag ArchiveLogTextsMade;

void MakeArchiveLogTexts() {
    // Worker threads log too: the one conversion is guarded.
    std::call_once(ArchiveLogTextsMade, [] {
        for (int i = 0; i < ArchiveLogLineCount; ++i)
            CopyUtf8ToGbkField(ArchiveLogTexts[i], ArchiveLogField, ArchiveLogLinesUtf8[i]);
    });
}

const char* ArchiveLogText(ArchiveLogLine line) {
    MakeArchiveLogTexts();
    return ArchiveLogTexts[line];
}

// The file layer's lines for the kit's log: written here in UTF-8, handed to the log as
// GBK. The GBK forms are made once, when the layer is installed (or at first use without
// it), so a failing open never has to allocate to report itself.
#pragma once

enum ArchiveLogLine {
    LogHandleTableFull,
    LogNoHandleMemory,
    LogNotInArchive,
    LogNoCacheMemory,
    LogNoWorkerThread,
    LogWorkerOpenFailed,
    ArchiveLogLineCount
};

extern const char* const ArchiveLogLinesUtf8[ArchiveLogLineCount];

void MakeArchiveLogTexts();
// The GBK form of a line, newline included.
const char* ArchiveLogText(ArchiveLogLine line);

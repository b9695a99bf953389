/*
 * Maps the kit's stream functions onto archives. A path below the working directory is made
 * absolute, and each folder along it, shallowest first, is tried as a file of that name plus the
 * archive extension. A hit opens a stream or find inside that archive; a miss falls back to the
 * plain file. Open archives sit in a reference-counted table in which each handle and each archive
 * find holds one reference. Archives left with none are closed only when the table fills, on start
 * and at the end. A one-entry cache skips the folder scan for paths below the last archive found.
 */
#include "archive/file_layer.h"

#include <cstdio>
#include <cstring>

#include "archive/archive_log.h"
#include "archive/archive_table.h"
#include "archive/raw_image.h"
#include "platform/win32.h"

// Empty when unset; ResolveArchivePath then uses "DXA".
char ArchiveExtension[kArchiveExtensionSize];
int ArchiveExtensionLength;
// Nonzero once a key string is set. OpenArchiveByPath passes ArchiveKeyString only then, and
// passes no key string otherwise.
int ArchiveKeyStringSet;
char ArchiveKeyString[kArchiveKeySize + 1];

// A null slot is free. The free-slot searches stop only at an empty slot and trust used being
// below the table size, so used must equal the count of non-null slots.
ArchiveSlots ArchiveTable;
HandleSlots HandleTable;
ArchivePathCacheEntry ArchivePathCache;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Changes only ASCII letters. Callers step over the trail byte of a GBK character themselves.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The working directory as the file layer starts: recorded through slot 8, set back through slot 7.
char StartDirectory[256];
// False when reading the directory failed; EndFileLayer then leaves the directory as it is.
bool StartDirectoryKept;

// The first archive the last path lookup wanted and could not open, and the last one said
// to be unusable: a missing archive is reported once, not for every file looked for in it.
char UnusableArchive[kFullPathSize];
char SaidUnusableArchive[kFullPathSize];

// Writes the noted archive's reason to the error log and to stderr. It does nothing when no
// archive is noted or when this path was the last one reported. A fixed reason is used when the
// platform gives none.
void SayUnusableArchive() {
    if (!UnusableArchive[0] || std::strcmp(UnusableArchive, SaidUnusableArchive) == 0) return;
    // Recorded before printing, so later failures on the same archive stay silent.
    std::memcpy(SaidUnusableArchive, UnusableArchive, sizeof SaidUnusableArchive);
    const char* why = win32::WhyFileCannotBeOpened(UnusableArchive);
    if (!why) why = "it is no archive made with this game's key, or it is damaged";
    char line[kFullPathSize + 128];
    std::snprintf(line, sizeof line, "Resource archive \"%s\" cannot be used: %s\n", UnusableArchive, why);
    ErrorLogAdd(line);
    std::fputs(line, stderr);
}

// Keeps only the first failure since ResolveArchivePath cleared the note, so the report names the
// shallowest folder tried. A path too long for the buffer is not noted.
void NoteUnusableArchive(const char* path) {
    if (UnusableArchive[0]) return;
    const size_t length = std::strlen(path);
    if (length < sizeof UnusableArchive) std::memcpy(UnusableArchive, path, length + 1);
}

}  // namespace

// ---------------------------------------------------------------- settings

int SetArchiveExtension(const char* extension) {
    // A null, empty or too long extension clears the setting rather than failing, and the call
    // still returns 0.
    size_t length = extension ? std::strlen(extension) : 0;
    if (length == 0 || length >= kArchiveExtensionSize) {
        ArchiveExtension[0] = 0;
        ArchiveExtensionLength = 0;
        return 0;
    }
    std::memcpy(ArchiveExtension, extension, length + 1);
    ArchiveExtensionLength = static_cast<int>(length);
    return 0;
}

int SetArchiveKeyString(const char* keyString) {
    size_t length = keyString ? std::strlen(keyString) : 0;
    if (length == 0) {
        ArchiveKeyStringSet = 0;
        std::memset(ArchiveKeyString, 0, sizeof(ArchiveKeyString));
        return 0;
    }
    // Only the first kArchiveKeySize bytes count, as in CreateArchiveKey. The buffer has room for
    // them plus the NUL.
    if (length > kArchiveKeySize) length = kArchiveKeySize;
    std::memcpy(ArchiveKeyString, keyString, length);
    ArchiveKeyString[length] = 0;
    ArchiveKeyStringSet = 1;
    return 0;
}

// Aliases under the kit's own names.
int SetDXArchiveExtension(const char* extension) { return SetArchiveExtension(extension); }
int SetDXArchiveKeyString(const char* keyString) { return SetArchiveKeyString(keyString); }

// ---------------------------------------------------------------- archive table

void CloseUnusedArchives() {
    // Frees each archive whose reference count is 0. Releasing a reference never closes anything,
    // so archives stay open for reuse until this runs: when the table is full, on start and at the
    // end.
    for (int i = 0; i < kArchiveTableSize; i++) {
        ArchiveRecord* record = ArchiveTable.slots[i];
        if (!record || record->referenceCount >= 1) continue;
        CloseArchive(&record->archive);
        DxFree(record);
        ArchiveTable.slots[i] = nullptr;
        ArchiveTable.used--;
    }
}

// Returns the slot of the archive with this upper-cased path and adds a reference, or opens the
// archive into a new slot with a count of 1. Returns -1 when it cannot be opened or no slot is
// free. The hint slot is trusted only when its stored upper path matches, since that slot may hold
// another archive by now.
int OpenArchiveByPath(int hint, const char* upperPath, const char* path) {
    if (hint >= 0 && hint < kArchiveTableSize && ArchiveTable.slots[hint] &&
        std::strcmp(ArchiveTable.slots[hint]->upperPath, upperPath) == 0) {
        ArchiveTable.slots[hint]->referenceCount++;
        return hint;
    }
    // The first free slot is noted during the scan, so the usual case needs no second pass.
    int freeSlot = -1;
    for (int i = 0; i < kArchiveTableSize; i++) {
        ArchiveRecord* record = ArchiveTable.slots[i];
        if (!record) {
            if (freeSlot < 0) freeSlot = i;
            continue;
        }
        if (std::strcmp(record->upperPath, upperPath) == 0) {
            record->referenceCount++;
            return i;
        }
    }
    // With the table full, closing unreferenced archives is the only way to make room.
    if (ArchiveTable.used >= kArchiveTableSize) {
        CloseUnusedArchives();
        if (ArchiveTable.used >= kArchiveTableSize) return -1;
    }
    // When the scan saw no free slot, the slots freed just now are searched. Since used is below
    // the table size, the search ends on an empty slot.
    if (freeSlot < 0 || ArchiveTable.slots[freeSlot]) {
        for (freeSlot = 0; ArchiveTable.slots[freeSlot]; freeSlot++) {
        }
    }
    size_t pathLength = std::strlen(path), upperLength = std::strlen(upperPath);
    // Both copies must fit the record's fixed fields together with their NUL.
    if (pathLength >= kFullPathSize || upperLength >= kFullPathSize) return -1;
    ArchiveRecord* record = static_cast<ArchiveRecord*>(DxAlloc(sizeof(ArchiveRecord), "", 0));
    if (!record) return -1;
    std::memset(record, 0, sizeof(*record));
    // A failed open frees the record before it enters the table, so nothing else needs undoing.
    if (OpenArchiveFromFile(&record->archive, path, ArchiveKeyStringSet ? ArchiveKeyString : nullptr) != 0) {
        DxFree(record);
        return -1;
    }
    std::memcpy(record->path, path, pathLength + 1);
    std::memcpy(record->upperPath, upperPath, upperLength + 1);
    record->referenceCount = 1;
    ArchiveTable.slots[freeSlot] = record;
    ArchiveTable.used++;
    return freeSlot;
}

namespace {
// Only lowers the count; the archive stays open with a count of 0 until CloseUnusedArchives runs.
// Out-of-range or empty slots are ignored, which lets find records outlive EndArchiveLayer.
void ReleaseArchiveReference(int index) {
    if (index < 0 || index >= kArchiveTableSize || !ArchiveTable.slots[index]) return;
    if (ArchiveTable.slots[index]->referenceCount > 0) ArchiveTable.slots[index]->referenceCount--;
}

// Frees a handle slot that the caller knows to be in use. An archive handle gives back its
// reference first. That only lowers the count, so the stream's archive is still open while
// CloseArchiveStream runs.
void CloseHandleRecord(int slot) {
    HandleRecord* record = HandleTable.slots[slot];
    if (record->inArchive) {
        ReleaseArchiveReference(record->archiveIndex);
        CloseArchiveStream(&record->stream);
    } else {
        ClosePlainFile(record->file);
    }
    DxFree(record);
    HandleTable.slots[slot] = nullptr;
    HandleTable.used--;
}
}  // namespace

int InitArchiveLayer() {
    CloseUnusedArchives();
    return 0;
}

// Handles are closed first, since closing each one gives back its reference. Then every count is
// forced to 0, so archives still held by open finds close as well, and those finds end at their
// next call.
int EndArchiveLayer() {
    for (int i = 0; i < kHandleTableSize; i++) {
        if (HandleTable.slots[i]) CloseHandleRecord(i);
    }
    for (int i = 0; i < kArchiveTableSize; i++) {
        if (ArchiveTable.slots[i]) ArchiveTable.slots[i]->referenceCount = 0;
    }
    CloseUnusedArchives();
    return 0;
}

// ---------------------------------------------------------------- paths

int MakeFullPath(const char* path, FullPath* out) {
    // Builds both forms in one pass. A relative path starts from the working directory and each
    // component is appended after a '/'. Example: working directory "/game" and
    // "data/./x/../a.png" give "/game/data/a.png" with workLength 5.
    char work[kFullPathSize];
    uint32_t workLength = win32::GetCurrentDirectoryA(sizeof(work), work);
    if (workLength == 0 || workLength >= sizeof(work)) return -1;
    if (work[workLength - 1] == '/') work[--workLength] = 0;  // the root: "" below, "/" alone

    int length = 0;
    const char* p = path ? path : "";
    // A leading separator makes the path absolute, so the working directory is not copied.
    if (!IsSeparator(p[0])) {
        std::memcpy(out->original, work, workLength);
        std::memcpy(out->upper, work, workLength);
        length = static_cast<int>(workLength);
    }
    while (*p) {
        while (IsSeparator(*p)) p++;
        if (!*p) break;
        // One component, GBK-aware: a two-byte character is never a separator.
        const char* start = p;
        while (*p && !IsSeparator(*p)) {
            if (static_cast<uint8_t>(*p) >= 0x81) {
                if (p[1] == 0) break;  // a lead byte with nothing to pair ends the path
                p += 2;
            } else {
                p++;
            }
        }
        int componentLength = static_cast<int>(p - start);
        if (*p && !IsSeparator(*p)) p++;  // step over a dropped lone lead byte
        if (componentLength == 0) continue;
        if (componentLength == 1 && start[0] == '.') continue;
        // '..' removes the last component and its '/', so "/game/data" becomes "/game". At the
        // root the length stays 0, which ends as "/".
        if (componentLength == 2 && start[0] == '.' && start[1] == '.') {
            while (length > 0 && out->original[length - 1] != '/') length--;
            if (length > 0) length--;
            continue;
        }
        // A component longer than kArchiveComponentMax, or one whose '/', bytes and NUL would not
        // fit, fails the whole path.
        if (componentLength > kArchiveComponentMax || length + 1 + componentLength >= kFullPathSize) return -1;
        out->original[length] = '/';
        out->upper[length] = '/';
        length++;
        for (int i = 0; i < componentLength; i++) {
            char c = start[i];
            out->original[length + i] = c;
            // A lead byte and its trail byte are copied unchanged into both forms, and the loop
            // then steps past the trail byte.
            if (static_cast<uint8_t>(c) >= 0x81) {
                out->upper[length + i] = c;
                out->upper[length + i + 1] = start[i + 1];
                out->original[length + i + 1] = start[i + 1];
                i++;
            } else {
                out->upper[length + i] = UpperAscii(c);
            }
        }
        length += componentLength;
    }
    // A path that folds away completely, such as "/..", leaves the root.
    if (length == 0) {
        out->original[0] = out->upper[0] = '/';
        length = 1;
    }
    out->original[length] = out->upper[length] = 0;
    out->length = length;
    // The path is below the working directory only when it is longer and continues with '/' there.
    // The directory itself, or "/gamex" against "/game", gets -1.
    bool below = static_cast<uint32_t>(length) > workLength && std::memcmp(out->original, work, workLength) == 0 &&
                 out->original[workLength] == '/';
    out->workLength = below ? static_cast<int>(workLength) : -1;
    return 0;
}

int ResolveArchivePath(const char* path, int* index, char* archivePath, char* innerPath) {
    static FullPath full;  // one at a time, like every table here
    // Cleared for each lookup, so NoteUnusableArchive records only the first failure of this
    // lookup.
    UnusableArchive[0] = 0;
    // Paths outside the working directory never look for archives.
    if (!path || MakeFullPath(path, &full) != 0 || full.workLength < 0) return -1;

    const char* extension = ArchiveExtensionLength > 0 ? ArchiveExtension : "DXA";
    size_t extensionLength = std::strlen(extension);
    int found = -1;
    int prefix = 0;
    // The cache's first L bytes are the folder part of the archive path, such as "/GAME/DATA" of
    // "/GAME/DATA.DXA". The '/' check keeps "/game/data2/x" from matching that folder. The cached
    // slot is only a hint.
    int L = ArchivePathCache.prefixLength;
    if (L > 0 && full.length > L && std::memcmp(full.upper, ArchivePathCache.upperPath, L) == 0 &&
        full.upper[L] == '/') {
        found = OpenArchiveByPath(ArchivePathCache.index, ArchivePathCache.upperPath, ArchivePathCache.path);
        // A cached archive that no longer opens fails the lookup rather than falling back to the
        // scan.
        if (found < 0) {
            NoteUnusableArchive(ArchivePathCache.path);
            return -1;
        }
        prefix = L;
    } else {
        // Shallower folders first; never the working directory itself or anything above it.
        static char candidate[kFullPathSize], upperCandidate[kFullPathSize];
        // Each '/' after the working directory marks a folder. With "/game/data/img/a.png",
        // workLength 5 and the default extension, the candidates are "/game/data.DXA" and then
        // "/game/data/img.DXA", and the scan stops at the first that opens.
        for (int at = full.workLength + 1; at < full.length && found < 0; at++) {
            if (full.upper[at] != '/') continue;
            // Stops when a candidate with its '.', extension and NUL would not fit.
            if (static_cast<size_t>(at) + 1 + extensionLength >= kFullPathSize) break;
            std::memcpy(candidate, full.original, at);
            std::memcpy(upperCandidate, full.upper, at);
            candidate[at] = upperCandidate[at] = '.';
            // i runs up to extensionLength so the NUL is copied as well.
            for (size_t i = 0; i <= extensionLength; i++) {
                candidate[at + 1 + i] = extension[i];
                upperCandidate[at + 1 + i] = UpperAscii(extension[i]);
            }
            // Every miss is noted, but only the first one, the shallowest folder, is kept for
            // reporting.
            found = OpenArchiveByPath(-1, upperCandidate, candidate);
            if (found < 0) NoteUnusableArchive(candidate);
            if (found >= 0) {
                prefix = at;
                // Remembers the hit, so later paths below the same folder skip this scan.
                ArchivePathCache.index = found;
                ArchivePathCache.prefixLength = at;
                std::memcpy(ArchivePathCache.path, candidate, std::strlen(candidate) + 1);
                std::memcpy(ArchivePathCache.upperPath, upperCandidate, std::strlen(upperCandidate) + 1);
            }
        }
        if (found < 0) return -1;
    }
    if (index) *index = found;
    if (archivePath) std::memcpy(archivePath, ArchiveTable.slots[found]->path, std::strlen(ArchiveTable.slots[found]->path) + 1);
    // The part after the folder and its '/', with the NUL. For prefix 10 and
    // "/game/data/img/a.png" (length 20) this copies 10 bytes: "img/a.png" and its NUL.
    if (innerPath) std::memcpy(innerPath, full.original + prefix + 1, full.length - prefix);
    return 0;
}

// ---------------------------------------------------------------- handles

namespace {
// Masks off the tag and checks the slot range. An empty slot gives null, so a closed handle is
// refused.
HandleRecord* RecordOf(StreamHandle handle) {
    uint64_t slot = handle & kHandleSlotMask;
    if (slot >= kHandleTableSize) return nullptr;
    return HandleTable.slots[slot];
}
}  // namespace

StreamHandle ArchiveModeOpen(const char* path, int cacheFlag, int, int asyncFlag) {
    // Reported here because the slot search below depends on a free slot existing.
    if (HandleTable.used >= kHandleTableSize) {
        ErrorLogAdd(ArchiveLogText(LogHandleTableFull));
        return 0;
    }
    int slot = 0;
    while (HandleTable.slots[slot]) slot++;
    HandleRecord* record = static_cast<HandleRecord*>(DxAlloc(sizeof(HandleRecord), "", 0));
    if (!record) {
        ErrorLogAdd(ArchiveLogText(LogNoHandleMemory));
        return 0;
    }
    std::memset(record, 0, sizeof(*record));
    static char innerPath[kFullPathSize];
    int index = -1;
    // Anything that does not resolve into an archive is opened as a loose file, including paths
    // outside the working directory.
    if (ResolveArchivePath(path, &index, nullptr, innerPath) != 0) {
        record->file = path ? OpenPlainFile(path, cacheFlag, 1, asyncFlag) : nullptr;
        if (!record->file) {
            // Neither in an archive nor loose: say once why the archive it would be in is no use.
            SayUnusableArchive();
            DxFree(record);
            return 0;
        }
    } else {
        record->inArchive = 1;
        record->archiveIndex = index;
        // The archive reference taken by ResolveArchivePath now belongs to the handle, and it is
        // given back if the open fails.
        if (OpenArchiveStream(&record->stream, &ArchiveTable.slots[index]->archive, innerPath, asyncFlag) != 0) {
            ErrorLogAdd(ArchiveLogText(LogNotInArchive));
            ReleaseArchiveReference(index);
            DxFree(record);
            return 0;
        }
    }
    HandleTable.slots[slot] = record;
    HandleTable.used++;
    // The tag keeps every valid handle nonzero, since 0 means failure: slot 0 becomes 0xF0000000.
    return static_cast<StreamHandle>(slot) | kHandleTag;
}

int ArchiveModeClose(StreamHandle handle) {
    if (!RecordOf(handle)) return -1;
    CloseHandleRecord(static_cast<int>(handle & kHandleSlotMask));
    return 0;
}

int64_t ArchiveModeTell(StreamHandle handle) {
    HandleRecord* record = RecordOf(handle);
    if (!record) return -1;
    return record->inArchive ? TellArchiveStream(&record->stream) : TellPlainFile(record->file);
}

int ArchiveModeSeek(StreamHandle handle, int64_t offset, int origin) {
    HandleRecord* record = RecordOf(handle);
    if (!record) return -1;
    return record->inArchive ? SeekArchiveStream(&record->stream, offset, origin)
                             : SeekPlainFile(record->file, offset, origin);
}

size_t ArchiveModeRead(void* buffer, size_t blockSize, size_t count, StreamHandle handle) {
    HandleRecord* record = RecordOf(handle);
    if (!record) return 0;  // never a byte count a loader could take for data
    if (!record->inArchive) return ReadPlainFile(buffer, blockSize, count, record->file);
    size_t bytes;
    // An overflowing product passes SIZE_MAX rather than a wrapped, smaller count.
    if (__builtin_mul_overflow(blockSize, count, &bytes)) bytes = SIZE_MAX;
    // For an archive the product goes in as one byte count, and the stream's result comes back
    // unchanged.
    return ReadArchiveStream(&record->stream, buffer, bytes);
}

int ArchiveModeEof(StreamHandle handle) {
    HandleRecord* record = RecordOf(handle);
    if (!record) return -1;
    return record->inArchive ? EofArchiveStream(&record->stream) : EofPlainFile(record->file);
}

int ArchiveModeIdleCheck(StreamHandle handle) {
    HandleRecord* record = RecordOf(handle);
    if (!record) return -1;
    return record->inArchive ? PollArchiveStream(&record->stream) : IdleCheckPlainFile(record->file);
}

// Changes the process directory, which also moves the base that MakeFullPath resolves against.
int ArchiveModeChangeDirectory(const char* path) { return win32::SetCurrentDirectoryA(path) ? 0 : -1; }

// Returns "" and -1 when the directory does not fit in 256 bytes, the size the caller's buffer
// holds.
int ArchiveModeGetDirectory(char* buffer) {
    uint32_t length = win32::GetCurrentDirectoryA(256, buffer);
    if (length == 0 || length >= 256) {
        buffer[0] = 0;
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- finds

namespace {

// One find, handed out as its own address. An archive find keeps a reference and reads its
// directory's entries by index, while a plain find only wraps the platform handle.
struct FindRecord {
    uint32_t inArchive;
    int64_t plainHandle;
    int archiveIndex;
    int32_t count;
    uint32_t firstEntry;
    int32_t next;  // -2 ".", -1 "..", then the entries
    // The name part of the pattern. ArchiveModeFindFirst refuses longer ones, so it always fits
    // with its NUL.
    char pattern[kArchiveComponentMax + 1];
};

FindRecord* FindRecordOf(int64_t handle) { return reinterpret_cast<FindRecord*>(static_cast<uintptr_t>(handle)); }

// The next entry of an archive directory that matches the pattern; false at the end.
bool NextArchiveFindEntry(FindRecord* find, FindInfo* info) {
    if (!ArchiveTable.slots[find->archiveIndex]) return false;  // the layer has ended since
    Archive* archive = &ArchiveTable.slots[find->archiveIndex]->archive;
    // Entry n lies at firstEntry plus n times the entry size. With 44-byte version-2 entries,
    // entry 3 starts 132 bytes in.
    for (; find->next < find->count; find->next++) {
        char name[kArchiveComponentMax * 2 + 2];
        ArchiveFileEntry entry;
        // The two negative positions stand for "." and "..", which are built as directories with
        // every other field zero.
        if (find->next < 0) {
            std::strcpy(name, find->next == -2 ? "." : "..");
            entry = {};
            entry.attributes = kArchiveAttributeDirectory;
        } else if (!ReadArchiveFileEntry(archive, find->firstEntry + static_cast<uint64_t>(find->next) *
                                                                          ArchiveFileEntrySize(archive->header.version),
                                         &entry) ||
                   !ReadArchiveStoredName(archive, entry.nameOffset, name, sizeof(name))) {
            // An entry or name outside the section ends the find for good, so later calls fail
            // too.
            find->next = find->count;
            return false;
        }
        // The pattern is matched against the stored name as kept in the archive, not against the
        // upper-cased search form.
        if (!win32::MatchWildcard(find->pattern, name)) continue;
        if (info) {
            bool directory = (entry.attributes & kArchiveAttributeDirectory) != 0;
            // Directories report a size of 0.
            FillFindInfo(name, entry.attributes, directory ? 0 : entry.size, entry.creationTime, entry.writeTime, info);
        }
        // Steps past the match, so the next call resumes after it.
        find->next++;
        return true;
    }
    return false;
}

}  // namespace

int64_t ArchiveModeFindFirst(const char* pattern, FindInfo* info) {
    FindRecord* find = static_cast<FindRecord*>(DxAlloc(sizeof(FindRecord), "", 0));
    if (!find) return -1;
    std::memset(find, 0, sizeof(*find));
    static char innerPath[kFullPathSize];
    int index = -1;
    // A pattern that is not inside an archive goes to the platform find. Its handle is kept in the
    // record, whose address is what the caller gets.
    if (!pattern || ResolveArchivePath(pattern, &index, nullptr, innerPath) != 0) {
        find->plainHandle = pattern ? FindFirstPlain(pattern, info) : -1;
        if (find->plainHandle == -1) {
            DxFree(find);
            return -1;
        }
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(find));
    }
    find->inArchive = 1;
    find->archiveIndex = index;
    Archive* archive = &ArchiveTable.slots[index]->archive;
    char* slash = std::strrchr(innerPath, '/');
    const char* namePattern = slash ? slash + 1 : innerPath;
    bool ok = std::strlen(namePattern) <= kArchiveComponentMax;
    // The archive's current directory is shared by every user of the record. It is saved here and
    // put back once the directory record is read, whether or not the change succeeded.
    uint32_t noted = archive->currentDirectory;
    if (ok && slash) {
        *slash = 0;
        ok = ChangeArchiveDirectory(archive, innerPath, 1, nullptr) == 0;
    }
    uint32_t parent = 0;
    ok = ok && ReadArchiveDirectory(archive, archive->currentDirectory, &find->count, &find->firstEntry, &parent);
    archive->currentDirectory = noted;
    if (ok) {
        std::strcpy(find->pattern, namePattern);
        // The root has no parent and so lists no "." or ".."; other directories start at -2 to
        // list both first.
        find->next = parent == kArchiveNoParent ? 0 : -2;
        // The first match is returned by this call, so a pattern with no match fails.
        ok = NextArchiveFindEntry(find, info);
    }
    if (!ok) {
        // Failure gives back the reference that ResolveArchivePath took.
        ReleaseArchiveReference(index);
        DxFree(find);
        return -1;
    }
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(find));
}

int ArchiveModeFindNext(int64_t findHandle, FindInfo* info) {
    // -1 is ArchiveModeFindFirst's failure value and 0 is no address, so neither can be a record.
    if (findHandle == -1 || findHandle == 0) return -1;
    FindRecord* find = FindRecordOf(findHandle);
    if (!find->inArchive) return FindNextPlain(find->plainHandle, info);
    return NextArchiveFindEntry(find, info) ? 0 : -1;
}

int ArchiveModeFindClose(int64_t findHandle) {
    if (findHandle == -1 || findHandle == 0) return -1;
    FindRecord* find = FindRecordOf(findHandle);
    if (find->inArchive) {
        ReleaseArchiveReference(find->archiveIndex);
    } else {
        FindClosePlain(find->plainHandle);
    }
    DxFree(find);
    return 0;
}

// ---------------------------------------------------------------- install

namespace {

// Positions follow the table's slots counted from 0, which puts ChangeDirectory at 7 and
// GetDirectory at 8.
const StreamFunctionTable ArchiveModeFunctions = {
    ArchiveModeOpen,       ArchiveModeClose,           ArchiveModeTell,         ArchiveModeSeek,
    ArchiveModeRead,       ArchiveModeEof,             ArchiveModeIdleCheck,    ArchiveModeChangeDirectory,
    ArchiveModeGetDirectory, ArchiveModeFindFirst,     ArchiveModeFindNext,     ArchiveModeFindClose,
};

int StartFileLayer() {
    // The archive set goes in first, so the start directory is read through
    // ArchiveModeGetDirectory.
    SetStreamFunctions(nullptr);
    StartDirectoryKept = StreamFunctions.GetDirectory(StartDirectory) == 0;
    InitArchiveLayer();
    return 0;
}

int EndFileLayer() {
    EndArchiveLayer();
    // Restored after the archives are closed, through whichever set is installed by then.
    if (StartDirectoryKept) StreamFunctions.ChangeDirectory(StartDirectory);
    return 0;
}

}  // namespace


int SetStreamFunctions(const StreamFunctionTable* table) {
    // The table is copied by value, so the caller's table need not outlive the call.
    StreamFunctions = table ? *table : ArchiveModeFunctions;
    return 0;
}

// Registers the layer: the start and end hooks and the raw image readers. The function set itself
// is installed by StartFileLayer.
void InstallArchiveLayer() {
    MakeArchiveLogTexts();
    SetFileLayerHooks(StartFileLayer, EndFileLayer);
    SetRawImageReader(ReadRawImage, ReadRawImageFromMemory);
}

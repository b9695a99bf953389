// Image loading: the reader chain over the stream layer (or over a file read whole),
// the transparency colour, and the loads that turn images into graphs (whole, cut into
// cells, rule images), one by one or gathered in a GraphLoadBatch.
#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/draw_internal.h"
#include "platform/graph_loads.h"
#include "platform/image_readers.h"
#include "platform/workers.h"

namespace {

ImageReaderFunction RawImageReader = nullptr;
ImageMemoryReaderFunction RawImageMemoryReader = nullptr;

// The colour made transparent in images loaded from now on; none until SetTransColor.
bool TransColorSet = false;
int TransR = 0, TransG = 0, TransB = 0;

bool RunRawReader(platform::ImageSource& src, BaseImage* out) {
    if (src.memory) {
        if (!RawImageMemoryReader || RawImageMemoryReader(src.memory, src.memorySize, out) != 0) return false;
    } else if (!RawImageReader || RawImageReader(src.handle, out) != 0) {
        return false;
    }
    // The registered reader fills the record itself: accept only what is consistent.
    if (out->width < 0 || out->height < 0 || static_cast<uint32_t>(out->width) > platform::kMaxImageSide ||
        static_cast<uint32_t>(out->height) > platform::kMaxImageSide)
        return false;
    return out->pixels.size() >= static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
}

// The chain, in its order; the first reader that takes the file wins. A file that
// is no image at all may still be a movie: its first frame serves as the picture.
typedef bool (*ChainReader)(platform::ImageSource& src, BaseImage* out);
const ChainReader kImageChain[] = {
    platform::ReadBmpImage, platform::ReadJpegImage, platform::ReadPngImage, RunRawReader,
    platform::ReadTgaImage, platform::ReadDdsImage,  platform::ReadTheoraFrame,
};

// Runs the chain on a source whose size is set; each reader starts at the first byte.
bool RunImageChain(platform::ImageSource& src, BaseImage* out) {
    for (ChainReader reader : kImageChain) {
        *out = BaseImage{};
        src.bufferPos = src.bufferLen = 0;
        src.position = 0;
        if (!src.memory && StreamSeek(src.handle, 0, 0) != 0) break;
        bool taken = false;
        try {
            taken = reader(src, out);
        } catch (const std::bad_alloc&) {
            taken = false;  // out of memory for this file: the next reader may still take it
        }
        if (taken) return true;
    }
    *out = BaseImage{};
    return false;
}

// A source over bytes read whole; declared is the size the stream told (the readers see
// that, as they would through the stream), even where it gave fewer bytes.
void SetMemorySource(platform::ImageSource* src, const uint8_t* data, size_t size, int64_t declared) {
    static const uint8_t kNoBytes[1] = {};
    src->memory = data ? data : kNoBytes;  // never null: null means a stream
    src->memorySize = data ? size : 0;
    src->size = declared;
}

// The bytes in the stream as it tells them; INT64_MAX when it cannot tell.
int64_t StreamSizeOf(StreamHandle handle) {
    if (StreamSeek(handle, 0, 2) == 0) {
        const int64_t end = StreamTell(handle);
        if (end >= 0) return end;
    }
    return INT64_MAX;
}

}  // namespace

namespace platform {

bool LoadImageFile(const char* path, BaseImage* out) {
    if (!path || !out) return false;
    const StreamHandle handle = StreamOpen(path, 0, 1, 0);
    if (handle == 0) return false;
    ImageSource src;
    src.handle = handle;
    src.size = StreamSizeOf(handle);
    const bool loaded = RunImageChain(src, out);
    StreamClose(handle);
    return loaded;
}

bool DecodeImageBytes(const uint8_t* data, size_t size, BaseImage* out) {
    if (!out) return false;
    ImageSource src;
    SetMemorySource(&src, data, size, static_cast<int64_t>(data ? size : 0));
    return RunImageChain(src, out);
}

bool TransColorIsSet() { return TransColorSet && TransR == 0 && TransG == 255 && TransB == 0; }

}  // namespace platform

void SetRawImageReader(ImageReaderFunction reader, ImageMemoryReaderFunction memoryReader) {
    RawImageReader = reader;
    RawImageMemoryReader = memoryReader;
}

// Only pure green is keyed by the graph store; another colour keys nothing.
int SetTransColor(int r, int g, int b) {
    TransColorSet = true;
    TransR = r;
    TransG = g;
    TransB = b;
    return 0;
}

// Graphs are always kept at 32 bits: there is nothing to dither.
int SetGraphDataShavedMode(int /*mode*/) { return 0; }

namespace {

// LoadDivGraph's checks before it reads the file: every slot set to -1 first, so none
// keeps a stale handle; false when the cut asked for cannot be made.
bool StartDivGraph(int allNum, int xNum, int yNum, int xSize, int ySize, int* handles) {
    if (!handles || allNum <= 0) return false;
    for (int i = 0; i < allNum; ++i) handles[i] = -1;
    if (xNum <= 0 || yNum <= 0 || xSize <= 0 || ySize <= 0) return false;
    return static_cast<int64_t>(allNum) <= static_cast<int64_t>(xNum) * yNum;
}

// The graph records of a cut, made before any is added to the table, so that a load on the
// worker pool can make them there: every cell in handle order, up to the first that could
// not be made. cellsOutside: some cell asked for leaves the image, so there is no graph.
struct DivCut {
    std::vector<platform::GraphRecord> records;
    bool cellsOutside = false;
};

// Cells are cut row by row (left to right, then top to bottom) from the image's top-left;
// one cell that is the whole picture takes the image's own texels.
void MakeDivCut(BaseImage* image, int allNum, int xNum, int xSize, int ySize, bool key, DivCut* cut) {
    const int64_t usedColumns = allNum < xNum ? allNum : xNum;
    const int64_t usedRows = (static_cast<int64_t>(allNum) + xNum - 1) / xNum;
    if (usedColumns * xSize > image->width || usedRows * ySize > image->height) {
        cut->cellsOutside = true;
        return;
    }
    if (allNum == 1 && xSize == image->width && ySize == image->height) {
        cut->records.resize(1);
        if (!platform::MakeGraphRecordInPlace(image, key, &cut->records[0])) cut->records.clear();
        return;
    }
    cut->records.reserve(static_cast<size_t>(allNum));
    for (int i = 0; i < allNum; ++i) {
        platform::GraphRecord g;
        if (!platform::MakeGraphRecordFromRect(*image, (i % xNum) * xSize, (i / xNum) * ySize, xSize, ySize, key, &g))
            break;
        cut->records.push_back(std::move(g));
    }
}

// Adds the cut's graphs in order. When a cell could not be made or added, the ones before
// it are released again and every one of the allNum slots gets -1.
int AddDivCut(DivCut* cut, int allNum, int* handles) {
    if (cut->cellsOutside) return -1;
    bool whole = cut->records.size() == static_cast<size_t>(allNum);
    for (size_t i = 0; i < cut->records.size() && whole; ++i) {
        handles[i] = platform::AddGraphRecord(std::move(cut->records[i]));
        whole = handles[i] != -1;
    }
    cut->records = {};
    if (whole) return 0;
    for (int j = 0; j < allNum; ++j) {
        if (handles[j] != -1) DeleteGraph(handles[j]);
        handles[j] = -1;
    }
    return -1;
}

}  // namespace

int LoadGraph(const char* path, int /*notUse3DFlag*/) {
    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    return platform::CreateGraphFromImageInPlace(&image, platform::TransColorIsSet());
}

// Rule images keep every pixel: the renderer derives the rule values from the colours.
int LoadBlendGraph(const char* path) {
    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    return platform::CreateGraphFromImageInPlace(&image, false);
}

int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles,
                 int /*notUse3DFlag*/) {
    if (!StartDivGraph(allNum, xNum, yNum, xSize, ySize, handles)) return -1;
    BaseImage image;
    if (!platform::LoadImageFile(path, &image)) return -1;
    DivCut cut;
    MakeDivCut(&image, allNum, xNum, xSize, ySize, platform::TransColorIsSet(), &cut);
    return AddDivCut(&cut, allNum, handles);
}

namespace platform {

namespace {

// A file larger than this is not held whole: it is decoded through its stream when its
// graphs are made. No picture of the game comes near it.
constexpr int64_t kWholeReadLimit = int64_t{256} << 20;

// Reads the open stream from its start to its end; false when that is more than the
// limit or more than memory holds.
bool ReadWhole(StreamHandle handle, int64_t size, std::vector<uint8_t>* bytes) {
    try {
        bytes->resize(size != INT64_MAX ? static_cast<size_t>(size) : 0);
        size_t filled = 0;
        for (;;) {
            if (filled < bytes->size()) {
                const size_t room = bytes->size() - filled;
                const size_t got = StreamRead(bytes->data() + filled, 1, room, handle);
                if (got == 0 || got > room) break;
                filled += got;
                continue;
            }
            // More than the stream told (or it could not tell): on in pieces.
            uint8_t piece[16384];
            const size_t got = StreamRead(piece, 1, sizeof piece, handle);
            if (got == 0 || got > sizeof piece) break;
            if (static_cast<int64_t>(filled + got) > kWholeReadLimit) return false;
            bytes->insert(bytes->end(), piece, piece + got);
            filled += got;
        }
        bytes->resize(filled);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

struct GraphLoadBatch::Load {
    enum Kind { Div, Whole, Blend };
    enum State { Skipped, Unopened, Failed, Read, Streamed };
    Load(Kind k, const char* p, int* h, State s) : kind(k), path(p), handles(h), state(s) {}

    Kind kind;
    const char* path;
    int* handles;
    State state;
    int allNum = 1, xNum = 1, xSize = 0, ySize = 0;
    int64_t declaredSize = 0;
    std::vector<uint8_t> bytes;
    BaseImage image;
    // The graphs' records, made once the picture is decoded (Whole and Blend: records[0]).
    bool recordsMade = false;
    DivCut cut;

    void MakeRecords(bool key) {
        recordsMade = true;
        if (kind == Div) {
            MakeDivCut(&image, allNum, xNum, xSize, ySize, key, &cut);
        } else {
            cut.records.resize(1);
            if (!MakeGraphRecordInPlace(&image, kind == Whole && key, &cut.records[0])) cut.records.clear();
        }
        image = BaseImage{};
    }
};

GraphLoadBatch::GraphLoadBatch() = default;
GraphLoadBatch::~GraphLoadBatch() = default;

void GraphLoadBatch::AddDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize,
                                 int* handles) {
    // Checked now, as LoadDivGraph checks before it opens the file.
    const bool start = StartDivGraph(allNum, xNum, yNum, xSize, ySize, handles);
    Load& load = loads_.emplace_back(Load::Div, path, handles, start ? Load::Unopened : Load::Skipped);
    load.allNum = allNum;
    load.xNum = xNum;
    load.xSize = xSize;
    load.ySize = ySize;
}

void GraphLoadBatch::AddGraph(const char* path, int* handle) { loads_.emplace_back(Load::Whole, path, handle, Load::Unopened); }

void GraphLoadBatch::AddBlendGraph(const char* path, int* handle) {
    loads_.emplace_back(Load::Blend, path, handle, Load::Unopened);
}

void GraphLoadBatch::Run() {
    // A raw reader that can only read streams: every load as it would run alone.
    const bool oneByOne = RawImageReader && !RawImageMemoryReader;

    // The files, in order, on this thread: the stream layer is never shared.
    std::vector<int> toDecode;
    for (size_t i = 0; i < loads_.size() && !oneByOne; ++i) {
        Load& load = loads_[i];
        if (load.state != Load::Unopened || !load.path) continue;
        const StreamHandle handle = StreamOpen(load.path, 0, 1, 0);
        if (handle == 0) continue;
        load.declaredSize = StreamSizeOf(handle);
        if (load.declaredSize > kWholeReadLimit) {
            load.state = Load::Streamed;
        } else if (StreamSeek(handle, 0, 0) != 0) {
            load.state = Load::Failed;  // the chain would find no image either
        } else if (ReadWhole(handle, load.declaredSize, &load.bytes)) {
            load.state = Load::Read;
            toDecode.push_back(static_cast<int>(i));
        } else {
            load.state = Load::Streamed;  // too large to hold after all
            load.bytes = {};
        }
        StreamClose(handle);
    }

    // The pictures on every worker, largest first so that no large one starts last.
    std::stable_sort(toDecode.begin(), toDecode.end(),
                     [&](int a, int b) { return loads_[a].bytes.size() > loads_[b].bytes.size(); });
    const bool key = TransColorIsSet();
    RunOnWorkers(static_cast<int>(toDecode.size()), [&](int item, int /*worker*/) {
        Load& load = loads_[toDecode[item]];
        ImageSource src;
        SetMemorySource(&src, load.bytes.data(), load.bytes.size(), load.declaredSize);
        const bool decoded = RunImageChain(src, &load.image);
        load.bytes = {};
        if (!decoded) return;
        try {
            load.MakeRecords(key);
        } catch (const std::bad_alloc&) {
            load.cut = DivCut{};  // out of memory for these graphs: the load gives -1
        }
    });

    // The graphs, in order, on this thread: handles come out as they would one by one.
    for (Load& load : loads_) {
        if (oneByOne) {
            switch (load.kind) {
                case Load::Div: {
                    if (load.state == Load::Skipped) break;
                    BaseImage image;
                    if (!LoadImageFile(load.path, &image)) break;
                    DivCut cut;
                    MakeDivCut(&image, load.allNum, load.xNum, load.xSize, load.ySize, key, &cut);
                    AddDivCut(&cut, load.allNum, load.handles);
                    break;
                }
                case Load::Whole: *load.handles = LoadGraph(load.path, 0); break;
                case Load::Blend: *load.handles = LoadBlendGraph(load.path); break;
            }
            continue;
        }
        if (load.state == Load::Streamed && LoadImageFile(load.path, &load.image)) load.MakeRecords(key);
        if (load.kind == Load::Div) {
            if (load.recordsMade) AddDivCut(&load.cut, load.allNum, load.handles);
        } else {
            *load.handles = load.cut.records.empty() ? -1 : AddGraphRecord(std::move(load.cut.records[0]));
        }
        load.cut = DivCut{};
    }
    loads_.clear();
}

}  // namespace platform

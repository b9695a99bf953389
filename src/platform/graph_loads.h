// Graph loads gathered and run together, for a scene's many sheets: the files are read
// whole on the calling thread in the order given (the stream layer is never shared), the
// pictures decoded on the worker pool, and the graphs made on the calling thread in the
// order given. Handles, log lines and pixels are those of the same LoadDivGraph, LoadGraph
// and LoadBlendGraph calls made one after another, for any number of workers.
#pragma once

#include <vector>

namespace platform {

class GraphLoadBatch {
public:
    GraphLoadBatch();
    ~GraphLoadBatch();
    GraphLoadBatch(const GraphLoadBatch&) = delete;
    GraphLoadBatch& operator=(const GraphLoadBatch&) = delete;

    // As LoadDivGraph(path, ...) into handles: the slots are set to -1 at once.
    void AddDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize, int* handles);
    // *handle gets what LoadGraph(path, 0) / LoadBlendGraph(path) would return.
    void AddGraph(const char* path, int* handle);
    void AddBlendGraph(const char* path, int* handle);
    // Loads everything added (paths and handle slots must live until here) and empties the batch.
    void Run();

    struct Load;  // one load added; defined where it is run

private:
    std::vector<Load> loads_;
};

}  // namespace platform

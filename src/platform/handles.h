// Kit handles: a type tag, a generation and a slot packed into one positive int,
// so a released handle, 0 or -1 never reaches a live object of another kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum HandleType : int { kHandleGraph = 1, kHandleSound = 2, kHandleFont = 3, kHandleSoftImage = 4 };

constexpr int kHandleSlotBits = 20;
constexpr int kHandleGenerationBits = 8;
constexpr int kHandleSlotMask = (1 << kHandleSlotBits) - 1;
constexpr int kHandleGenerationMask = (1 << kHandleGenerationBits) - 1;

// A growable table of T, addressed by tagged handles. Slots are reused with a new generation.
template <typename T, int Type>
struct HandleTable {
    struct Slot {
        T value{};
        uint8_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots;
    std::vector<int> freeSlots;

    int Add(T value) {
        int index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (slots.size() > static_cast<std::size_t>(kHandleSlotMask)) return -1;
            index = static_cast<int>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        s.value = std::move(value);
        s.live = true;
        return (Type << (kHandleSlotBits + kHandleGenerationBits)) | (s.generation << kHandleSlotBits) | index;
    }

    // The live value behind a handle, or nullptr for 0, -1, stale or foreign handles.
    T* Get(int handle) {
        if (handle <= 0 || (handle >> (kHandleSlotBits + kHandleGenerationBits)) != Type) return nullptr;
        const int index = handle & kHandleSlotMask;
        const int generation = (handle >> kHandleSlotBits) & kHandleGenerationMask;
        if (index >= static_cast<int>(slots.size())) return nullptr;
        Slot& s = slots[index];
        if (!s.live || s.generation != generation) return nullptr;
        return &s.value;
    }

    bool Remove(int handle) {
        if (!Get(handle)) return false;
        const int index = handle & kHandleSlotMask;
        Slot& s = slots[index];
        s.value = T{};
        s.live = false;
        s.generation = static_cast<uint8_t>(s.generation == kHandleGenerationMask ? 1 : s.generation + 1);
        freeSlots.push_back(index);
        return true;
    }

    void Clear() {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].live) Remove(static_cast<int>(
                (Type << (kHandleSlotBits + kHandleGenerationBits)) | (slots[i].generation << kHandleSlotBits) | static_cast<int>(i)));
        }
    }

    template <typename F>
    void ForEachLive(F f) {
        for (auto& s : slots)
            if (s.live) f(s.value);
    }
};

}  // namespace platform

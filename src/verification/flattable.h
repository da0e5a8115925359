// An open-addressed hash table (linear probing) in one flat array: no allocation for a key, and
// nothing to free key by key when it goes. An entry carries its key and the number of the ROM it
// leads to; entries with equal keys are all kept. It stays at most three quarters full.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The rom of an empty slot.
inline constexpr std::uint32_t kEmptySlot = 0xFFFFFFFF;

// Entry: a struct with a std::uint32_t rom (kEmptySlot as it is made) and std::uint64_t Hash().
template <typename Entry>
class FlatTable {
public:
    // Makes room for count more entries, so that adding them moves none.
    void Reserve(std::size_t count) {
        const std::size_t wanted = fCount + count;
        std::size_t capacity = fSlots.empty() ? 16 : fSlots.size();
        while (wanted > capacity / 4 * 3) {
            capacity *= 2;
        }
        if (capacity != fSlots.size()) {
            Rehash(capacity);
        }
    }

    void Insert(const Entry& entry) {
        Reserve(1);
        Place(entry);
    }

    // Calls visit with each entry whose hash's run holds, from where hash leads to the first empty
    // slot; visit compares the keys itself.
    template <typename Visit>
    void Probe(std::uint64_t hash, Visit&& visit) const {
        if (fSlots.empty()) {
            return;
        }
        const std::size_t mask = fSlots.size() - 1;
        for (std::size_t slot = hash & mask; fSlots[slot].rom != kEmptySlot;
             slot = (slot + 1) & mask) {
            visit(fSlots[slot]);
        }
    }

    // The longest run of full slots: the most entries a lookup may have to compare.
    std::size_t LongestRun() const {
        std::size_t longest = 0;
        std::size_t run = 0;
        // Twice round, so that a run that wraps past the end is counted whole.
        for (std::size_t i = 0; i < 2 * fSlots.size(); ++i) {
            run = fSlots[i % fSlots.size()].rom != kEmptySlot ? run + 1 : 0;
            longest = std::max(longest, std::min(run, fSlots.size()));
        }
        return longest;
    }

private:
    void Place(const Entry& entry) {
        const std::size_t mask = fSlots.size() - 1;
        std::size_t slot = entry.Hash() & mask;
        while (fSlots[slot].rom != kEmptySlot) {
            slot = (slot + 1) & mask;
        }
        fSlots[slot] = entry;
        ++fCount;
    }

    void Rehash(std::size_t capacity) {
        std::vector<Entry> old(capacity, Entry{});
        old.swap(fSlots);
        fCount = 0;
        for (const Entry& entry : old) {
            if (entry.rom != kEmptySlot) {
                Place(entry);
            }
        }
    }

    std::vector<Entry> fSlots;
    std::size_t fCount = 0;
};

#include "platform/core/Ref.h"

#include <memory>
#include <mutex>
#include <vector>

namespace life_detail {
namespace {

// Slots come in blocks that never move or go away: a mark may read its slot at any time,
// and objects may still be destroyed while the program exits.
class SlotTable {
public:
    uint32_t* Take() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) {
            blocks_.push_back(std::make_unique<uint32_t[]>(kBlock));
            uint32_t* block = blocks_.back().get();
            // Room for every slot there is, so a slot given back never needs more.
            free_.reserve(blocks_.size() * kBlock);
            // Handed out from the start of the block.
            for (size_t i = kBlock; i-- > 0;) free_.push_back(block + i);
        }
        uint32_t* slot = free_.back();
        free_.pop_back();
        return slot;
    }
    void Give(uint32_t* slot) noexcept {
        std::lock_guard lock(mutex_);
        free_.push_back(slot);
    }

private:
    static constexpr size_t kBlock = 4096;
    std::mutex mutex_;
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
    std::vector<uint32_t*> free_;
};

SlotTable& Table() {
    // Never destroyed, for the objects that outlive static destruction.
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

uint32_t* TakeSlot() {
    return Table().Take();
}

void GiveSlot(uint32_t* slot) noexcept {
    Table().Give(slot);
}

}  // namespace life_detail

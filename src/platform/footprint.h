#pragma once

#include <cstdint>
#include <vector>

namespace qv::platform {

// The program's memory between two moments. A rest brings pages of code,
// fonts, picture decoders and the video into memory that nothing needs
// until the next rest; waiting in the tray all day, the program hands them
// back to the system.
class Footprint {
  public:
    virtual ~Footprint() = default;
    // Notes which pages of mapped files (the program's code, its libraries',
    // fonts, the video) are in memory now.
    virtual void mark() = 0;
    // Hands back those that came in since the mark, and the heap's free
    // tail. Does nothing without a mark; a mark is used once.
    virtual void giveBack() = 0;
};

// The running process itself, on Linux; elsewhere it hands back nothing.
// Only pages that are copies of a file's, in mappings the process does not
// write, are let go: the process no longer holds them, the system keeps them
// in its file cache while it has room for them, and the next use maps them
// in again (or reads them from the file once more).
class ProcessFootprint final : public Footprint {
  public:
    void mark() override;
    void giveBack() override;

    // Bytes the last giveBack() asked the system to drop.
    int64_t lastAskedBytes() const { return lastAsked_; }

  private:
    struct Mapping {
        uintptr_t start = 0;
        uintptr_t end = 0;
        uint64_t inode = 0;
        std::vector<bool> resident;  // a flag per page
    };

    std::vector<Mapping> marked_;
    bool hasMark_ = false;
    int64_t lastAsked_ = 0;
};

}  // namespace qv::platform

#pragma once

namespace qv::platform {

// The program's memory after a rest. The rest's pictures, video frames and
// laid-out text leave free space inside the heap that the allocator keeps
// for later; waiting in the tray all day, the program hands it back. Pages
// of files the rest mapped in (decoders, fonts) are clean: the system takes
// them back whenever it needs the room, so they are left be.
class Footprint {
  public:
    virtual ~Footprint() = default;
    // Hands the heap's free pages back to the system.
    virtual void giveBack() = 0;
};

// The running process's own heap, where the C library can trim it (glibc);
// elsewhere it hands back nothing.
class ProcessFootprint final : public Footprint {
  public:
    void giveBack() override;
};

}  // namespace qv::platform

#pragma once

#include <string>
#include <vector>

#include "platform/desktop/footprint.h"

namespace qv::platform {

// Records what the program asked of its memory, in order; hands nothing back.
class RecordingFootprint final : public Footprint {
  public:
    void giveBack() override { calls.emplace_back("give back"); }

    std::vector<std::string> calls;
};

}  // namespace qv::platform

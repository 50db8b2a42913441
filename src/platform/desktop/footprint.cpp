#include "platform/desktop/footprint.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv::platform {

void ProcessFootprint::giveBack() {
#if defined(__GLIBC__)
    // Free pages anywhere in the heap, not only its tail, go back: a rest's
    // blocks are freed in no particular order.
    malloc_trim(0);
#endif
}

}  // namespace qv::platform

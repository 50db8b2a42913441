/*
 * Takes a snapshot of which file pages are in memory, and later asks the kernel to drop those that
 * have come in since. mark() lists the read-only file mappings and reads a residency flag for each
 * page from pagemap. giveBack() builds the same picture again, compares it page by page with the
 * stored one and passes runs of new pages to madvise(). It needs an earlier successful mark().
 * Outside Linux both calls do nothing.
 */
#include "platform/footprint.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#if defined(__linux__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qv::platform {

#if defined(__linux__)
namespace {

// A mapping of a file that this process only reads: its pages in memory are
// copies of the file's.
struct FileMapping {
    uintptr_t start;
    uintptr_t end;
    uint64_t inode;
};

std::vector<FileMapping> readOnlyFileMappings() {
    std::vector<FileMapping> out;
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) {
        return out;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[8] = {};
        unsigned long long offset = 0;
        char device[32] = {};
        unsigned long long inode = 0;
        int pathAt = 0;
        // %n stores where the path begins and is not counted in the result, so a full line gives
        // six. On a line without a path it points at the terminating zero, which the '/' test
        // below rejects.
        if (std::sscanf(line, "%lx-%lx %7s %llx %31s %llu %n", &start, &end, perms, &offset, device,
                        &inode, &pathAt) < 6) {
            continue;
        }
        // Written mappings hold the process's own data; mappings of no file
        // (heap, stacks, the kernel's pages) have nothing to come back from.
        if (perms[1] == 'w' || inode == 0 || line[pathAt] != '/') {
            continue;
        }
        out.push_back({start, end, inode});
    }
    std::fclose(maps);
    return out;
}

// Whether each page of [start, end) is in memory as a page of its file.
std::vector<bool> residentFilePages(int pagemap, uintptr_t start, uintptr_t end, size_t pageSize) {
    // Flags of a pagemap entry: bit 63 is set for a page in memory, bit 61 for a page of a file or
    // of shared memory. A private copy made by an earlier write lacks bit 61, so it is not taken
    // for the file's page even if the mapping is read-only now.
    constexpr uint64_t kPresent = 1ULL << 63;
    constexpr uint64_t kFilePage = 1ULL << 61;
    const size_t pages = (end - start) / pageSize;
    std::vector<bool> resident(pages, false);
    uint64_t entries[512];
    for (size_t done = 0; done < pages;) {
        const size_t want = std::min<size_t>(pages - done, std::size(entries));
        // Pagemap has one 8-byte entry per virtual page: with 4096-byte pages, address 0x400000 is
        // page 1024, at offset 8192.
        const off_t at = static_cast<off_t>((start / pageSize + done) * sizeof(uint64_t));
        const ssize_t got = pread(pagemap, entries, want * sizeof(uint64_t), at);
        // Pages that could not be read stay false, and giveBack() leaves such pages alone.
        if (got <= 0) {
            break;
        }
        const size_t n = static_cast<size_t>(got) / sizeof(uint64_t);
        for (size_t i = 0; i < n; ++i) {
            resident[done + i] = (entries[i] & (kPresent | kFilePage)) == (kPresent | kFilePage);
        }
        done += n;
    }
    return resident;
}

size_t pageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : 4096;
}

}  // namespace

void ProcessFootprint::mark() {
    marked_.clear();
    hasMark_ = false;
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) {
        return;
    }
    const size_t page = pageSize();
    for (const FileMapping& m : readOnlyFileMappings()) {
        marked_.push_back(
            {m.start, m.end, m.inode, residentFilePages(pagemap, m.start, m.end, page)});
    }
    close(pagemap);
    // Set only once pagemap could be opened: after a failed mark, giveBack() must not take every
    // resident page for a new one.
    hasMark_ = true;
}

void ProcessFootprint::giveBack() {
    lastAsked_ = 0;
    if (!hasMark_) {
        return;
    }
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) {
        return;
    }
    const size_t page = pageSize();
    const auto drop = [&](uintptr_t from, uintptr_t to) {
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
            lastAsked_ += static_cast<int64_t>(to - from);
        }
    };
    for (const FileMapping& m : readOnlyFileMappings()) {
        // Start, end and inode must all match, which also makes both flag lists equally long. A
        // mapping without a match is new, so all its resident pages count as having come in.
        const auto before = std::find_if(marked_.begin(), marked_.end(), [&](const Mapping& k) {
            return k.start == m.start && k.end == m.end && k.inode == m.inode;
        });
        const std::vector<bool> now = residentFilePages(pagemap, m.start, m.end, page);
        size_t runStart = now.size();
        // The loop goes one past the last page to close a run that reaches the end; runStart ==
        // now.size() means no run is open. If pages 2 and 3 came in, the run opens at 2 and is
        // dropped at i = 4 as [start + 2 pages, start + 4 pages).
        for (size_t i = 0; i <= now.size(); ++i) {
            const bool came =
                i < now.size() && now[i] && (before == marked_.end() || !before->resident[i]);
            if (came && runStart == now.size()) {
                runStart = i;
            } else if (!came && runStart != now.size()) {
                drop(m.start + runStart * page, m.start + i * page);
                runStart = now.size();
            }
        }
    }
    close(pagemap);
#if defined(__GLIBC__)
    // Heap memory released here is not counted in lastAsked_.
    malloc_trim(0);
#endif
}

#else

void ProcessFootprint::mark() {}
void ProcessFootprint::giveBack() {}

#endif

}  // namespace qv::platform

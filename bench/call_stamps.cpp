// Time stamps of a program's calls that reach the system, recorded inside the
// program: loaded with LD_PRELOAD, it wraps the C library's poll, ppoll,
// write, send, sendto, writev, sendmsg and connect, and libcanberra's play
// call, and writes a record of each (the thread, the realtime clock at entry
// and at return, the arguments the soak's report reads, the bytes written)
// into a file it maps at start-up. A tracer stops the program at every traced
// call and wakes it again (milliseconds on an idle virtual machine); this
// costs a clock read and a copy into memory, and the records survive the
// program's end by a signal. bench/realtime_soak.py stamps turns the file
// into the tracer's text format.
//
// CALL_STAMPS=path names the file; without it nothing is recorded.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The file: a header, then records one after another, each 8-byte aligned.
struct Header {
    char magic[8];               // "QVSTAMP1"
    std::atomic<uint64_t> used;  // bytes in use, header included
    uint32_t mainThread;         // the thread that loaded this library
    uint32_t pad;
};

enum Kind : int32_t { Poll = 1, Ppoll, Write, Send, Sendto, Writev, Sendmsg, Connect, PlayEnd };

struct Record {
    uint32_t size;  // of the record, the bytes included
    uint32_t thread;
    uint64_t entryNs;
    uint64_t exitNs;
    int32_t kind;
    int32_t fd;
    int64_t result;
    int64_t timeout;  // ppoll: ns, -1 without; poll: ms
    uint32_t nfds;
    uint32_t events;  // of the first poll descriptor
    uint32_t bytes;   // that follow: what was written, or the socket address
    uint32_t total;   // what the call was given to write
};

constexpr size_t kCapacity = size_t{256} << 20;
constexpr size_t kMaxBytes = 16384;

Header* header = nullptr;

uint64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ULL + static_cast<uint64_t>(t.tv_nsec);
}

uint32_t thread() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

__attribute__((constructor)) void open_stamps() {
    const char* path = std::getenv("CALL_STAMPS");
    if (path == nullptr) {
        return;
    }
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(kCapacity)) != 0) {
        return;
    }
    // Populated now, so that no record waits for a page to be made.
    void* map = mmap(nullptr, kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        return;
    }
    auto* h = static_cast<Header*>(map);
    std::memcpy(h->magic, "QVSTAMP1", 8);
    h->mainThread = thread();
    h->used.store(sizeof(Header));
    header = h;
}

struct Piece {
    const void* data;
    size_t length;
};

void put(Kind kind, int fd, uint64_t entry, int64_t result, int64_t timeout, uint32_t nfds,
         uint32_t events, const Piece* pieces, size_t count) {
    if (header == nullptr) {
        return;
    }
    const uint64_t exitNs = nowNs();
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += pieces[i].length;
    }
    const size_t bytes = total < kMaxBytes ? total : kMaxBytes;
    const size_t size = (sizeof(Record) + bytes + 7) & ~size_t{7};
    const uint64_t at = header->used.fetch_add(size);
    if (at + size > kCapacity) {
        return;
    }
    char* base = reinterpret_cast<char*>(header) + at;
    Record r{};
    r.size = static_cast<uint32_t>(size);
    r.thread = thread();
    r.entryNs = entry;
    r.exitNs = exitNs;
    r.kind = kind;
    r.fd = fd;
    r.result = result;
    r.timeout = timeout;
    r.nfds = nfds;
    r.events = events;
    r.bytes = static_cast<uint32_t>(bytes);
    r.total = static_cast<uint32_t>(total);
    std::memcpy(base, &r, sizeof r);
    size_t done = 0;
    for (size_t i = 0; i < count && done < bytes; ++i) {
        const size_t n = pieces[i].length < bytes - done ? pieces[i].length : bytes - done;
        std::memcpy(base + sizeof r + done, pieces[i].data, n);
        done += n;
    }
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int poll(pollfd* fds, nfds_t n, int timeout) {
    static auto real = next<int (*)(pollfd*, nfds_t, int)>("poll");
    const uint64_t entry = nowNs();
    const int result = real(fds, n, timeout);
    put(Poll, n > 0 ? fds[0].fd : -1, entry, result, timeout, static_cast<uint32_t>(n),
        n > 0 ? static_cast<uint32_t>(fds[0].events) : 0, nullptr, 0);
    return result;
}

int ppoll(pollfd* fds, nfds_t n, const timespec* timeout, const sigset_t* mask) {
    static auto real = next<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
    const int64_t wait = timeout ? timeout->tv_sec * 1000000000LL + timeout->tv_nsec : -1;
    const uint64_t entry = nowNs();
    const int result = real(fds, n, timeout, mask);
    put(Ppoll, n > 0 ? fds[0].fd : -1, entry, result, wait, static_cast<uint32_t>(n),
        n > 0 ? static_cast<uint32_t>(fds[0].events) : 0, nullptr, 0);
    return result;
}

ssize_t write(int fd, const void* data, size_t length) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const uint64_t entry = nowNs();
    const ssize_t result = real(fd, data, length);
    const Piece piece{data, length};
    put(Write, fd, entry, result, 0, 0, 0, &piece, 1);
    return result;
}

ssize_t send(int fd, const void* data, size_t length, int flags) {
    static auto real = next<ssize_t (*)(int, const void*, size_t, int)>("send");
    const uint64_t entry = nowNs();
    const ssize_t result = real(fd, data, length, flags);
    const Piece piece{data, length};
    put(Send, fd, entry, result, 0, 0, 0, &piece, 1);
    return result;
}

ssize_t sendto(int fd, const void* data, size_t length, int flags, const sockaddr* to,
               socklen_t toLength) {
    static auto real =
        next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
    const uint64_t entry = nowNs();
    const ssize_t result = real(fd, data, length, flags, to, toLength);
    const Piece piece{data, length};
    put(Sendto, fd, entry, result, 0, 0, 0, &piece, 1);
    return result;
}

ssize_t writev(int fd, const iovec* iov, int count) {
    static auto real = next<ssize_t (*)(int, const iovec*, int)>("writev");
    const uint64_t entry = nowNs();
    const ssize_t result = real(fd, iov, count);
    Piece pieces[64];
    const int n = count < 64 ? count : 64;
    for (int i = 0; i < n; ++i) {
        pieces[i] = {iov[i].iov_base, iov[i].iov_len};
    }
    put(Writev, fd, entry, result, 0, 0, 0, pieces, static_cast<size_t>(n));
    return result;
}

ssize_t sendmsg(int fd, const msghdr* message, int flags) {
    static auto real = next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
    const uint64_t entry = nowNs();
    const ssize_t result = real(fd, message, flags);
    Piece pieces[64];
    const size_t n = message->msg_iovlen < 64 ? message->msg_iovlen : 64;
    for (size_t i = 0; i < n; ++i) {
        pieces[i] = {message->msg_iov[i].iov_base, message->msg_iov[i].iov_len};
    }
    put(Sendmsg, fd, entry, result, 0, 0, 0, pieces, n);
    return result;
}

int connect(int fd, const sockaddr* address, socklen_t length) {
    static auto real = next<int (*)(int, const sockaddr*, socklen_t)>("connect");
    const uint64_t entry = nowNs();
    const int result = real(fd, address, length);
    const Piece piece{address, length};
    put(Connect, fd, entry, result, 0, 0, 0, &piece, 1);
    return result;
}

// libcanberra's play call: its return is the end of the play.
struct ca_context;
struct ca_proplist;
using ca_finish_callback_t = void (*)(ca_context*, uint32_t, int, void*);
int ca_context_play_full(ca_context* context, uint32_t id, ca_proplist* properties,
                         ca_finish_callback_t finished, void* data) {
    static auto real =
        next<int (*)(ca_context*, uint32_t, ca_proplist*, ca_finish_callback_t, void*)>(
            "ca_context_play_full");
    const uint64_t entry = nowNs();
    const int result = real(context, id, properties, finished, data);
    put(PlayEnd, -1, entry, result, 0, 0, 0, nullptr, 0);
    return result;
}

}  // extern "C"

#include "platform/footprint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// A file of `pages` pages, each filled with its own number, mapped in.
class MappedFile {
  public:
    MappedFile(const QString& path, size_t pages, int prot, int flags) : size_(pages * kPage) {
        const int fd = open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        std::vector<char> page(kPage);
        for (size_t i = 0; i < pages; ++i) {
            std::fill(page.begin(), page.end(), static_cast<char>('a' + i % 26));
            EXPECT_EQ(write(fd, page.data(), kPage), static_cast<ssize_t>(kPage));
        }
        data_ = static_cast<char*>(mmap(nullptr, size_, prot, flags, fd, 0));
        close(fd);
        EXPECT_NE(data_, MAP_FAILED);
    }
    ~MappedFile() { munmap(data_, size_); }

    // Reads page i (bringing it into this mapping).
    char touch(size_t i) const { return *static_cast<volatile char*>(data_ + i * kPage); }
    char* data() const { return data_; }

    // Whether page i is in memory in this mapping.
    bool resident(size_t i) const {
        const int fd = open("/proc/self/pagemap", O_RDONLY);
        uint64_t entry = 0;
        const auto at = static_cast<off_t>((reinterpret_cast<uintptr_t>(data_) / kPage + i) * 8);
        EXPECT_EQ(pread(fd, &entry, sizeof entry, at), 8);
        close(fd);
        return (entry >> 63) != 0;
    }
    std::string residentPages(size_t pages) const {
        std::string out;
        for (size_t i = 0; i < pages; ++i) {
            out += resident(i) ? '#' : '.';
        }
        return out;
    }

  private:
    size_t size_;
    char* data_ = nullptr;
};

class ProcessFootprintTest : public testing::Test {
  protected:
    void SetUp() override {
        // Under the test's home: on the disk the build is on, not in memory.
        QDir().mkpath(QDir::homePath());
        dir_ =
            std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/footprint-XXXXXX"));
        ASSERT_TRUE(dir_->isValid());
    }
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// A read maps its neighbours too (up to 64 KiB around it), so the cases
// compare the pages in memory with those at the mark, and read far apart.
constexpr size_t kPages = 64;

TEST_F(ProcessFootprintTest, PagesReadSinceTheMarkGoBackAndReadAgainAsBefore) {
    MappedFile code(file("code"), kPages, PROT_READ, MAP_PRIVATE);
    code.touch(0);
    ProcessFootprint footprint;
    footprint.mark();
    const std::string atMark = code.residentPages(kPages);
    code.touch(1);
    code.touch(33);
    MappedFile font(file("font"), kPages, PROT_READ, MAP_SHARED);  // mapped after the mark
    font.touch(20);
    ASSERT_TRUE(code.resident(33) && font.resident(20));

    footprint.giveBack();
    EXPECT_EQ(code.residentPages(kPages), atMark);
    EXPECT_EQ(font.residentPages(kPages), std::string(kPages, '.'));
    EXPECT_GT(footprint.lastAskedBytes(), 0);
    // What went comes back from the file, unchanged.
    EXPECT_EQ(code.touch(33), 'a' + 33 % 26);
    EXPECT_EQ(font.touch(20), 'a' + 20);

    // The mark holds for the next time.
    footprint.giveBack();
    EXPECT_EQ(code.residentPages(kPages), atMark);
}

TEST_F(ProcessFootprintTest, WrittenPagesAndUnmarkedProcessesKeepEverything) {
    MappedFile code(file("code"), kPages, PROT_READ, MAP_PRIVATE);
    ProcessFootprint unmarked;
    code.touch(40);
    unmarked.giveBack();
    EXPECT_TRUE(code.resident(40));
    EXPECT_EQ(unmarked.lastAskedBytes(), 0);

    MappedFile data(file("data"), kPages, PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ProcessFootprint footprint;
    footprint.mark();
    data.data()[40 * kPage] = 'X';  // the process's own copy of a page of its file
    data.touch(20);
    const std::string written = data.residentPages(kPages);
    footprint.giveBack();
    EXPECT_EQ(data.data()[40 * kPage], 'X');
    EXPECT_EQ(data.residentPages(kPages), written);
}

}  // namespace
}  // namespace qv::platform

// The one open of a file to read: regular files only, and at any depth a folder walk reaches.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "regularfile.h"
#include "temp_dir.h"

namespace {

// A file under folders whose path passes PATH_MAX (as a walk of a deep tree names it), made and
// taken away again through folder descriptors, which no path length limits.
class DeepFile {
public:
    DeepFile(const std::string& top, int levels, const std::string& content) : fPath(top) {
        fFolders.push_back(open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const std::string name(200, 'd');
        for (int level = 0; level < levels; ++level) {
            mkdirat(fFolders.back(), name.c_str(), 0700);
            fFolders.push_back(
                openat(fFolders.back(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            fPath += "/" + name;
        }
        const int file = openat(fFolders.back(), "deep.sfc", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(write(file, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        close(file);
        fPath += "/deep.sfc";
    }
    ~DeepFile() {
        unlinkat(fFolders.back(), "deep.sfc", 0);
        for (size_t i = fFolders.size() - 1; i > 0; --i) {
            close(fFolders[i]);
            unlinkat(fFolders[i - 1], std::string(200, 'd').c_str(), AT_REMOVEDIR);
        }
        close(fFolders.front());
    }
    DeepFile(const DeepFile&) = delete;
    DeepFile& operator=(const DeepFile&) = delete;

    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
    std::vector<int> fFolders;
};

TEST(OpenRegularFile, OpensAFileWhosePathIsLongerThanTheSystemResolvesInOneCall) {
    const testsupport::TempDir top;
    const DeepFile deep(top.Path().string(), 30, "an image");
    ASSERT_GT(deep.Path().size(), static_cast<size_t>(PATH_MAX));

    struct stat status{};
    RegularFileFailure failure = RegularFileFailure::kNotOpened;
    const FileDescriptor file = OpenRegularFile(deep.Path().c_str(), status, failure);
    ASSERT_TRUE(file.IsOpen()) << "errno " << errno;
    EXPECT_EQ(failure, RegularFileFailure::kNone);
    EXPECT_EQ(status.st_size, 8);

    // What is not there is told as it is for a short path.
    const std::string missing = deep.Path() + ".gone";
    EXPECT_FALSE(OpenRegularFile(missing.c_str(), status, failure).IsOpen());
    EXPECT_EQ(failure, RegularFileFailure::kNotOpened);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace

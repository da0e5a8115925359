/* The benchmark's baseline: each file named on the command line read from start to end in 1 MiB
 * reads, its bytes summed, and nothing else. Prints the sum, so that no byte can be left out. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { kReadSize = 1 << 20 };

static unsigned char buffer[kReadSize];

int main(int argc, char** argv) {
    unsigned long long sum = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ++failed;
            continue;
        }
        ssize_t got;
        while ((got = read(fd, buffer, kReadSize)) > 0) {
            for (ssize_t j = 0; j < got; ++j) {
                sum += buffer[j];
            }
        }
        failed += got < 0;
        close(fd);
    }
    printf("%llu\n", sum);
    return failed == 0 ? 0 : 1;
}

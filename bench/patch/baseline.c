/* The patch benchmark's baseline: for each IMAGE PATCH OUT named on the command line, the image
 * and the patch read whole into memory and the image written to OUT, and nothing else: the least
 * any patcher does. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned char* ReadWhole(const char* path, size_t* size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        return NULL;
    }
    *size = (size_t)status.st_size;
    unsigned char* bytes = malloc(*size + 1);
    size_t done = 0;
    ssize_t got = 1;
    while (bytes != NULL && done < *size && (got = read(fd, bytes + done, *size - done)) > 0) {
        done += (size_t)got;
    }
    close(fd);
    if (bytes == NULL || done != *size) {
        free(bytes);
        return NULL;
    }
    return bytes;
}

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i + 2 < argc; i += 3) {
        size_t imageSize = 0, patchSize = 0;
        unsigned char* image = ReadWhole(argv[i], &imageSize);
        unsigned char* patch = ReadWhole(argv[i + 1], &patchSize);
        const int out = open(argv[i + 2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        failed += image == NULL || patch == NULL || out < 0 ||
                  write(out, image, imageSize) != (ssize_t)imageSize;
        if (out >= 0) {
            close(out);
        }
        free(image);
        free(patch);
    }
    return failed == 0 ? 0 : 1;
}

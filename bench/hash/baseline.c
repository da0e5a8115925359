/* The hash benchmark's baseline: each file named on the command line read once, from start to
 * end, in 1 MiB reads, each read fed to zlib's CRC32 and to libcrypto's MD5, SHA-1 and SHA-256
 * (its function for each, which the program calls too); for a file with a copier header (a
 * length that is not a multiple of 1024 bytes) the four hashes of the data after the header's
 * 512 bytes and the four of the whole file, as a collection is checked. Prints the hashes, so
 * that no byte can be left out. */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <fcntl.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { kReadSize = 1 << 20, kCopierHeader = 512 };

static unsigned char buffer[kReadSize];

struct Hashes {
    unsigned long crc;
    MD5_CTX md5;
    SHA_CTX sha1;
    SHA256_CTX sha256;
};

static void Start(struct Hashes* hashes) {
    hashes->crc = crc32_z(0, NULL, 0);
    MD5_Init(&hashes->md5);
    SHA1_Init(&hashes->sha1);
    SHA256_Init(&hashes->sha256);
}

static void Add(struct Hashes* hashes, const unsigned char* bytes, size_t count) {
    hashes->crc = crc32_z(hashes->crc, bytes, count);
    MD5_Update(&hashes->md5, bytes, count);
    SHA1_Update(&hashes->sha1, bytes, count);
    SHA256_Update(&hashes->sha256, bytes, count);
}

static void PrintDigest(const unsigned char* digest, unsigned int length) {
    putchar(' ');
    for (unsigned int j = 0; j < length; ++j) {
        printf("%02x", digest[j]);
    }
}

static void Print(struct Hashes* hashes) {
    unsigned char md5[MD5_DIGEST_LENGTH];
    unsigned char sha1[SHA_DIGEST_LENGTH];
    unsigned char sha256[SHA256_DIGEST_LENGTH];
    MD5_Final(md5, &hashes->md5);
    SHA1_Final(sha1, &hashes->sha1);
    SHA256_Final(sha256, &hashes->sha256);
    printf(" %08lx", hashes->crc);
    PrintDigest(md5, sizeof md5);
    PrintDigest(sha1, sizeof sha1);
    PrintDigest(sha256, sizeof sha256);
}

int main(int argc, char** argv) {
    static struct Hashes data;
    static struct Hashes file;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat status;
        if (fd < 0 || fstat(fd, &status) != 0) {
            ++failed;
            continue;
        }
        const long long header = status.st_size % 1024 != 0 ? kCopierHeader : 0;
        Start(&data);
        if (header > 0) {
            Start(&file);
        }
        long long offset = 0;
        ssize_t got;
        while ((got = read(fd, buffer, kReadSize)) > 0) {
            const long long skip = offset < header ? header - offset : 0;
            if (header > 0) {
                Add(&file, buffer, (size_t)got);
            }
            if (skip < got) {
                Add(&data, buffer + skip, (size_t)(got - skip));
            }
            offset += got;
        }
        failed += got < 0;
        close(fd);
        printf("%s", argv[i]);
        Print(&data);
        if (header > 0) {
            Print(&file);
        }
        putchar('\n');
    }
    return failed == 0 ? 0 : 1;
}

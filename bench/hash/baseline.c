/* The hash benchmark's baseline: each file named on the command line read once, from start to
 * end, in 1 MiB reads, each read fed to zlib's CRC32 and to libcrypto's MD5, SHA-1 and SHA-256;
 * for a file with a copier header (a length that is not a multiple of 1024 bytes) the four hashes
 * of the data after the header's 512 bytes and the four of the whole file, as a collection is
 * checked. Prints the hashes, so that no byte can be left out. */
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { kReadSize = 1 << 20, kCopierHeader = 512 };

static unsigned char buffer[kReadSize];

struct Hashes {
    unsigned long crc;
    EVP_MD_CTX* md5;
    EVP_MD_CTX* sha1;
    EVP_MD_CTX* sha256;
};

static void Start(struct Hashes* hashes) {
    hashes->crc = crc32_z(0, NULL, 0);
    EVP_DigestInit_ex(hashes->md5, EVP_md5(), NULL);
    EVP_DigestInit_ex(hashes->sha1, EVP_sha1(), NULL);
    EVP_DigestInit_ex(hashes->sha256, EVP_sha256(), NULL);
}

static void Add(struct Hashes* hashes, const unsigned char* bytes, size_t count) {
    hashes->crc = crc32_z(hashes->crc, bytes, count);
    EVP_DigestUpdate(hashes->md5, bytes, count);
    EVP_DigestUpdate(hashes->sha1, bytes, count);
    EVP_DigestUpdate(hashes->sha256, bytes, count);
}

static void Print(struct Hashes* hashes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length;
    EVP_MD_CTX* contexts[] = {hashes->md5, hashes->sha1, hashes->sha256};
    printf(" %08lx", hashes->crc);
    for (int i = 0; i < 3; ++i) {
        EVP_DigestFinal_ex(contexts[i], digest, &length);
        putchar(' ');
        for (unsigned int j = 0; j < length; ++j) {
            printf("%02x", digest[j]);
        }
    }
}

int main(int argc, char** argv) {
    struct Hashes data = {0, EVP_MD_CTX_new(), EVP_MD_CTX_new(), EVP_MD_CTX_new()};
    struct Hashes file = {0, EVP_MD_CTX_new(), EVP_MD_CTX_new(), EVP_MD_CTX_new()};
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

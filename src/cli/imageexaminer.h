// dravlet-cli info's look at one image: identified and, as asked, verified, hashed and looked up
// in the DATs, all from one open descriptor, whose file is read whole once for everything that
// needs all of its bytes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "datindex.h"
#include "identification.h"
#include "imagehashes.h"
#include "imageverification.h"
#include "wholefilereader.h"

struct ExamineOptions {
    bool verify = false;
    bool hash = false;
    // The DATs to look the image up in, or nullptr.
    const DatIndex* dats = nullptr;

    bool ReadsWholeImage() const { return verify || hash || dats != nullptr; }
};

// What info found of one image, by the name it is shown by (a path, or "ARCHIVE:MEMBER").
struct Examined {
    std::string name;
    Identification identification;
    // Why the image could not be opened at all, for the user ("" when it was).
    std::string notOpened;
    // Why it could not be read whole for the verdict, the hashes and the DAT ("" when it was, or
    // none of them was asked for); then none of them is there.
    std::string readError;
    bool whole = false;  // read whole: what was asked for of verdict, hashes, match is there
    Verdict verdict;
    ImageHashes hashes;
    DatMatch match;

    bool Opened() const { return identification.identified; }
};

// Keeps one read buffer and one set of hashing contexts for every image it is given.
class ImageExaminer {
public:
    explicit ImageExaminer(const ExamineOptions& options);

    // The image open as image, length bytes long, read by position from its first byte; name as
    // it is shown, fileName the name of its file (a path, or the member's name in its archive),
    // whose last part the DATs may list.
    Examined Examine(const std::string& name, const std::string& fileName, int image, off_t length);
    // An image that could not be opened: the identification's message, and the reason.
    static Examined NotOpened(const std::string& name, const std::string& reason);

    const ExamineOptions& Options() const { return fOptions; }

private:
    bool ReadWhole(int image, off_t length, Examined& examined);

    ExamineOptions fOptions;
    std::unique_ptr<ImageVerifier> fVerifier;
    std::unique_ptr<WholeFileReader> fReader;
    std::unique_ptr<ImageHasher> fHasher;
};

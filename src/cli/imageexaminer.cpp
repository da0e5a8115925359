/*
 * Examines one open image at a time, reusing the same reading and hashing objects from image to
 * image. The constructor sets up only what the options need. Examine then identifies the image,
 * reads it whole if some option calls for that, and looks it up in the DATs last, since the match
 * needs finished hashes. A failed read leaves its reason in the result, and the identification
 * still stands.
 */
#include "imageexaminer.h"

#include <cstdint>
#include <vector>

#include "copierheader.h"

namespace {

bool NeedsHashes(const ExamineOptions& options) {
    return options.hash || options.dats != nullptr;
}

}  // namespace

// At most one of fVerifier and fReader is made, as the verifier reads the whole file itself and
// feeds the hasher on the way. The options are copied, but the DatIndex they point to is not and
// must outlive this object.
ImageExaminer::ImageExaminer(const ExamineOptions& options) : fOptions(options) {
    if (fOptions.verify) {
        fVerifier = std::make_unique<ImageVerifier>();
    } else if (NeedsHashes(fOptions)) {
        fReader = std::make_unique<WholeFileReader>();
    }
    if (NeedsHashes(fOptions)) {
        // The DATs alone need only the hashes they are matched by.
        fHasher = std::make_unique<ImageHasher>(fOptions.hash ? HashSelection::kAll
                                                              : HashSelection::kDatKeys);
    }
}

Examined ImageExaminer::Examine(const std::string& name, const std::string& fileName, int image,
                                off_t length) {
    Examined examined;
    examined.name = name;
    examined.identification = IdentifyOpenImage(image, length);
    if (fOptions.ReadsWholeImage()) {
        examined.whole = ReadWhole(image, length, examined);
    }
    if (examined.whole && fOptions.dats != nullptr) {
        examined.match = fOptions.dats->Match(examined.hashes, fileName);
    }
    return examined;
}

Examined ImageExaminer::NotOpened(const std::string& name, const std::string& reason) {
    Examined examined;
    examined.name = name;
    // The leading :: is needed: inside the class, the plain name would find this static method and
    // not the free function.
    examined.identification = ::NotOpened(name.c_str(), reason);
    examined.notOpened = reason;
    return examined;
}

// One read of the whole file feeds the verdict and the hashes alike.
bool ImageExaminer::ReadWhole(int image, off_t length, Examined& examined) {
    std::string& error = examined.readError;
    std::vector<FileScan*> scans;
    if (fHasher) {
        // The hasher must know before the first byte how many bytes to treat as the copier header,
        // and the length alone decides that.
        const std::uint64_t header = HasCopierHeader(length) ? kCopierHeaderSize : 0;
        if (!fHasher->Begin(header, error)) {
            return false;
        }
        scans.push_back(fHasher.get());
    }
    // fReader is set whenever fVerifier is not: this method runs only if ReadsWholeImage holds,
    // and without verify that means hashes are needed.
    const bool read =
        fVerifier ? fVerifier->VerifyOpen(image, length, examined.verdict, error, scans)
                  : fReader->ReadThrough(image, static_cast<std::uint64_t>(length), scans, error);
    // The hashes are finished only after a complete read. Without a hasher, the read alone decides
    // the result.
    return read && (!fHasher || fHasher->Finish(examined.hashes, error));
}

// A copier link's observer for the tests that drive the link itself: it records what the link
// tells it, and answers a Transfer's identification with the image it is given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "copierlink.h"

namespace copiertest {

class RecordingObserver : public LinkObserver {
public:
    explicit RecordingObserver(ImageToSend image = {.identified = true}) : fImage(image) {}

    ImageToSend IdentifyForTransfer(const char* path) override {
        identified.emplace_back(path);
        return fImage;
    }
    void BlockStarted(int32_t blocksleft) override { blocks.push_back(blocksleft); }
    bool GoAhead(const std::string& caution) override {
        cautions.push_back(caution);
        return goAhead;
    }
    void Notice(const std::string& text) override { notices.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    void Fault(LinkResult result, const std::string& text) override {
        faults.emplace_back(result, text);
    }

    std::vector<std::string> identified;
    std::vector<int32_t> blocks;
    std::vector<std::string> cautions;
    bool goAhead = true;  // the answer to every caution
    std::vector<std::string> notices;
    std::vector<std::string> warnings;
    std::vector<std::pair<LinkResult, std::string>> faults;

private:
    ImageToSend fImage;
};

}  // namespace copiertest

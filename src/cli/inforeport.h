// What dravlet-cli info prints of each image: the text form (the window program's report and
// panel lines, then what was asked for beside them) or one JSON object a line.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "imageexaminer.h"
#include "jsonline.h"
#include "patches.h"

class StandardOutput;

class InfoReport {
public:
    InfoReport(StandardOutput& out, const ExamineOptions& options, bool json);
    ~InfoReport();
    InfoReport(const InfoReport&) = delete;
    InfoReport& operator=(const InfoReport&) = delete;

    void Print(const Examined& examined);
    // A patch file among the images: its facts (patchreport.h), or why it is damaged.
    void PrintPatch(const std::string& name, off_t size, const PatchFacts* facts,
                    const std::string& damaged);

private:
    void PrintText(const Examined& examined);
    void PrintJson(const Examined& examined);
    void AddIdentified(const Identification& identification);
    void AddVerdict(const Verdict& verdict, int h);
    void AddHashes(const ImageHashes& hashes);
    void AddDigests(const Digests& digests);
    void AddMatch(const DatMatch& match);

    StandardOutput& fOut;
    ExamineOptions fOptions;
    bool fJson;
    bool fFirst = true;
    std::array<std::string, kPanelLineCount> fLabelKeys;
    JsonLine fLine;
};

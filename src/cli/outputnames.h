// Where swc, strip and join put what they make: the file -o names; else, for an input, its name
// with the tool's extension, beside it (a member of an archive beside the archive), or in the
// folder -o names. The extension takes the case of the input's: GAME.SFC gives GAME.SWC,
// game.sfc gives game.swc.
#pragma once

#include <set>
#include <string>

class OutputNames {
public:
    // option: what -o gave ("" for none); inputs: how many the run has; extension: "swc", "sfc".
    OutputNames(std::string option, std::size_t inputs, std::string extension);

    // Whether the run can go on: -o names a folder or nothing where there are several inputs,
    // and a folder named with a trailing / is made when missing. Refuses on standard error.
    int Prepare() const;

    // The output of the input given (as the user named it; resolved: the image it stands for,
    // "ARCHIVE:MEMBER" for an archive's one image). Empty, with the refusal said, when an
    // earlier input of this run has that output already.
    std::string For(const std::string& given, const std::string& resolved);

private:
    bool OptionIsFolder() const;

    std::string fOption;
    std::size_t fInputs;
    std::string fExtension;
    std::set<std::string> fGiven;  // the outputs of this run so far, with their inputs
};

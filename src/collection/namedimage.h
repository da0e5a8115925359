// Images by the names users give them: the path of a file, "ARCHIVE:MEMBER" for an image inside
// a .zip, .7z or .gz archive, or an archive named alone for the images it holds. Wherever the
// program takes an image, it takes it through these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "archivereader.h"
#include "filedescriptor.h"

// Opens the image that name stands for, for reading from its first byte: the member of
// "ARCHIVE:MEMBER" read into its sealed memory file, else the regular file at the path. None,
// with reason for the user, when it cannot be. Of the form of a PartOpener (partchain.h): a part
// chain named inside an archive is opened member by member.
FileDescriptor OpenNamedImage(const std::string& name, std::string& reason);

// The images of an archive are its members named as images (filekinds.h): a text or a picture
// beside them is not one. Where no member is named so (a .gz of a file named otherwise, say),
// every member is.
//
// Each image of the archive open at fd (path its name, which tells its kind), in the archive's
// order, read into its memory file and handed to visit with its member's name; or refused, with
// no descriptor and refused saying why. False, with failure, when the archive cannot be read to
// its end (the images before the fault were visited).
using ImageVisit = std::function<void(const std::string& member, FileDescriptor image,
                                      const ArchiveFailure& refused)>;
bool ReadArchiveImages(int fd, const std::string& path, const ImageVisit& visit,
                       ArchiveFailure& failure);

// What a name given for one image (to send to the copier, to make a copier file of, to show in
// the window) stands for.
struct ImageChoice {
    enum class Kind {
        kImage,       // image names it
        kSeveral,     // an archive with more than one image: images lists them
        kNone,        // an archive without an image
        kUnreadable,  // an archive that cannot be read
    };
    Kind kind = Kind::kImage;
    // The image to take: the name as given, unless it names an archive alone; then the
    // archive's one image, or the first part file when its images are the part files of one
    // image (GAME.1, GAME.2, ...: the chain is followed within the archive), as "ARCHIVE:MEMBER".
    std::string image;
    // For an archive named alone: its images, as "ARCHIVE:MEMBER", in the archive's order.
    std::vector<std::string> images;
    // Unless kImage: why no image was taken, for the user; for kSeveral with the names of all.
    std::string refusal;
};

// A name names an archive alone when it is the path of a regular file named as one (.zip, .7z,
// .gz); anything else is taken as it stands, and its open says what is wrong with it.
ImageChoice ChooseImage(const std::string& name);

// The first step of a choice by name (ChooseImage's, and the like for other kinds of file): the
// members of the archive name names alone, in its order. False when the choice is made already:
// name is no archive alone (choice takes it as it stands), or the archive cannot be read (choice
// says why).
bool ListArchiveNamed(const std::string& name, ImageChoice& choice,
                      std::vector<ArchiveMember>& members);
// A choice among several of what, "ARCHIVE:MEMBER" each: refused, naming them all.
void RefuseSeveral(ImageChoice& choice, const std::string& name, const char* what);

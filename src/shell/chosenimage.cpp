// Which image the panel's choice stands for: a file as it is; for an archive, its one image. The
// window shows one image at a time, so Information shows the first of several and names the
// others; Transfer sends an archive's image only when it holds one.
#include <string>
#include <vector>

#include "archivereader.h"
#include "namedimage.h"
#include "swcview.h"

namespace {

// Enough names for an alert to show whole; a larger archive is summed up after them.
constexpr std::size_t kNamesShown = 10;

// The member's name in "ARCHIVE:MEMBER".
std::string MemberOf(const std::string& archive, const std::string& image) {
    return image.substr(archive.size() + 1);
}

// The members' names from first on, as a list of kNamesShown at most.
std::string Listed(const std::string& archive, const std::vector<std::string>& images,
                   std::size_t first) {
    std::string list;
    for (std::size_t i = first; i < images.size() && i < first + kNamesShown; ++i) {
        list += (i == first ? "" : ", ") + MemberOf(archive, images[i]);
    }
    if (images.size() > first + kNamesShown) {
        list += " and " + std::to_string(images.size() - first - kNamesShown) + " more";
    }
    return list;
}

}  // namespace

std::string SwcView::ChosenImage(bool transfer, std::string& note, std::string& refusal) {
    const std::string path = ResolveChosenEntry();
    const ImageChoice choice =
        ChooseImage(imagemember.empty() ? path : MemberPath(path, imagemember));
    switch (choice.kind) {
        case ImageChoice::Kind::kImage:
            return choice.image;
        case ImageChoice::Kind::kSeveral: {
            const std::string count = std::to_string(choice.images.size());
            if (!transfer) {
                note = path + " holds " + count + " images; the panel shows the first, " +
                       MemberOf(path, choice.images.front()) +
                       ". The others: " + Listed(path, choice.images, 1) + ".";
                return choice.images.front();
            }
            refusal = path + " holds " + count + " images (" + Listed(path, choice.images, 0) +
                      "): Transfer sends the image of an archive that holds one. dravlet-cli "
                      "transfer ARCHIVE:MEMBER sends one of several.";
            return {};
        }
        case ImageChoice::Kind::kNone:
        case ImageChoice::Kind::kUnreadable:
            refusal = choice.refusal + ".";
            return {};
    }
    return {};
}

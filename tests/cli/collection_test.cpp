// check and rename over one small collection made here: a DAT of a dozen games and files in each
// of the five states (a copier file, a zip, a folder below, a misnamed file whose good name is
// taken by a bad dump, a game whose name no file may take), checked as text, JSON Lines and CSV,
// its fixdat read back, and its misnamed files renamed, collided with and put back.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive_maker.h"
#include "cli_run.h"
#include "datfile.h"
#include "exitstatus.h"
#include "fake_calls.h"
#include "file_bytes.h"
#include "json_lines.h"
#include "program_run.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testsupport::TempDir;

// Each ROM's data is 65536 bytes long. CheckIsDoneWhenTheCollectionIsWhole writes that number out
// in its own DAT, so a change here has to be made there too.
constexpr std::size_t kDataSize = 64 * 1024;

// The DAT's checksums, the files and the expected values come from separate calls, so a seed has
// to give the same bytes each time, and another seed other bytes.
std::string Data(std::uint32_t seed) {
    return synthetic::Pattern(kDataSize, seed);
}

std::string HexOf(const unsigned char* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

std::string Sha1Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
    return HexOf(digest, size);
}

// Eight digits and the closing zero fill the nine characters. Leading zeros are kept, as the
// fixdat test compares this text with a number it formats to eight digits itself.
std::string Crc32Hex(const std::string& bytes) {
    char text[9];
    std::snprintf(
        text, sizeof text, "%08lx",
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return text;
}

// A game of the DAT: its name, its ROM's name, and the seed of its data.
struct Game {
    std::string name;
    std::string rom;
    std::uint32_t seed;
};

// In DAT order, which kMissing follows. Each seed is the number that starts the game's name; Game
// 10 is absent because SetUp adds it by hand, without a dump. The comma in Game 8 tests CSV
// quoting, the ampersand in Game 9 XML escaping, and the slash in Game 11/12 a name no file can
// take, though its ROM's name has a dash there.
const Game kGames[] = {
    {"Game 0 (USA)", "Game 0 (USA).sfc", 0},
    {"Game 1 (USA)", "Game 1 (USA).sfc", 1},
    {"Game 2 (USA)", "Game 2 (USA).sfc", 2},
    {"Game 3 (USA)", "Game 3 (USA).sfc", 3},
    {"Game 4 (USA)", "Game 4 (USA).sfc", 4},
    {"Game 5 (USA)", "Game 5 (USA).sfc", 5},
    {"Game 6 (USA)", "Game 6 (USA).sfc", 6},
    {"Game 7 (USA)", "Game 7 (USA).sfc", 7},
    {"Game 8, The (USA)", "Game 8, The (USA).sfc", 8},
    {"Game 9 & Co (USA)", "Game 9 & Co (USA).sfc", 9},
    {"Game 11/12 (USA)", "Game 11-12 (USA).sfc", 11},
};

// Replaces just the ampersand, as the names in kGames hold no other character that XML needs
// escaped inside a quoted attribute.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
    }
    return escaped;
}

// What each file or member of the collection is, by its path under the collection's folder.
struct Expected {
    const char* path;
    const char* state;
    const char* game;  // nullptr: none
};

// What SetUp writes: 3 have, 5 misnamed, 1 unknown and 2 bad, the counts in the summary line that
// CheckTextAndCsvShowWhatOnlyAsks expects. A file added to SetUp needs an entry here and new
// counts there.
const Expected kImages[] = {
    {"Game 0 (USA).sfc", "have", "Game 0 (USA)"},
    {"Game 1 (USA).smc", "have", "Game 1 (USA)"},  // with a copier header
    {"Game 3 (USA).sfc", "bad", "Game 3 (USA)"},   // takes the good name of g3.sfc
    {"Game 4 (USA).sfc", "bad", "Game 4 (USA)"},
    {"g11.sfc", "misnamed", "Game 11/12 (USA)"},
    {"g2.sfc", "misnamed", "Game 2 (USA)"},
    {"g3.sfc", "misnamed", "Game 3 (USA)"},
    {"set.zip:Game 5 (USA).sfc", "have", "Game 5 (USA)"},
    {"set.zip:g6.sfc", "misnamed", "Game 6 (USA)"},
    {"stray.sfc", "unknown", nullptr},
    {"sub/g7.sfc", "misnamed", "Game 7 (USA)"},
};
// Game 4 is missing although a file bears its name, because that file holds other data. Game 3 has
// a bad file too but is not missing, as g3.sfc holds its data. The tests compare this list in
// order.
const char* const kMissing[] = {"Game 4 (USA)", "Game 8, The (USA)", "Game 9 & Co (USA)"};

// GoogleTest makes a new fixture for each test, so each starts from a freshly written DAT and
// collection and may rename or overwrite files without disturbing the next.
class Collection : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dat =
            "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>Mine</name>\n"
            "\t</header>\n";
        for (const Game& game : kGames) {
            const std::string data = Data(game.seed);
            dat += "\t<game name=\"" + Escaped(game.name) + "\">\n\t\t<rom name=\"" +
                   Escaped(game.rom) + "\" size=\"" + std::to_string(data.size()) + "\" crc=\"" +
                   Crc32Hex(data) + "\" sha1=\"" + Sha1Hex(data) + "\"/>\n\t</game>\n";
        }
        // Never dumped: never matched, never missing.
        dat +=
            "\t<game name=\"Game 10 (USA)\">\n\t\t<rom name=\"Game 10 (USA).sfc\" "
            "status=\"nodump\"/>\n\t</game>\n</datafile>\n";
        // The DAT lies beside roms, not in it, so it is neither checked as an image nor listed by
        // Files.
        fDat = fHere.File("mine.dat");
        Write(fDat, dat);

        fRoms = fHere.File("roms");
        std::filesystem::create_directories(fRoms + "/sub");
        Write(Rom("Game 0 (USA).sfc"), Data(0));
        // The 512 bytes in front make the file 66048 bytes long, so neither its size nor a
        // checksum of the whole fits the DAT; the match has to come from the data behind them.
        Write(Rom("Game 1 (USA).smc"), synthetic::Pattern(512, 50) + Data(1));
        Write(Rom("g2.sfc"), Data(2));
        Write(Rom("g3.sfc"), Data(3));
        // Seeds 103 and 104 belong to no game of the DAT, so these two files pair a game's name
        // with foreign data, which makes them bad.
        Write(Rom("Game 3 (USA).sfc"), Data(103));
        Write(Rom("Game 4 (USA).sfc"), Data(104));
        Write(Rom("g11.sfc"), Data(11));
        Write(Rom("stray.sfc"), Data(200));
        Write(Rom("sub/g7.sfc"), Data(7));
        archivetest::WriteArchive(Rom("set.zip"), archivetest::Form::kZip,
                                  {{"Game 5 (USA).sfc", Data(5)}, {"g6.sfc", Data(6)}});
    }

    // Also gives the path the program prints for an archive's member, as with set.zip:g6.sfc,
    // though no file of that name is on the disk.
    std::string Rom(const std::string& name) const { return fRoms + "/" + name; }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // program started next reads it whole. An existing file is emptied first.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    testsupport::ProgramRun Cli(std::vector<std::string> arguments) const {
        return testsupport::RunProgram(DRAVLET_CLI, std::move(arguments));
    }

    // Every file under the collection's folder with its bytes, the rename journals left out.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fRoms)) {
            const std::string name = entry.path().filename().string();
            // Searching back from position 0 matches at the start of the name alone. Journals stay
            // after an undo, so counting them would make the files differ from those before the
            // apply.
            if (entry.is_regular_file() && name.rfind(".dravlet-rename-", 0) != 0) {
                files[std::filesystem::relative(entry.path(), fRoms).string()] =
                    testsupport::ReadText(entry.path().string());
            }
        }
        return files;
    }

    // Looks in subfolders too, as each folder with a rename has a journal of its own. The
    // iterator's order is unspecified, so callers may not rely on which journal comes first.
    std::vector<std::string> Journals() const {
        std::vector<std::string> journals;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fRoms)) {
            if (entry.path().filename().string().rfind(".dravlet-rename-", 0) == 0) {
                journals.push_back(entry.path().string());
            }
        }
        return journals;
    }

    TempDir fHere;
    std::string fDat;
    std::string fRoms;
};

TEST_F(Collection, CheckGivesEachImageAndEachMissingGameItsState) {
    const auto run = Cli({"check", "--json", "--dat", fDat, fRoms});
    EXPECT_EQ(run.status, kExitCollectionDiffers) << run.err;
    // Images are kept by path because their order in the output is not checked; the missing games
    // are a list because theirs is.
    std::map<std::string, std::pair<std::string, json>> images;
    std::vector<std::string> missing;
    for (const json& line : testsupport::JsonLines(run.out)) {
        if (line["state"] == "missing") {
            EXPECT_TRUE(line["path"].is_null());
            missing.push_back(line["game"]);
        } else {
            const std::string path = line["path"];
            // Has to end the test on failure, as substr below throws when the path is shorter than
            // the prefix. The prefix and its slash are cut off to give the paths used in kImages.
            ASSERT_EQ(path.rfind(fRoms + "/", 0), 0u) << path;
            images[path.substr(fRoms.size() + 1)] = {line["state"], line["game"]};
            EXPECT_EQ(line["member"], path.find(".zip:") != std::string::npos) << path;
        }
    }
    EXPECT_EQ(images.size(), std::size(kImages));
    for (const Expected& image : kImages) {
        SCOPED_TRACE(image.path);
        // Checked before the lookups, as operator[] would add an empty entry for a path that was
        // not reported.
        ASSERT_EQ(images.count(image.path), 1u) << run.out;
        EXPECT_EQ(images[image.path].first, image.state);
        EXPECT_EQ(images[image.path].second, image.game ? json(image.game) : json(nullptr));
    }
    EXPECT_EQ(missing, std::vector<std::string>(std::begin(kMissing), std::end(kMissing)));
}

TEST_F(Collection, CheckTextAndCsvShowWhatOnlyAsks) {
    // The option names missing before bad, yet the bad files are expected first, so its order does
    // not set the output's. The summary still counts the states left out.
    const auto text = Cli({"check", "--only", "missing,bad", "--dat", fDat, fRoms});
    EXPECT_EQ(text.status, kExitCollectionDiffers) << text.err;
    EXPECT_EQ(text.out, "bad       " + Rom("Game 3 (USA).sfc") +
                            " (named as Game 3 (USA), but the data differs)\n"
                            "bad       " +
                            Rom("Game 4 (USA).sfc") +
                            " (named as Game 4 (USA), but the data differs)\n"
                            "missing   Game 4 (USA)\n"
                            "missing   Game 8, The (USA)\n"
                            "missing   Game 9 & Co (USA)\n"
                            "\n3 have, 5 misnamed, 1 unknown, 2 bad, 3 missing\n");

    const auto csv = Cli({"check", "--csv", "--only", "missing,misnamed", "--dat", fDat, fRoms});
    EXPECT_EQ(csv.status, kExitCollectionDiffers) << csv.err;
    // Compares the first line with its CRLF included. Without a CRLF, npos plus 2 wraps round to
    // 1, and the single character left fails the comparison.
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n") + 2),
              "state,path,game,rom,dat,matched_by\r\n");
    EXPECT_NE(csv.out.find("misnamed," + Rom("g2.sfc") + ",Game 2 (USA),Game 2 (USA).sfc," + fDat +
                           ",sha1\r\n"),
              std::string::npos)
        << csv.out;
    // A missing game leaves path, rom and matched_by empty, and the comma in its name calls for
    // the quotes. The leading CRLF pins the match to the start of a row.
    EXPECT_NE(csv.out.find("\r\nmissing,,\"Game 8, The (USA)\",," + fDat + ",\r\n"),
              std::string::npos)
        << csv.out;
    EXPECT_EQ(csv.out.find("have,"), std::string::npos);

    const auto wrong = Cli({"check", "--only", "lost", "--dat", fDat, fRoms});
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_NE(wrong.err.find("\"lost\" is no state"), std::string::npos) << wrong.err;
}

// check is given the file itself, not its folder, which also holds one.dat. This DAT has a size
// and a CRC-32 but no SHA-1, so the match must do without one.
TEST_F(Collection, CheckIsDoneWhenTheCollectionIsWhole) {
    TempDir whole;
    Write(whole.File("Game 0 (USA).sfc"), Data(0));
    const std::string dat = whole.File("one.dat");
    const std::string data = Data(0);
    Write(dat,
          "<?xml version=\"1.0\"?>\n<datafile><game name=\"Game 0 (USA)\"><rom "
          "name=\"Game 0 (USA).sfc\" size=\"65536\" crc=\"" +
              Crc32Hex(data) + "\"/></game></datafile>\n");
    const auto run = Cli({"check", "--dat", dat, whole.File("Game 0 (USA).sfc")});
    EXPECT_EQ(run.status, kExitDone) << run.out << run.err;
    EXPECT_NE(run.out.find("1 have, 0 misnamed, 0 unknown, 0 bad, 0 missing"), std::string::npos);
}

TEST_F(Collection, FixdatHoldsTheMissingGamesAndReadsBack) {
    const std::string fixdat = fHere.File("fix.dat");
    const auto run = Cli({"check", "--only", "missing", "--fixdat", fixdat, "--dat", fDat, fRoms});
    EXPECT_EQ(run.status, kExitCollectionDiffers) << run.err;

    Dat read;
    DatError error;
    ASSERT_TRUE(ParseDat(testsupport::ReadText(fixdat), fixdat, read, error)) << error.Message();
    EXPECT_NE(read.name.find("mine.dat"), std::string::npos) << read.name;
    // The loop indexes kMissing by the number of ROMs read, so a differing count has to end the
    // test here.
    ASSERT_EQ(read.roms.size(), std::size(kMissing));
    for (std::size_t i = 0; i < read.roms.size(); ++i) {
        const DatRom& rom = read.roms[i];
        EXPECT_EQ(rom.game, kMissing[i]);
        const auto listed = std::find_if(std::begin(kGames), std::end(kGames),
                                         [&](const Game& game) { return game.name == rom.game; });
        ASSERT_NE(listed, std::end(kGames));
        EXPECT_EQ(rom.name, listed->rom);
        EXPECT_EQ(rom.size, kDataSize);
        ASSERT_TRUE(rom.crc32 && rom.sha1);
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", *rom.crc32);
        EXPECT_EQ(crc, Crc32Hex(Data(listed->seed)));
        EXPECT_EQ(HexOf(rom.sha1->data(), rom.sha1->size()), Sha1Hex(Data(listed->seed)));
    }
    // Where xmllint is not installed, this check is skipped and the test can still pass.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + fixdat + "'").c_str()), 0);
    }

    // An existing fixdat is kept unless --force says otherwise.
    Write(fixdat, "kept");
    const auto again = Cli({"check", "--fixdat", fixdat, "--dat", fDat, fRoms});
    EXPECT_EQ(again.status, kExitOutputFailed);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(testsupport::ReadText(fixdat), "kept");
    const auto forced = Cli({"check", "--force", "--fixdat", fixdat, "--dat", fDat, fRoms});
    EXPECT_EQ(forced.status, kExitCollectionDiffers) << forced.err;
    // The raw text is searched, so the ampersand has to appear escaped. This run has no --only,
    // and the missing game is in the fixdat all the same.
    EXPECT_NE(testsupport::ReadText(fixdat).find("Game 9 &amp; Co (USA)"), std::string::npos);
}

// Plan, apply and undo run in turn over one collection, with Files compared after each. The steps
// depend on their order: undo needs the journals that apply wrote.
TEST_F(Collection, RenamePlansAppliesAndUndoes) {
    const std::map<std::string, std::string> before = Files();

    const auto plan = Cli({"rename", "--dat", fDat, fRoms});
    // g3.sfc's name is taken, g11.sfc's would hold a slash: they keep theirs.
    EXPECT_EQ(plan.status, kExitCollectionDiffers) << plan.err;
    // Each line is looked for anywhere in the output, so their order is not checked. The name
    // refused for g11.sfc is built from the game's name, not from the ROM's, which has no slash.
    for (const std::string& line :
         {"rename  " + Rom("g2.sfc") + " -> Game 2 (USA).sfc\n",
          "rename  " + Rom("sub/g7.sfc") + " -> Game 7 (USA).sfc\n",
          "keep    " + Rom("g3.sfc") + ": Game 3 (USA).sfc exists\n",
          "keep    " + Rom("g11.sfc") +
              ": the DAT's name \"Game 11/12 (USA).sfc\" holds a slash or a control character\n",
          "keep    " + Rom("set.zip:g6.sfc") + ": inside an archive",
          std::string("2 renames planned; give --apply to make them.\n")}) {
        EXPECT_NE(plan.out.find(line), std::string::npos) << line << "\nin\n" << plan.out;
    }
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(Journals().empty());

    const auto apply = Cli({"rename", "--apply", "--dat", fDat, fRoms});
    EXPECT_EQ(apply.status, kExitCollectionDiffers) << apply.err;
    // The expected map moves just the keys, so the bytes must be unchanged. g7.sfc stays in sub,
    // as a rename keeps the file's folder.
    std::map<std::string, std::string> renamed = before;
    renamed["Game 2 (USA).sfc"] = renamed["g2.sfc"];
    renamed.erase("g2.sfc");
    renamed["sub/Game 7 (USA).sfc"] = renamed["sub/g7.sfc"];
    renamed.erase("sub/g7.sfc");
    EXPECT_EQ(Files(), renamed);  // the bad dump under Game 3's name is not replaced
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 2u) << apply.out;  // one in each folder it renamed in

    const auto after = Cli({"check", "--json", "--only", "have", "--dat", fDat, fRoms});
    EXPECT_NE(after.out.find("Game 2 (USA).sfc\""), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("sub/Game 7 (USA).sfc\""), std::string::npos) << after.out;

    for (const std::string& journal : journals) {
        const auto undo = Cli({"rename", "--undo", journal});
        EXPECT_EQ(undo.status, kExitDone) << undo.out << undo.err;
    }
    EXPECT_EQ(Files(), before);
    // Undone already: nothing moves, and nothing is lost.
    const auto twice = Cli({"rename", "--undo", journals.front()});
    EXPECT_EQ(twice.status, kExitDone) << twice.err;
    EXPECT_NE(twice.out.find("under its old name already"), std::string::npos) << twice.out;
    EXPECT_EQ(Files(), before);
}

// A run killed between two renames (here at the journal line of the second folder, the first
// folder's rename made) leaves every file under its old name or its new one, and both journals
// put all back.
TEST_F(Collection, AnInterruptedApplyLosesNoFile) {
    const std::map<std::string, std::string> before = Files();
    // fsyncs: roms' journal line for g2.sfc, roms itself, then sub's journal line for g7.sfc.
    const clitest::Outcome apply = clitest::RunInProcess(
        {"rename", "--apply", "--dat", fDat, fRoms},
        clitest::FaultyCalls({.signalInFsync = SIGKILL, .signallingFsync = 3}));
    // The fake raises the signal before the third fsync reaches the system. Two have passed by
    // then, so g2.sfc is renamed and g7.sfc is not.
    EXPECT_EQ(apply.signal, SIGKILL) << apply.out << apply.err;
    std::map<std::string, std::string> renamed = before;
    renamed["Game 2 (USA).sfc"] = renamed["g2.sfc"];
    renamed.erase("g2.sfc");
    EXPECT_EQ(Files(), renamed);

    const std::vector<std::string> journals = Journals();
    // sub has its journal although nothing there was renamed, since the line is written before the
    // rename. Its undo must then succeed with nothing to move.
    ASSERT_EQ(journals.size(), 2u);
    for (const std::string& journal : journals) {
        const auto undo = Cli({"rename", "--undo", journal});
        EXPECT_EQ(undo.status, kExitDone) << undo.out << undo.err;
    }
    EXPECT_EQ(Files(), before);
}

// The new name keeps the file's extension, or takes the DAT's ROM's with --extension.
TEST_F(Collection, RenameKeepsTheExtensionUnlessAskedNotTo) {
    // Neither run gives --apply, so first.bin keeps its name and the second run starts from the
    // same file as the first.
    TempDir other;
    const std::string file = other.File("first.bin");
    Write(file, Data(0));
    const auto kept = Cli({"rename", "--dat", fDat, file});
    EXPECT_NE(kept.out.find("rename  " + file + " -> Game 0 (USA).bin\n"), std::string::npos)
        << kept.out;
    const auto taken = Cli({"rename", "--extension", "--dat", fDat, file});
    EXPECT_NE(taken.out.find("rename  " + file + " -> Game 0 (USA).sfc\n"), std::string::npos)
        << taken.out;
}

// A name taken after the plan was made (by another program, another run) is never replaced: the
// system refuses the rename, the journal says so, and undo leaves both files alone.
TEST_F(Collection, RenameNeverReplacesAFileThatAppearsAtItsNewName) {
    const std::string taken = Rom("Game 2 (USA).sfc");
    // The first fsync is the journal's line for g2.sfc, just before its rename.
    const clitest::Outcome apply =
        clitest::RunInProcess({"rename", "--apply", "--dat", fDat, Rom("g2.sfc")},
                              clitest::FaultyCalls({.plantingFsync = 1, .plantPath = taken}));
    EXPECT_EQ(apply.status, kExitCollectionDiffers) << apply.out << apply.err;
    EXPECT_NE(apply.out.find("cannot rename it to Game 2 (USA).sfc: File exists"),
              std::string::npos)
        << apply.out;
    EXPECT_EQ(testsupport::ReadText(taken), "other");
    EXPECT_EQ(testsupport::ReadText(Rom("g2.sfc")), Data(2));

    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    // The journal names a rename that was never made. Undoing it must not move the planted file to
    // g2.sfc, which would destroy the data there.
    const auto undo = Cli({"rename", "--undo", journals.front()});
    EXPECT_EQ(undo.status, kExitDone) << undo.out << undo.err;
    EXPECT_EQ(testsupport::ReadText(taken), "other");
    EXPECT_EQ(testsupport::ReadText(Rom("g2.sfc")), Data(2));
}

}  // namespace

// An image that cannot be opened: its message on standard output and in an alert, nothing
// identified, and the program goes on (the window stays up).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "image_fixture.h"
#include "recording_backend.h"
#include "stdoutcapture.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

class FatalOpenError : public testing::TestWithParam<const char*> {
protected:
    fixture::TempDir directory;
};

TEST_P(FatalOpenError, PrintsTheMessageShowsItAndGoesOn) {
    const std::string kind = GetParam();
    const std::string path = (directory.Path() / kind).string();
    if (kind == "directory") {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else if (kind == "fifo") {
        // Nothing ever writes to it: opening it must not wait for a writer.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }
    testsupport::RecordingBackend backend;
    auto* window = new SwcWindow(kMainWindowFrame);
    SwcView& view = *window->PanelView();
    view.identified = true;  // as after an earlier image

    StdoutCapture capture;
    capture.Start();
    view.getcinfo(path.c_str());
    const std::string output = capture.Stop();

    const std::string message = "Velk Error:  Cannot open input file \"" + path + ".\"";
    EXPECT_EQ(output, "\n" + message + "\n\n");
    ASSERT_EQ(backend.Alerts().size(), 1u);
    // The alert says why on a second line.
    const char* reason =
        kind == "missing" ? "No such file or directory" : "it is not a regular file";
    EXPECT_EQ(backend.Alerts()[0].text, message + "\n" + reason);
    EXPECT_EQ(backend.Alerts()[0].type, B_STOP_ALERT);
    EXPECT_FALSE(view.identified);
    EXPECT_STREQ(view.sview13->Text(), "") << "a title of no image";
    window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Identification, FatalOpenError,
                         testing::Values("missing", "directory", "fifo"));

}  // namespace

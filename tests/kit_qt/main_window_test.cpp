// The real main window on real Qt widgets: its layout, its frame and how closing it ends the run.
#include <gtest/gtest.h>

#include <Application.h>
#include <StringView.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "BoxWidget.h"
#include "StringViewWidget.h"
#include "nametables.h"
#include "panellayout.h"
#include "qt_test_support.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

using kit::qt::StringViewWidget;
using kit_qt_test::OnGui;
using kit_qt_test::RunWithScript;
using kit_qt_test::WaitFor;
using kit_qt_test::WaitOnGui;
using kit_qt_test::WidgetOf;

constexpr const char* kSignature = "application/x-vnd.Dravlet";

// Any alignment other than centre and right counts as left. The vertical part is always centred,
// so B_ALIGN_RIGHT gives AlignRight with AlignVCenter.
Qt::Alignment QtAlignment(alignment textAlignment) {
    const Qt::Alignment horizontal = textAlignment == B_ALIGN_CENTER  ? Qt::AlignHCenter
                                     : textAlignment == B_ALIGN_RIGHT ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

// Takes the kit's inclusive edges, while QRect wants a size. Covered(0, 0, 309, 302) is therefore
// 310 wide and 303 high.
QRect Covered(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

// Direct children only, in Qt's own order, which the tests rely on. Children that are not widgets,
// such as layouts, are passed over.
std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            children.push_back(widget);
        }
    }
    return children;
}

// A widget without an object name is kept as an empty string, so the list still shows its
// position.
std::vector<std::string> ChildNames(const QWidget* parent) {
    std::vector<std::string> names;
    for (const QWidget* child : ChildWidgets(parent)) {
        names.push_back(child->objectName().toStdString());
    }
    return names;
}

// The window's widget holds the widget of its top view, which holds the panel view's.
QWidget* PanelWidget(QWidget* window) {
    // Exactly one child is expected at each of the two levels. Any other number gives null, which
    // callers have to check, rather than an arbitrary widget.
    const auto top = ChildWidgets(window);
    if (top.size() != 1) {
        return nullptr;
    }
    const auto panel = ChildWidgets(top.front());
    return panel.size() == 1 ? panel.front() : nullptr;
}

class MainWindowOnQt : public testing::Test {
protected:
    // The application has to exist before the first window is made.
    void SetUp() override {
        app = new BApplication(kSignature);
        window = new SwcWindow(kMainWindowFrame);
    }

    // Only the application is deleted: in this kit a window is destroyed by quitting it, not with
    // delete.
    void TearDown() override { delete app; }

    BApplication* app = nullptr;
    SwcWindow* window = nullptr;
};

TEST_F(MainWindowOnQt, EveryViewHasItsWidgetWithTheFrameTextAndAlignmentOfTheLayout) {
    window->Show();
    RunWithScript(*app, [&] {
        // The widget may appear some time after Show, so each test waits for it before looking
        // inside.
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        OnGui([&] {
            QWidget* panel = PanelWidget(WidgetOf(window));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->geometry(), Covered(0, 0, 309, 302));
            // A plain child widget does not paint its palette's window colour unless this is set,
            // so the colour checked next would not be seen without it.
            EXPECT_TRUE(panel->autoFillBackground());
            EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(230, 230, 230));

            const auto panelChildren = ChildWidgets(panel);
            ASSERT_FALSE(panelChildren.empty());
            auto* box = dynamic_cast<kit::qt::BoxWidget*>(panelChildren.front());
            ASSERT_NE(box, nullptr) << "the box is the panel's first child";
            EXPECT_EQ(box->geometry(), Covered(8, 6, 303, 222));
            EXPECT_EQ(box->Label(), "Cartridge Information:");
            EXPECT_EQ(box->Border(), B_FANCY_BORDER);
            // pixelSize is -1 for a font set in points, so this also shows that the size was given
            // in pixels.
            EXPECT_EQ(box->font().pixelSize(), 10);

            // Both lists are filled in the order of the layout table while its rows are checked,
            // and compared with the real children after the loop.
            std::vector<std::string> panelOrder{""};  // the box has no name
            std::vector<std::string> boxOrder;
            for (const PanelChild& row : kPanelLayout) {
                SCOPED_TRACE(row.name);
                QWidget* parent = row.parent == PanelChild::kPanel ? panel : box;
                (row.parent == PanelChild::kPanel ? panelOrder : boxOrder).push_back(row.name);

                // The search goes through all levels, so a single result means the name is unique
                // in the panel and the box together. Whether it sits in the right one of them is
                // checked by its parent.
                const auto found = panel->findChildren<QWidget*>(row.name);
                ASSERT_EQ(found.size(), 1);
                QWidget* widget = found.front();
                EXPECT_EQ(widget->parentWidget(), parent);
                const BRect frame = row.Frame();
                // The frame has float edges that are inclusive, so they are cast to whole pixels
                // and Covered adds the missing one to width and height.
                EXPECT_EQ(widget->geometry(),
                          Covered(static_cast<int>(frame.left), static_cast<int>(frame.top),
                                  static_cast<int>(frame.right), static_cast<int>(frame.bottom)));
                EXPECT_TRUE(widget->isVisible());

                const std::string text = row.text;
                // Every fixed text fits its frame at the font the widget draws it with.
                EXPECT_LE(
                    QFontMetrics(widget->font()).horizontalAdvance(QString::fromStdString(text)),
                    widget->width())
                    << text << " is cut off";
                // A row that is not a button is expected to be a label.
                if (row.kind == PanelChild::kButton) {
                    auto* button = dynamic_cast<QPushButton*>(widget);
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(button->text().toStdString(), text);
                } else {
                    auto* label = dynamic_cast<QLabel*>(widget);
                    ASSERT_NE(label, nullptr);
                    EXPECT_EQ(label->text().toStdString(), text);
                    EXPECT_EQ(label->alignment(), QtAlignment(row.textAlignment));
                    // With Qt's automatic format, a text that looks like markup would be drawn as
                    // rich text instead of as it is written.
                    EXPECT_EQ(label->textFormat(), Qt::PlainText);
                }
            }
            // The row checks cannot notice an extra child or two that are swapped; comparing the
            // whole lists does.
            EXPECT_EQ(ChildNames(panel), panelOrder);
            EXPECT_EQ(ChildNames(box), boxOrder);
        });
    });
}

// One line of the box: a caption, the value label beside it, how wide the value's frame is, and
// the widest texts the report writes there.
struct BoxLine {
    const char* caption;
    const char* value;
    // In pixels, and compared with the real widget, so it has to be changed together with the
    // frame in the layout.
    int valueWidth;
    // Each text is tried in the value's widget in turn.
    std::vector<std::string> texts;
};

// Both sizes are deduced from the table. Each row is read up to its terminating zero, so every
// entry must have one within its width.
template <std::size_t kCount, std::size_t kWidth>
std::vector<std::string> Entries(const char (&table)[kCount][kWidth]) {
    std::vector<std::string> entries;
    for (const char* entry : table) {
        entries.emplace_back(entry);
    }
    return entries;
}

// The value's number is the caption's plus 11: sview1 goes with sview12, and sview9 with sview20.
// Where a name table supplies the texts, a new entry in it is tested without a change here.
std::vector<BoxLine> BoxLines() {
    return {
        {"sview1", "sview12", 177, Entries(formatnames)},
        // A title of 21 of the widest letters, and one a homebrew image carries.
        {"sview2",
         "sview13",
         155,
         {"WWWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMMM", "HELLO WORLD TEXT DEMO"}},
        {"sview3", "sview14", 113, {"32768 Mbit", "512 Kbit"}},
        {"sview4", "sview15", 178, {"1.128", "1.0"}},
        {"sview5", "sview16", 183, Entries(countrynames)},
        {"sview6", "sview17", 108, Entries(makernames)},
        {"sview7", "sview18", 113, {"16777216 Kbit"}},
        {"sview8", "sview19", 138, {"Yes", "No"}},
        {"sview9", "sview20", 107, {"Yes 30720 bytes", "Yes 131071 bytes", "Yes 4194304 bytes"}},
    };
}

// The type has to match as well as the name. None or several matches give null, so an ambiguous
// name fails the caller's check.
StringViewWidget* StringViewOf(QWidget* window, const char* name) {
    const auto found = window->findChildren<StringViewWidget*>(name);
    return found.size() == 1 ? found.front() : nullptr;
}

// The lowest row of dark pixels within rect of image; -1 where nothing is drawn.
int LowestInkRow(const QImage& image, const QRect& rect) {
    // Goes from the bottom up, so the first dark pixel found is on the lowest row. Lightness runs
    // from 0 to 255, and the panel's grey of 230 is well above the limit of 128.
    for (int y = rect.bottom(); y >= rect.top(); --y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < 128) {
                return y;
            }
        }
    }
    return -1;
}

// The report's texts are drawn whole within their frames, in the plain font of 10 pixels where
// it takes them and never below 9 pixels, narrowed where needed; the frames stay the layout's.
TEST_F(MainWindowOnQt, EveryTextTheReportWritesIsDrawnWholeWithinItsFrameAtAReadableSize) {
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        OnGui([&] {
            for (const BoxLine& line : BoxLines()) {
                SCOPED_TRACE(line.value);
                StringViewWidget* value = StringViewOf(WidgetOf(window), line.value);
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(value->width(), line.valueWidth);
                // This is the font set on the widget. It stays at 10 pixels even where the text is
                // drawn with a smaller fitted one.
                EXPECT_EQ(value->font().pixelSize(), 10);
                for (const std::string& text : line.texts) {
                    // The text goes straight to the widget, and the font and the drawn text are
                    // read afterwards because both depend on it.
                    value->setText(QString::fromStdString(text));
                    const QFont drawn = value->FittedFont();
                    // A shortened text would fit easily, so the width below means something only
                    // if the whole text is drawn.
                    EXPECT_EQ(value->DrawnText().toStdString(), text) << "cut";
                    EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(value->DrawnText()),
                              value->width())
                        << text;
                    EXPECT_GE(drawn.pixelSize(), 9) << text;
                }
            }
        });
    });
}

// Each caption and its value stand on one baseline, whatever the rows their frames cover; the
// credit line under the box is centred in its frame, clear of the buttons.
TEST_F(MainWindowOnQt, CaptionsAndValuesShareABaselineAndTheLastCreditLineIsCentred) {
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        OnGui([&] {
            QWidget* panel = PanelWidget(WidgetOf(window));
            ASSERT_NE(panel, nullptr);
            // Values and captions lie in the box, whose own corner is at (8, 6) in the panel.
            // Their rectangles have to be moved to the panel's coordinates to match the picture
            // taken of it.
            auto inPanel = [&](const QWidget* widget) {
                return QRect(widget->mapTo(panel, QPoint(0, 0)), widget->size());
            };
            // Letters without descenders, so that the lowest ink is on the baseline.
            for (const BoxLine& line : BoxLines()) {
                StringViewWidget* caption = StringViewOf(panel, line.caption);
                StringViewWidget* value = StringViewOf(panel, line.value);
                ASSERT_NE(caption, nullptr);
                ASSERT_NE(value, nullptr);
                caption->setText("HELLO");
                value->setText("WORLD 1.0");
            }
            // Taken after all the texts are set, since one picture serves every line and the
            // credit below.
            const QImage image = panel->grab().toImage();
            for (const BoxLine& line : BoxLines()) {
                SCOPED_TRACE(line.caption);
                const StringViewWidget* caption = StringViewOf(panel, line.caption);
                const StringViewWidget* value = StringViewOf(panel, line.value);
                const int captionInk = LowestInkRow(image, inPanel(caption));
                // Two frames with nothing drawn would both give -1 and pass as equal, so the
                // caption must have ink first.
                EXPECT_GE(captionInk, 0);
                EXPECT_EQ(LowestInkRow(image, inPanel(value)), captionInk);
                // The baseline each widget reports has to agree too, not just the pixels.
                EXPECT_EQ(caption->mapTo(panel, QPoint(0, caption->Baseline())).y(),
                          value->mapTo(panel, QPoint(0, value->Baseline())).y());
            }

            const StringViewWidget* credit = StringViewOf(panel, "sview21");
            ASSERT_NE(credit, nullptr);
            EXPECT_EQ(inPanel(credit), Covered(120, 258, 217, 268));
            const QRect frame = inPanel(credit);
            // Starts as a null rectangle, and uniting that with the first dark pixel gives the
            // pixel itself. It then grows to the smallest rectangle around all of them.
            QRect ink;
            // Three rows above and below the frame are searched as well. Otherwise ink that runs
            // over the top or bottom would go unseen and the containment check would pass.
            for (int y = frame.top() - 3; y <= frame.bottom() + 3; ++y) {
                for (int x = frame.left(); x <= frame.right(); ++x) {
                    if (image.pixelColor(x, y).lightness() < 128) {
                        ink = ink.united(QRect(x, y, 1, 1));
                    }
                }
            }
            ASSERT_TRUE(ink.isValid()) << "the credit line is drawn";
            EXPECT_TRUE(frame.contains(ink)) << "within its frame";
            EXPECT_LT(ink.bottom(), 270) << "clear of the buttons";
            // Compares the free space on both sides. One pixel of difference is allowed because an
            // odd remainder cannot be halved: ink 95 wide in this frame of 98 leaves 3, split as 1
            // and 2.
            EXPECT_LE(std::abs((ink.left() - frame.left()) - (frame.right() - ink.right())), 1);
            EXPECT_LE(std::abs((ink.top() - frame.top()) - (frame.bottom() - ink.bottom())), 1);
        });
    });
}

TEST_F(MainWindowOnQt, BoxDrawsAnEtchedBorderWhoseTopEdgeTheLabelInterrupts) {
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        OnGui([&] {
            QWidget* panel = PanelWidget(WidgetOf(window));
            ASSERT_NE(panel, nullptr);
            auto* box = dynamic_cast<kit::qt::BoxWidget*>(ChildWidgets(panel).front());
            ASSERT_NE(box, nullptr);
            // What the panel shows where the box is, labels included.
            const QImage image = panel->grab(box->geometry()).toImage();
            const QColor background(230, 230, 230);
            const QRect label = box->LabelRect();
            const int top = box->TopEdge();
            // The picture covers just the box, so its (0, 0) is the box's corner and the box's own
            // label rectangle and top edge apply without mapping.
            auto at = [&](int x, int y) { return image.pixelColor(x, y); };

            EXPECT_LT(label.left(), 20) << "the label sits near the left";
            EXPECT_LE(std::abs(label.center().y() - top), 1) << "its middle is on the top edge";
            // The border checks ask only for a colour other than the background, as an etched line
            // may be lighter or darker than it.
            EXPECT_NE(at(3, top), background) << "the top edge left of the label";
            EXPECT_NE(at(box->width() - 5, top), background) << "the top edge right of it";
            // Two pixels outside the label on either side must be bare, which shows a gap in the
            // edge and not just text painted over it.
            EXPECT_EQ(at(label.left() - 2, top), background) << "the edge stops before the label";
            EXPECT_EQ(at(label.right() + 2, top), background) << "and starts again after it";
            EXPECT_NE(at(0, box->height() / 2), background) << "the left edge";
            EXPECT_NE(at(box->width() - 1, box->height() / 2), background) << "the right edge";
            EXPECT_NE(at(box->width() / 2, box->height() - 1), background) << "the bottom edge";

            // Counts dark pixels inside the label's rectangle, since the checks above would also
            // pass with a gap and no text in it.
            int inked = 0;
            for (int y = label.top(); y <= label.bottom(); ++y) {
                for (int x = label.left(); x <= label.right(); ++x) {
                    inked += at(x, y).lightness() < 128 ? 1 : 0;
                }
            }
            EXPECT_GT(inked, 20) << "the label's text is drawn";
        });
    });
}

TEST_F(MainWindowOnQt, WindowIsTitledDravletAtItsFrameAndCanBeNeitherResizedNorZoomed) {
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        OnGui([&] {
            QWidget* widget = WidgetOf(window);
            EXPECT_TRUE(widget->isWindow());
            EXPECT_TRUE(widget->isVisible());
            EXPECT_EQ(widget->windowTitle(), "Dravlet");
            // The inclusive edges give 310 by 303, the size of the panel inside and of both limits
            // below. Equal minimum and maximum sizes are what prevents resizing.
            EXPECT_EQ(widget->geometry(), Covered(271, 129, 580, 431));
            EXPECT_EQ(widget->minimumSize(), QSize(310, 303));
            EXPECT_EQ(widget->maximumSize(), QSize(310, 303));
            const Qt::WindowFlags flags = widget->windowFlags();
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            // On Windows this gives the window a thin border that cannot be dragged.
            EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        });
    });
}

TEST_F(MainWindowOnQt, ClosingTheWindowEndsTheRun) {
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        // Starts as true so that the check below fails if the lambda never stores a result.
        bool closedAtOnce = true;
        // The close event only asks the window; its QuitRequested ends the application.
        OnGui([&] { closedAtOnce = WidgetOf(window)->close(); });
        // QWidget::close returns false when the close event was not accepted, so the widget is
        // still there at this point.
        EXPECT_FALSE(closedAtOnce);
        EXPECT_TRUE(WaitFor([&] { return app->LoopEnded(); }));
    });
    // Checked once the run has returned. The window is gone from the application by then, so the
    // fixture's pointer to it must not be used any more.
    EXPECT_EQ(app->CountWindows(), 0);
}

}  // namespace

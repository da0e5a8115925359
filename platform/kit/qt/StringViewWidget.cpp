/*
 * Paints a label's single line of text itself, in place of QLabel's painting, and puts labels that
 * sit side by side on a common baseline. On each paint the font is chosen from the current text
 * and width, the text is cut to that font if need be, and the baseline is worked out from the
 * stored line. AlignTextLines supplies that line from the labels' geometry, so the frames must be
 * set before it runs.
 */
#include "StringViewWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::qt {

StringViewWidget::StringViewWidget(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void StringViewWidget::SetLine(int top, int bottom) {
    fLineTop = top;
    fLineBottom = bottom;
    update();
}

int StringViewWidget::Baseline() const {
    // An empty range means the widget's own height. It is the initial state, and also what
    // AlignTextLines passes when a chain of labels has no row in common.
    const int top = fLineBottom < fLineTop ? 0 : fLineTop;
    const int bottom = fLineBottom < fLineTop ? height() - 1 : fLineBottom;
    // On the widget's own font, so that a narrowed or smaller text keeps its neighbours' line.
    const double capHeight = QFontMetrics(font()).capHeight();
    // For rows 0 to 19 and capitals 8 high this gives (0 + 19 + 1 + 8) / 2 = 14, leaving 6 rows
    // free above and below the capitals.
    return static_cast<int>(std::lround((top + bottom + 1 + capHeight) / 2));
}

QFont StringViewWidget::FittedFont() const {
    const QFont plain = font();
    QFont narrow = plain;
    narrow.setStretch(kNarrowStretch);
    QFont smaller = narrow;
    // Needs a font sized in pixels, as ApplyFont sets it; pixelSize() is -1 for one sized in
    // points.
    smaller.setPixelSize(static_cast<int>(std::lround(plain.pixelSize() * kSmallestScale)));
    for (const QFont& candidate : {plain, narrow}) {
        // Measured in fractions of a pixel, as the text is laid out when drawn.
        if (QFontMetricsF(candidate).horizontalAdvance(text()) <= width()) {
            return candidate;
        }
    }
    // Returned unmeasured: text too wide even for this font is left to DrawnText to cut.
    return smaller;
}

QString StringViewWidget::DrawnText() const {
    return QFontMetricsF(FittedFont()).elidedText(text(), Qt::ElideRight, width());
}

void StringViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont fitted = FittedFont();
    const QString shown = DrawnText();
    // Rounded up so that right-aligned text does not run past the edge by a fraction of a pixel.
    const auto advance =
        static_cast<int>(std::ceil(QFontMetricsF(fitted).horizontalAdvance(shown)));
    int left = 0;
    if (alignment().testFlag(Qt::AlignHCenter)) {
        left = (width() - advance) / 2;
    } else if (alignment().testFlag(Qt::AlignRight)) {
        left = width() - advance;
    }
    painter.setFont(fitted);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPoint(left, Baseline()), shown);
}

namespace {

// Side by side: apart from left to right, and each covering more than half of the other's rows.
bool SideBySide(const QRect& one, const QRect& other) {
    if (one.right() >= other.left() && other.right() >= one.left()) {
        return false;
    }
    // Rows 0 to 19 and 8 to 27 share 12, and 24 > 20 passes; exactly half would not. Frames with
    // no common row give zero or less.
    const int shared =
        std::min(one.bottom(), other.bottom()) - std::max(one.top(), other.top()) + 1;
    return 2 * shared > std::min(one.height(), other.height());
}

}  // namespace

void AlignTextLines(QWidget& parent) {
    std::vector<StringViewWidget*> labels;
    for (QObject* child : parent.children()) {
        if (auto* label = dynamic_cast<StringViewWidget*>(child)) {
            labels.push_back(label);
        }
    }
    // Each line is grown from one string view by those side by side with any of its members.
    std::vector<bool> placed(labels.size(), false);
    for (std::size_t first = 0; first < labels.size(); ++first) {
        if (placed[first]) {
            continue;
        }
        std::vector<std::size_t> line{first};
        placed[first] = true;
        // The line grows during this loop, so it is walked by index; push_back may invalidate
        // iterators.
        for (std::size_t member = 0; member < line.size(); ++member) {
            for (std::size_t other = 0; other < labels.size(); ++other) {
                if (!placed[other] &&
                    SideBySide(labels[line[member]]->geometry(), labels[other]->geometry())) {
                    placed[other] = true;
                    line.push_back(other);
                }
            }
        }
        int top = labels[first]->geometry().top();
        int bottom = labels[first]->geometry().bottom();
        for (std::size_t member : line) {
            top = std::max(top, labels[member]->geometry().top());
            bottom = std::min(bottom, labels[member]->geometry().bottom());
        }
        for (std::size_t member : line) {
            // Geometry is in the parent's coordinates, while SetLine takes the label's own.
            const int offset = labels[member]->geometry().top();
            labels[member]->SetLine(top - offset, bottom - offset);
        }
    }
}

}  // namespace kit::qt

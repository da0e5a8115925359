#include "BoxWidget.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRegion>

namespace kit::qt {

namespace {
// The label starts this far from the box's left edge; the border stays clear of it by the padding
// on either side.
constexpr int kLabelLeft = 9;
constexpr int kLabelPadding = 3;
}  // namespace

// The box draws no background of its own: its parent's colour shows around the border.
BoxWidget::BoxWidget(QWidget* parent) : QWidget(parent) {}

void BoxWidget::SetLabel(const QString& label) {
    fLabel = label;
    update();
}

void BoxWidget::SetBorder(border_style border) {
    fBorder = border;
    update();
}

QRect BoxWidget::LabelRect() const {
    if (fLabel.isEmpty()) {
        return {};
    }
    const QFontMetrics metrics(font());
    return QRect(kLabelLeft, 0, metrics.horizontalAdvance(fLabel), metrics.height());
}

int BoxWidget::TopEdge() const {
    return fLabel.isEmpty() ? 0 : QFontMetrics(font()).height() / 2;
}

void BoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect label = LabelRect();
    const int top = TopEdge();
    const int right = width() - 1;
    const int bottom = height() - 1;

    if (!label.isNull()) {
        // The border is interrupted where the label sits.
        painter.setClipRegion(QRegion(rect()) -
                              QRegion(label.adjusted(-kLabelPadding, 0, kLabelPadding, 0)));
    }
    const QColor base = palette().color(QPalette::Window);
    const QColor shadow = base.darker(150);
    switch (fBorder) {
        case B_FANCY_BORDER:
            // An etched line: a highlight one pixel below and right of a shadow.
            painter.setPen(base.lighter(150));
            painter.drawRect(1, top + 1, right - 1, bottom - top - 1);
            painter.setPen(shadow);
            painter.drawRect(0, top, right - 1, bottom - top - 1);
            break;
        case B_PLAIN_BORDER:
            painter.setPen(shadow);
            painter.drawRect(0, top, right, bottom - top);
            break;
        case B_NO_BORDER:
            break;
    }

    if (!label.isNull()) {
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, fLabel);
    }
}

}  // namespace kit::qt

// A string view: one line of text in its frame, in the platform's plain font where it fits.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

class QWidget;

namespace kit::qt {

class StringViewWidget : public QLabel {
public:
    explicit StringViewWidget(QWidget* parent);

    // The rows, in the widget's coordinates, of the line of text the widget's text stands on:
    // its own height unless it shares a line with string views beside it (AlignTextLines).
    void SetLine(int top, int bottom);
    // The row the letters stand on: capitals centred on the line.
    int Baseline() const;

    // The font the text is drawn in: the widget's own where the text fits its width, else the
    // same face narrowed and then a size smaller, never below kSmallestScale of the widget's size.
    QFont FittedFont() const;
    // The text as drawn: whole wherever the narrowest font takes it, else cut with an ellipsis.
    QString DrawnText() const;

    // The narrowed face is as wide as Helvetica Narrow is against Helvetica, and the smallest
    // size stays readable: 9 pixels of the plain font's 10.
    static constexpr int kNarrowStretch = 82;
    static constexpr double kSmallestScale = 0.9;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int fLineTop = 0;
    int fLineBottom = -1;  // below fLineTop: the widget's own height
};

// String views side by side among parent's children (caption and value, say) share one line: the
// rows all of them cover, on which their texts stand on one baseline. Each other string view has
// its own frame as its line.
void AlignTextLines(QWidget& parent);

}  // namespace kit::qt

// A box: a border whose top edge carries the label, as the platform draws it.
#pragma once

#include <InterfaceDefs.h>

#include <QRect>
#include <QString>
#include <QWidget>

namespace kit::qt {

class BoxWidget : public QWidget {
public:
    explicit BoxWidget(QWidget* parent);

    void SetLabel(const QString& label);
    const QString& Label() const { return fLabel; }
    void SetBorder(border_style border);
    border_style Border() const { return fBorder; }

    // Where the label's text goes: near the left, its middle on the top edge of the border.
    QRect LabelRect() const;
    // The row of the border's top edge.
    int TopEdge() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fLabel;
    border_style fBorder = B_FANCY_BORDER;
};

}  // namespace kit::qt

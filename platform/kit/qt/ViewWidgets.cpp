#include "ViewWidgets.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "BoxWidget.h"
#include "StringViewWidget.h"

namespace kit::qt {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// A button shows '&' as a shortcut marker unless it is doubled; the kit's labels are plain text.
QString ButtonText(const std::string& label) {
    return ToQString(label).replace('&', "&&");
}

Qt::Alignment ToQtAlignment(alignment align) {
    switch (align) {
        case B_ALIGN_RIGHT:
            return Qt::AlignRight | Qt::AlignVCenter;
        case B_ALIGN_CENTER:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case B_ALIGN_LEFT:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The platform's plain font is a Helvetica face, and the kit's frames are sized for it: a face of
// the same widths is taken where one is installed, Qt's usual one otherwise. Its sizes are the
// platform's, where a point is a pixel of the screen.
void ApplyFont(QWidget& widget, float size) {
    QFont font = widget.font();
    font.setFamilies(
        {"Nimbus Sans", "Liberation Sans", "Arimo", "Helvetica", "Arial", font.family()});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    widget.setFont(font);
}

// A plain view fills its frame with its view colour; its children inherit the colour as their
// background, as boxes and string views take their parent's colour on the platform.
void ApplyViewColor(QWidget& widget, rgb_color color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue, color.alpha));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QWidget* CreateWidget(const ViewState& view, QWidget* parent, const BMessenger& window) {
    switch (view.kind) {
        case ViewState::Kind::Box:
            return new BoxWidget(parent);
        case ViewState::Kind::Button: {
            auto* button = new QPushButton(parent);
            const BView* control = view.view;
            // The window's thread invokes the control; nothing of the kit is touched here.
            QObject::connect(button, &QPushButton::clicked, [window, control] {
                BMessage invoke(kInvokeControl);
                invoke.AddPointer("source", control);
                window.SendMessage(&invoke);
            });
            return button;
        }
        case ViewState::Kind::StringView:
            return new StringViewWidget(parent);
        case ViewState::Kind::View:
            break;
    }
    return new QWidget(parent);
}

}  // namespace

QRect ToQRect(const BRect& frame) {
    const int left = static_cast<int>(std::lround(frame.left));
    const int top = static_cast<int>(std::lround(frame.top));
    return QRect(left, top, static_cast<int>(std::lround(frame.right)) - left + 1,
                 static_cast<int>(std::lround(frame.bottom)) - top + 1);
}

QWidget* CreateViewTree(const ViewState& view, QWidget* parent, const BMessenger& window,
                        ViewWidgets& widgets) {
    QWidget* widget = CreateWidget(view, parent, window);
    widgets[view.view] = widget;
    ApplyViewState(*widget, view);
    for (const ViewState& child : view.children) {
        CreateViewTree(child, widget, window, widgets);
    }
    AlignTextLines(*widget);
    return widget;
}

void ApplyViewState(QWidget& widget, const ViewState& view) {
    widget.setObjectName(ToQString(view.name));
    widget.setGeometry(ToQRect(view.frame));
    ApplyFont(widget, view.fontSize);
    switch (view.kind) {
        case ViewState::Kind::Box: {
            auto& box = static_cast<BoxWidget&>(widget);
            box.SetLabel(ToQString(view.text));
            box.SetBorder(view.border);
            break;
        }
        case ViewState::Kind::Button:
            static_cast<QPushButton&>(widget).setText(ButtonText(view.text));
            widget.setEnabled(view.enabled);
            break;
        case ViewState::Kind::StringView: {
            auto& label = static_cast<QLabel&>(widget);
            label.setText(ToQString(view.text));
            label.setAlignment(ToQtAlignment(view.textAlignment));
            break;
        }
        case ViewState::Kind::View:
            ApplyViewColor(widget, view.viewColor);
            break;
    }
}

}  // namespace kit::qt

// The widgets that show a window's views.
#pragma once

#include "KitBackend.h"

#include <QRect>

#include <unordered_map>

class QWidget;

namespace kit::qt {

// The widget of each view of one window, by the view's address.
using ViewWidgets = std::unordered_map<const BView*, QWidget*>;

// The rectangle a frame covers: frames have inclusive edges, so 11 to 65 covers 55 pixels.
QRect ToQRect(const BRect& frame);

// Makes the widget of the view and, in order, those of its children, inside parent; each is
// recorded in widgets. Input on them is posted to window.
QWidget* CreateViewTree(const ViewState& view, QWidget* parent, const BMessenger& window,
                        ViewWidgets& widgets);

// Shows the view's new state on the widget made for it.
void ApplyViewState(QWidget& widget, const ViewState& view);

}  // namespace kit::qt

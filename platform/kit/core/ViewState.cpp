/*
 * Copies what a view's getters report into a ViewState, recursing through the children when asked.
 * The concrete class decides which extra fields are filled; a view of none of the three kinds
 * keeps the default kind and text.
 */
#include "ViewState.h"

#include <Box.h>
#include <Control.h>
#include <StringView.h>

namespace kit::internal {

ViewState StateOf(const BView& view, bool withChildren) {
    ViewState state;
    state.view = &view;
    state.name = view.Name() != nullptr ? view.Name() : "";
    state.frame = view.Frame();
    state.resizingMode = view.ResizingMode();
    state.flags = view.Flags();
    state.viewColor = view.ViewColor();
    state.fontSize = view.FontSize();
    if (const auto* label = dynamic_cast<const BStringView*>(&view)) {
        state.kind = ViewState::Kind::StringView;
        state.text = label->Text();
        state.textAlignment = label->Alignment();
    } else if (const auto* control = dynamic_cast<const BControl*>(&view)) {
        state.kind = ViewState::Kind::Button;
        state.text = control->Label();
        state.enabled = control->IsEnabled();
    } else if (const auto* box = dynamic_cast<const BBox*>(&view)) {
        state.kind = ViewState::Kind::Box;
        // Label() returns null for an empty label, so the text falls back to "".
        state.text = box->Label() != nullptr ? box->Label() : "";
        state.border = box->Border();
    }
    if (withChildren) {
        // Children are copied in index order, each with its own subtree; a view without children
        // ends the recursion.
        for (int32 i = 0; i < view.CountChildren(); ++i) {
            state.children.push_back(StateOf(*view.ChildAt(i), true));
        }
    }
    return state;
}

}  // namespace kit::internal

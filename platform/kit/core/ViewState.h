// Copies of a view's state for the backend.
#pragma once

#include "KitBackend.h"

namespace kit::internal {

// The view's own state; with withChildren, its whole subtree.
ViewState StateOf(const BView& view, bool withChildren);

}  // namespace kit::internal

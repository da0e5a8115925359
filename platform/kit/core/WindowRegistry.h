// The windows that exist, so that the application can end them when it quits.
#pragma once

#include <SupportDefs.h>

class BWindow;

namespace kit::internal {

// Tells a running window to end itself without asking QuitRequested: its application is quitting.
inline constexpr uint32 kEndWindow = 0x5f4b4557;  // '_KEW'

void RegisterWindow(BWindow* window);
void UnregisterWindow(BWindow* window);
int CountWindows();
BWindow* WindowAt(int index);
// Ends every window (each after the message it is handling) and waits until all are gone.
void QuitAllWindows();

}  // namespace kit::internal

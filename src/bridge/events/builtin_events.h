#pragma once

#include <string_view>

#include "bridge/events/event_hub.h"
#include "window/window_event.h"

namespace quarvex::bridge::events {

// The names of the events the shell raises itself.
inline constexpr std::string_view kResized = "shell://resize";
inline constexpr std::string_view kMoved = "shell://move";
inline constexpr std::string_view kCloseRequested = "shell://close-requested";
inline constexpr std::string_view kDestroyed = "shell://destroyed";
inline constexpr std::string_view kFocused = "shell://focus";
inline constexpr std::string_view kBlurred = "shell://blur";
inline constexpr std::string_view kScaleChanged = "shell://scale-change";
inline constexpr std::string_view kThemeChanged = "shell://theme-changed";
inline constexpr std::string_view kDragEntered = "shell://drag-enter";
inline constexpr std::string_view kDragOver = "shell://drag-over";
inline constexpr std::string_view kDragDropped = "shell://drag-drop";
inline constexpr std::string_view kDragLeft = "shell://drag-leave";
inline constexpr std::string_view kWindowCreated = "shell://window-created";
inline constexpr std::string_view kWebviewCreated = "shell://webview-created";

// Emits the event that a window event stands for, if there is one; on the event-loop thread,
// like the window events themselves. A close request is held
// first when a page listens for it on that window. Every window of the shell has a web view as
// its content, so the drag events go by the window's label to every kind of listener of it;
// the others go to the window alone.
void raise_builtin_event(EventHub& hub, window::WindowEvent& event);

// Tells every listener that the shell created the window and the web view labelled `label`. On
// the event-loop thread.
void announce_created(EventHub& hub, std::string_view label);

}  // namespace quarvex::bridge::events

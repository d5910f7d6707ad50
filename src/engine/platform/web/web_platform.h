// The browser's side of the platform (the WebAssembly build only): the frame loop driven by the
// page's display refresh, files that outlive the page, links opened in a new tab, and the back
// button.
//
// The page's file system lives in memory. The folder of the saved profile and the asset cache
// ("/libsdl", SDL's per-user data folder in the browser) is backed by the browser's IndexedDB:
// web_storage.js loads it before main runs, and `saveFilesSoon` writes it back (the program hooks
// it to engine::filesWritten).
#pragma once

#include <functional>
#include <string>

namespace engine::web {

// Runs `frame` once per display refresh until it returns false, then calls `finished` once and
// stops the loop. Never returns: main's stack stays as it is while the page runs the loop, so
// what main owns lives on.
[[noreturn]] void runFrameLoop(std::function<bool()> frame, std::function<void()> finished);

// Writes the persistent folder back to IndexedDB. A call while a write is under way queues one
// more write after it (never two at once, never one lost), so the last change always lands.
void saveFilesSoon();

// Opens `url` in a new browser tab, with no link back to this page.
void openInNewTab(const std::string& url);

// What the page's back button does (the browser's button, a phone's back gesture): the page
// calls it instead of leaving. Set by the window once it is open; nothing before.
void setBackButtonHandler(std::function<void()> handler);

}  // namespace engine::web

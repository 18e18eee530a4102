// Watches on files by inotify: a watch fires when its file is written, changes its attributes
// (its size among them), or is deleted or moved away. One descriptor serves them all and is
// polled with the keyboard, so a change ends an idle wait at once.
#pragma once
#include <string>

// Starts a watch on the file open on fd (or named by path); its id, or -1 when inotify is not
// to be had (the caller then looks at the file itself, at most once a second). A new watch
// counts as fired once, so its first look is made. Two watches on one file are told apart: each
// has its own id and flag.
int file_watch_fd(int fd);
int file_watch_path(const std::string& path);
// Starts a watch on a directory: it fires when a name in it is made, moved in or out, or
// removed (not when a file in it is written). -1 as above.
int file_watch_directory(const std::string& path);
// Ends a watch (-1: nothing).
void file_watch_end(int id);
// True when the watch fired since the last call; reads what the descriptor has waiting first.
bool file_watch_fired(int id);
// The descriptor the watches share, for a poll, or -1 when no watch is on.
int file_watch_poll_fd();
// Reads the events waiting on that descriptor into the watches' flags, without waiting.
void file_watch_drain();

// Files the program writes safely: its temporary files and directories (removed on every way
// out), files made new without following a link or taking an existing name, and files replaced
// by a new one written beside them and renamed over the old name.
#pragma once
#include <string>

// Keeps path on the list of what the program removes when it ends (normally, by a fatal error
// or by a signal). Returns the entry, -1 when the list is full.
int temp_track(const std::string& path, bool directory);
// The path is the program's to keep (it was renamed into place, removed, or handed over).
void temp_untrack(int entry);
// Removes the tracked files, then the tracked directories. Safe in a signal handler.
void temp_remove_all();

// Creates path for writing, only when no file or link stands there (O_EXCL, O_NOFOLLOW), with
// mode; -1 with errno set when it cannot.
int create_new_file(const std::string& path, int mode);
// A fresh private directory (mode 0700) under $TMPDIR (an absolute one), else /tmp, whose name
// begins with prefix; tracked for removal. A parent is taken only when the user or root owns it
// and, if others may write it, it has the sticky bit (so no one else can swap the directory);
// else the next one is tried. Empty when none can be made, with why (each parent and what is
// wrong with it) when why is given.
std::string make_private_dir(const std::string& prefix, std::string* why = nullptr);

// A replacement of target: a new file beside it that takes the old file's place when complete.
struct Replacement {
  int fd = -1;
  std::string temp;    // the new file's name while it is written
  std::string target;  // the name it is renamed to (the file a link pointed at, when followed)
  int entry = -1;      // its place on the temporary list
};
// Makes the new file in target's directory. With follow_links, a symbolic link at target is
// followed and the file it names is replaced (the link stays). The new file takes over the old
// file's owner (where allowed) and permissions; a new name gets 0666 less the umask. False
// when the directory cannot take a new file.
bool replace_open(Replacement& r, const std::string& target, bool follow_links);
// Writes the new file out to the disk and renames it over the target. False when that fails;
// the new file is then gone and the target as it was.
bool replace_commit(Replacement& r);
// Drops the new file; the target stays as it was.
void replace_abandon(Replacement& r);

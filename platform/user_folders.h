// The user's folders, named by the shell folder numbers scripts use
// (the numbers of the Windows shell), answered with the XDG folders:
//
//   28 local application data   $XDG_DATA_HOME, else ~/.local/share
//   26 application data         $XDG_CONFIG_HOME, else ~/.config
//    5 documents                XDG_DOCUMENTS_DIR, else ~/Documents
//    0 desktop                  XDG_DESKTOP_DIR, else ~/Desktop
//   13 music                    XDG_MUSIC_DIR, else ~/Music
//   39 pictures                 XDG_PICTURES_DIR, else ~/Pictures
//   14 videos                   XDG_VIDEOS_DIR, else ~/Videos
//   40 profile                  $HOME
//
// The XDG_*_DIR entries come from $XDG_CONFIG_HOME/user-dirs.dirs. Only the
// folder number counts: the flag bits above the low byte are ignored.
#pragma once

#include <string>

namespace platform {

enum : int {
  kFolderDesktop = 0,
  kFolderDocuments = 5,
  kFolderMusic = 13,
  kFolderVideos = 14,
  kFolderAppData = 26,
  kFolderLocalAppData = 28,
  kFolderPictures = 39,
  kFolderProfile = 40,
};

// The folder's path without a trailing "/" (whether or not it exists yet);
// empty for a number with no counterpart here or when no home folder is known.
std::string user_folder_path(int folder);

// The user's home folder: $HOME, else the account database's; no trailing "/".
std::string home_folder();

// Where programs keep state worth keeping between runs but not worth backing
// up (command history): $XDG_STATE_HOME, else ~/.local/state. No shell folder
// number answers it. Empty when no home folder is known.
std::string state_folder();

}  // namespace platform

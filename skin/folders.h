#pragma once
// The folders the table reads from and writes to. Read-only assets (the skin) lie in the program
// folder, the folder of the running executable; what the table writes goes to the user's folders,
// because an installed program folder is not writable. Every folder ends with "/", and paths are the
// file system's own bytes.

#include <string>

namespace tavlero {

// The folder of the running executable, symbolic links resolved.
std::string ProgramFolder();
// <config folder>/tavlero/: the settings file (and the registry store beside it).
std::string UserConfigFolder();
// <data folder>/tavlero/: where game records are saved unless the user picks another folder.
std::string UserDataFolder();

// The folder with its last element removed, still ending with "/": "/Game/Table/" gives "/Game/".
std::string ParentFolder(const std::string& folder);

} // namespace tavlero

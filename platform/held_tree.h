#pragma once
// The native side of FileSystem::HoldTree: the folder tree of a run reached
// through folder handles opened one level at a time, never through a link,
// and checked to be still in place whenever they are used. The folder is
// often writable by every user of the machine while the run is made by an
// administrator: a path looked up anew at every step would let such a user
// swap a folder for a link between two steps and have the run read or write
// elsewhere. A command's output folder (the preview's site) is held the
// same way, for the files it writes there. Built from held_tree_posix.cpp
// or held_tree_windows.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vsk::platform::held {

// See FileSystem::HoldTree.
std::unique_ptr<TreeHold> Hold(const std::string& folderPath, bool exclusive);

// See FileSystem::HoldOutputFolder: the folder a command writes its own
// files in, held as Hold holds a tree (without its lock).
std::unique_ptr<TreeHold> HoldOutput(const std::string& folderPath);

// Whether `path` lies in a tree held now; the calls below take only such
// paths, and answer as the FileSystem calls of the same names.
bool Covers(const std::string& path);

std::vector<FolderEntry> ListFolder(const std::string& folderPath);
std::unique_ptr<ReadStream> OpenForReading(const std::string& path);
std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path);
std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead);
void RemoveFile(const std::string& path);  // FileSystem::DeleteFile
// FileSystem::MakeFolder, BeginNewFile and DeleteOwnFile.
void MakeFolder(const std::string& folderPath);
std::unique_ptr<Replacement> BeginNewFile(const std::string& path);
bool RemoveOwnFile(const std::string& path);
void FlushFolder(const std::string& folderPath);
// FileSystem::ProbeScratchFile and ProbeReplacement, asked of the held
// folders: a folder replaced on the way stops the probe with EFolderChanged
// instead of letting it answer for a file elsewhere; a path past the
// system's length limit is no reason to refuse.
void ProbeScratchFile(const std::string& path);
void ProbeReplacement(const std::string& target);
bool CanListFolder(const std::string& folderPath);

// For tests (FailingFileSystem::FailFlush): asked with a folder's path just
// before that folder of a held tree is flushed to the disk, wherever the
// flush comes from (a FlushFolder call, leaving a folder, the hold's end); a
// non-empty answer makes that flush fail with it as the system's reason. An
// empty function asks nothing.
void SetFlushFault(std::function<std::string(const std::string& folderPath)> fault);

}  // namespace vsk::platform::held

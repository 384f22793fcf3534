/*
 * Builds the exceptions that the file layers raise and returns them by value, so that the throw
 * itself stays with the caller. Each builder words the message and sets `file` to the path or
 * folder concerned; all but FileChangedError also set `reason`. The plain open and create errors
 * keep the reason out of the message, while the refusals and the I/O errors spell it out there as
 * well.
 */
#include "platform/file_errors.h"

#include "platform/file_system.h"

namespace vsk::platform {

EFOpenError OpenError(const std::string& path, const std::string& reason) {
    EFOpenError e("Cannot open file " + path);
    e.file = path;
    e.reason = reason;
    return e;
}

EFCreateError CreateError(const std::string& path, const std::string& reason) {
    EFCreateError e("Cannot create file " + path);
    e.file = path;
    e.reason = reason;
    return e;
}

EFOpenError RefusedOpen(const std::string& path, const std::string& why) {
    EFOpenError e("Cannot open file " + path + ": " + why);
    e.file = path;
    e.reason = why;
    return e;
}

EFCreateError RefusedCreate(const std::string& path, const std::string& why) {
    EFCreateError e("Cannot create file " + path + ": " + why);
    e.file = path;
    e.reason = why;
    return e;
}

namespace {

// The empty path, which means the current folder, becomes "." and trailing separators go, so
// "forms//" reads "forms". The size check keeps a lone "/" whole and makes the look at the last
// character but one valid. The colon check keeps the separator of "C:/", since "C:" alone names
// the drive's current folder, not its root.
std::string FolderNamed(const std::string& folder) {
    std::string named = folder.empty() ? std::string(".") : folder;
    while (named.size() > 1 && IsPathSeparator(named.back()) && named[named.size() - 2] != ':') named.pop_back();
    return named;
}

}  // namespace

EFolderInUse FolderInUseError(const std::string& folder, const std::string& holder) {
    const std::string named = FolderNamed(folder);
    EFolderInUse e("Another translation run is working in " + named);
    // Named as the message names it, so that no caller names it twice.
    e.file = named;
    e.reason = holder;
    return e;
}

EFolderInUse FolderBelowInUseError(const std::string& folder, const std::string& holder) {
    const std::string named = FolderNamed(folder);
    EFolderInUse e("Another translation run is working in a folder below " + named);
    e.file = named;
    e.reason = holder;
    return e;
}

EFolderChanged FolderChangedError(const std::string& folder, const std::string& reason) {
    EFolderChanged e("The folder " + folder + " was moved or replaced during the translation");
    e.file = folder;
    e.reason = reason;
    return e;
}

EFileChanged FileChangedError(const std::string& path) {
    EFileChanged e("The form file " + path + " was changed by another program during the translation");
    e.file = path;
    return e;
}

EInOutError IoError(const std::string& what, const std::string& path, const std::string& reason) {
    EInOutError e("I/O error: " + what + " " + path + ": " + reason);
    e.file = path;
    e.reason = reason;
    return e;
}

}  // namespace vsk::platform

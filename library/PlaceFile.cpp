// Placing one file, for the "copy" and "overwrite" commands of both programs and the setup's
// own copies: a failure leaves neither a cut-off file (Wine's CopyFile leaves the part it
// wrote) nor a lost one. Whatever is written goes into a file that this routine made itself,
// or over a file that another program holds open; only a file that it made is ever deleted.
#include "MyLib.h"
#include "Win32Handles.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>

namespace {

// What lies at a path, from one read of its attributes.
struct PathState {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;

    bool IsKnown() const { return attributes != INVALID_FILE_ATTRIBUTES; }
    bool IsFolder() const { return IsKnown() && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsFile() const { return IsKnown() && !IsFolder(); }
    bool IsReadOnly() const { return IsKnown() && (attributes & FILE_ATTRIBUTE_READONLY) != 0; }
};

PathState ReadPathState(const std::string& path) { return PathState{GetFileAttributesA(path.c_str())}; }

bool IsExistsError(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// What stops a rename over a file that another program holds open.
bool IsHeldOpenError(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// The attributes of a replaced file that its successor takes over: those SetFileAttributes
// accepts (the others tell how the file is stored).
DWORD KeptAttributes(DWORD attributes) {
    const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                           FILE_ATTRIBUTE_TEMPORARY;
    const DWORD kept = attributes & settable;
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

// What is placed: the copy of a file, or bytes held in memory.
struct Content {
    const std::string* sourceFile;   // null: the bytes
    const std::string* bytes;
};

// Writes the content over a file that is there: one that this routine made, or one that
// another program holds open with reading and writing shared.
bool WriteOver(const Content& content, const std::string& path) {
    if (content.sourceFile) return CopyFileA(content.sourceFile->c_str(), path.c_str(), FALSE) != FALSE;
    return WriteFileShared(path, GENERIC_WRITE, TRUNCATE_EXISTING, *content.bytes);
}

// Makes a new, empty file at the path, so that what is written there next is this routine's
// own; fails where anything is at the path already.
bool MakeOwnFile(const std::string& path) {
    ScopedHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsValid();
}

// Deletes a file that this routine made (a copy may carry a read-only attribute from the
// source) and leaves the failure being reported as the thread's last error.
void RemoveOwnFile(const std::string& path, DWORD error) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    SetLastError(error);
}

// Fills a file that this routine has just made with the content; what a failed write
// leaves goes.
bool FillOwnFile(const Content& content, const std::string& path) {
    if (WriteOver(content, path)) return true;
    RemoveOwnFile(path, GetLastError());
    return false;
}

// The name of a temporary file: "kit", four hex digits and ".tmp", as GetTempFileName makes
// them; where the folder leaves less room, only as many of the hex digits as fit.
std::string TemporaryName(unsigned number, size_t room) {
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%04x", number & 0xFFFFu);
    const std::string name = std::string("kit") + digits + ".tmp";
    if (name.size() <= room) return name;
    return std::string(digits + 4 - std::min<size_t>(room, 4));
}

// Makes a file of a new name in the destination's folder, at a name where nothing is, whose
// path is no longer than the longest a copy can write there: GetTempFileName needs 14
// characters of room after the folder and writes past its buffer under Wine where they are
// missing.
bool MakeTemporaryFile(const std::string& destination, std::string& temporary) {
    const std::string folder = ExtractFilePath(destination);
    const size_t longestPath = std::max<size_t>(MAX_PATH - 1, destination.size());
    const size_t room = folder.size() < longestPath ? longestPath - folder.size() : 1;
    const unsigned names = room >= 4 ? 0x10000u : 1u << (4 * room);
    const unsigned first = GetTickCount();
    for (unsigned i = 0; i < names; ++i) {
        temporary = folder + TemporaryName(first + i, room);
        if (MakeOwnFile(temporary)) return true;
        const DWORD error = GetLastError();
        if (IsExistsError(error) || ReadPathState(temporary).IsKnown()) continue;
        SetLastError(error);
        return false;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return false;
}

// The new file is written whole beside the old one and then takes its place, with the old
// file's attributes. A file that another program holds open with reading and writing shared
// cannot be renamed over; once the temporary file has shown that the new one fits, and has
// gone to leave that room, it is written over in place. A read-only file stays: Windows
// refuses the rename over it, Wine does not.
bool ReplaceExisting(const Content& content, const std::string& destination, const PathState& before) {
    if (before.IsFolder() || before.IsReadOnly()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const DWORD kept = KeptAttributes(before.attributes);
    std::string temporary;
    if (!MakeTemporaryFile(destination, temporary) || !FillOwnFile(content, temporary)) return false;
    if (!SetFileAttributesA(temporary.c_str(), kept)) {
        RemoveOwnFile(temporary, GetLastError());
        return false;
    }
    if (MoveFileExA(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    RemoveOwnFile(temporary, error);
    if (!IsHeldOpenError(error) || !WriteOver(content, destination)) return false;
    SetFileAttributesA(destination.c_str(), kept);
    return true;
}

// The new file is made first: a name that is free is the common case, and asking what is
// there before would cost a second search of the folder. Whatever the making fails on is
// looked at only then: a file there stays for a copy and is replaced by an overwrite.
PlaceResult Place(const Content& content, const std::string& destination, PlaceMode mode) {
    if (MakeOwnFile(destination)) return FillOwnFile(content, destination) ? PlaceResult::Placed : PlaceResult::Failed;
    const DWORD error = GetLastError();
    const PathState there = ReadPathState(destination);
    if (mode == PlaceMode::Replace && there.IsKnown())
        return ReplaceExisting(content, destination, there) ? PlaceResult::Placed : PlaceResult::Failed;
    if (there.IsFile()) return PlaceResult::AlreadyThere;
    SetLastError(error);
    return PlaceResult::Failed;
}

}  // namespace

PlaceResult PlaceFile(const std::string& source, const std::string& destination, PlaceMode mode) {
    return Place(Content{&source, nullptr}, destination, mode);
}

PlaceResult PlaceFileBytes(const std::string& bytes, const std::string& destination, PlaceMode mode) {
    return Place(Content{nullptr, &bytes}, destination, mode);
}

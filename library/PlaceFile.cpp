// Placing one file, for the "copy" and "overwrite" commands of both programs: a failure leaves
// neither a cut-off file (Wine's CopyFile leaves the part it wrote) nor a lost one.
#include "MyLib.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>

namespace {

// What lies at a path, from one read of its attributes.
struct PathState {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    DWORD error = ERROR_SUCCESS;   // of the read, where it failed

    bool IsFree() const {
        return attributes == INVALID_FILE_ATTRIBUTES &&
               (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
    }
    bool IsKnown() const { return attributes != INVALID_FILE_ATTRIBUTES; }
    bool IsFolder() const { return IsKnown() && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsFile() const { return IsKnown() && !IsFolder(); }
};

PathState ReadPathState(const std::string& path) {
    PathState state;
    state.attributes = GetFileAttributesA(path.c_str());
    if (!state.IsKnown()) state.error = GetLastError();
    return state;
}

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

// Deletes a file that this routine wrote (its copy may carry a read-only attribute from the
// source) and leaves the failure being reported as the thread's last error.
void RemoveOwnFile(const std::string& path, DWORD error) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    SetLastError(error);
}

// A copy that refuses to replace a file. What a failed copy leaves at a path that was free is
// the part it wrote, and goes; a file that was there stays, and so does one that another
// program put there meanwhile, found by the copy's refusal.
PlaceResult CopyKeepingExisting(const std::string& source, const std::string& destination, const PathState& before) {
    if (before.IsFile()) return PlaceResult::AlreadyThere;
    if (CopyFileA(source.c_str(), destination.c_str(), TRUE)) return PlaceResult::Placed;
    const DWORD error = GetLastError();
    if (IsExistsError(error) && ReadPathState(destination).IsFile()) return PlaceResult::AlreadyThere;
    if (before.IsFree())
        RemoveOwnFile(destination, error);
    else
        SetLastError(error);
    return PlaceResult::Failed;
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

// Copies the source to a file of a new name in the destination's folder, whose path is no
// longer than the longest a copy can write there: GetTempFileName needs 14 characters of
// room after the folder and writes past its buffer under Wine where they are missing.
bool CopyToTemporary(const std::string& source, const std::string& destination, std::string& temporary) {
    const std::string folder = ExtractFilePath(destination);
    const size_t longestPath = std::max<size_t>(MAX_PATH - 1, destination.size());
    const size_t room = folder.size() < longestPath ? longestPath - folder.size() : 1;
    const unsigned names = room >= 4 ? 0x10000u : 1u << (4 * room);
    const unsigned first = GetTickCount();
    for (unsigned i = 0; i < names; ++i) {
        temporary = folder + TemporaryName(first + i, room);
        if (CopyFileA(source.c_str(), temporary.c_str(), TRUE)) return true;
        const DWORD error = GetLastError();
        if (IsExistsError(error)) continue;
        RemoveOwnFile(temporary, error);
        return false;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return false;
}

// The new file is copied whole beside the old one and then takes its place, with the old
// file's attributes. A file that another program holds open with reading and writing shared
// cannot be renamed over; once the temporary copy has shown that the new file fits, and has
// gone to leave that room, it is written over in place.
bool ReplaceExisting(const std::string& source, const std::string& destination, const PathState& before) {
    if (!before.IsKnown()) {
        SetLastError(before.error);
        return false;
    }
    if (before.IsFolder()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const DWORD kept = KeptAttributes(before.attributes);
    std::string temporary;
    if (!CopyToTemporary(source, destination, temporary)) return false;
    if (!SetFileAttributesA(temporary.c_str(), kept)) {
        RemoveOwnFile(temporary, GetLastError());
        return false;
    }
    if (MoveFileExA(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    RemoveOwnFile(temporary, error);
    // A read-only file refuses the rename as well; a plain copy would not write over it either.
    if (!IsHeldOpenError(error) || (before.attributes & FILE_ATTRIBUTE_READONLY)) return false;
    if (!CopyFileA(source.c_str(), destination.c_str(), FALSE)) return false;
    SetFileAttributesA(destination.c_str(), kept);
    return true;
}

}  // namespace

PlaceResult PlaceFile(const std::string& source, const std::string& destination, PlaceMode mode) {
    const PathState before = ReadPathState(destination);
    if (mode == PlaceMode::KeepExisting) return CopyKeepingExisting(source, destination, before);
    bool replaced;
    if (before.IsFree()) {
        const PlaceResult copied = CopyKeepingExisting(source, destination, before);
        if (copied != PlaceResult::AlreadyThere) return copied;
        // Another program put a file there meanwhile: it is replaced as any other.
        replaced = ReplaceExisting(source, destination, ReadPathState(destination));
    } else {
        replaced = ReplaceExisting(source, destination, before);
    }
    return replaced ? PlaceResult::Placed : PlaceResult::Failed;
}

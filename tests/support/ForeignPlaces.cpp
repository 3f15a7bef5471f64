/*
 * Records the places that belong to other programs, so a test can show that a removal left them
 * alone. The constructor reads or plants three link files in the all-users Programs folder and in
 * the folder two levels above it. It also writes a uniquely named product entry and value under
 * the machine's Uninstall key, then snapshots that key's sorted subkey and value names. Changes
 * compares the present state with that snapshot. The destructor puts the files and registry back,
 * so an object must live across the removal it watches.
 */
#include "ForeignPlaces.h"
#include "MyLib.h"
#include "Registry.h"
#include "TestSupport.h"
#include <windows.h>
#include <shlobj.h>
#include <algorithm>

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const kLinkNames[] = {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"};
const char kOtherDisplayName[] = "Another program";

// Strips the last path part and its separator; the constructor applies it twice to climb two
// folder levels.
std::string ParentFolder(const std::string& path) { return ExcludeTrailingPathDelimiter(ExtractFilePath(path)); }

// The names of the Uninstall key's subkeys, or of its values, sorted; none when it is missing.
std::vector<std::string> UninstallKeyNames(bool values) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    // KEY_WOW64_32KEY makes both listings read the 32-bit registry view on 64-bit Windows.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        // 16384 bytes holds the longest registry value name plus its terminator. size is reset on
        // every pass because each call overwrites it with the name length.
        char name[16384];
        DWORD size = sizeof(name);
        LONG result = values ? RegEnumValueA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr)
                             : RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        // ERROR_NO_MORE_ITEMS, or any other failure, ends the list with what was read so far.
        if (result != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    RegCloseKey(key);
    // Sorted because AddDifferences looks names up with binary_search.
    std::sort(names.begin(), names.end());
    return names;
}

// A line for each name of one list that the other lacks.
void AddDifferences(const std::vector<std::string>& before, const std::vector<std::string>& after,
                    const std::string& what, std::vector<std::string>& changes) {
    // Both lists must be sorted. Each name is checked in both directions, so a renamed entry
    // yields one "gone" line and one "added" line.
    for (const std::string& name : before)
        if (!std::binary_search(after.begin(), after.end(), name)) changes.push_back(what + " gone: " + name);
    for (const std::string& name : after)
        if (!std::binary_search(before.begin(), before.end(), name)) changes.push_back(what + " added: " + name);
}

std::string ReadOtherValue(const std::string& key, const std::string& name) {
    Registry registry(HKEY_LOCAL_MACHINE);
    // A missing key gives a text that never equals the expected values, so a deleted key counts as
    // a change.
    if (!registry.OpenKey(key, false)) return "<no key>";
    return registry.ReadString(name);
}

}  // namespace

const std::vector<FolderNameCase>& FolderNameCases() {
    // Of these names, only the last two are marked true.
    static const std::vector<FolderNameCase> cases = {
        {"", false},    {" ", false},   {"\\", false},     {"\\\\", false},         {" \\ ", false},
        {".", false},   {"..", false},  {"..\\..", false}, {"..\\Programs", false}, {"Nope\\..", false},
        {"a\\b", false}, {"C:", false}, {"x/y", false},    {"a*b", false},
        {"...", false}, {". .", false}, {" .. . ", false}, {"CON", false},  {"com1.txt", false},
        {"NUL", false}, {"LPT9", false}, {"CONIN$", false}, {"VERIDA~1", false},
        {"Veridane.", false}, {"Veridane Inc.", false}, {"a.", false}, {"CON .txt", false},
        {"COM\xB9", false}, {"lpt\xB3.log", false},
        {"Veridane Add-in", true},      {"V\xE9" "rid 2.0", true},
    };
    return cases;
}

ForeignPlaces::ForeignPlaces() {
    const std::string programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
    const std::string windowsData = ParentFolder(ParentFolder(programs));
    for (const std::string& folder : {programs, windowsData}) {
        for (const char* name : kLinkNames) {
            File file = {folder + "\\" + name, "", false};
            // An existing link keeps its bytes so the destructor can write them back; a missing
            // one gets a canary that the destructor deletes.
            if (PathExists(file.path)) {
                file.bytes = ReadFileBytes(file.path);
            } else {
                file.bytes = "canary of another product: " + file.path;
                file.planted = true;
                WriteFileBytes(file.path, file.bytes);
            }
            files_.push_back(file);
        }
    }

    // The process id and tick count keep these names apart from any left by another run.
    const std::string unique = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    otherKey_ = std::string(kUninstallKey) + "\\KitOtherProduct-" + unique;
    valueName_ = "KitCanary-" + unique;
    Registry registry(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(otherKey_ + "\\Details", true)) registry.WriteString("Kept", "yes");
    if (registry.OpenKey(otherKey_, true)) registry.WriteString("DisplayName", kOtherDisplayName);
    if (registry.OpenKey(kUninstallKey, false)) registry.WriteString(valueName_, "kept");
    // The snapshot is taken after the canaries are written, so it includes them, and only later
    // changes show up in Changes.
    subkeys_ = UninstallKeyNames(false);
    values_ = UninstallKeyNames(true);
}

ForeignPlaces::~ForeignPlaces() {
    for (const File& file : files_) {
        if (file.planted)
            DeleteFileA(file.path.c_str());
        else
            WriteFileBytes(file.path, file.bytes);
    }
    Registry registry(HKEY_LOCAL_MACHINE);
    // Deletes the planted entry together with its Details subkey.
    registry.DeleteKey(otherKey_);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, valueName_.c_str());
        RegCloseKey(key);
    }
}

std::vector<std::string> ForeignPlaces::Changes() const {
    std::vector<std::string> changes;
    for (const File& file : files_) {
        if (!PathExists(file.path))
            changes.push_back("file gone: " + file.path);
        else if (ReadFileBytes(file.path) != file.bytes)
            changes.push_back("file changed: " + file.path);
    }
    AddDifferences(subkeys_, UninstallKeyNames(false), "Uninstall subkey", changes);
    AddDifferences(values_, UninstallKeyNames(true), "Uninstall value", changes);
    // The value's content is checked as well, because the name lists alone would miss a value
    // rewritten in place.
    if (ReadOtherValue(kUninstallKey, valueName_) != "kept")
        changes.push_back("Uninstall value changed: " + valueName_);
    if (ReadOtherValue(otherKey_, "DisplayName") != kOtherDisplayName)
        changes.push_back("other program's entry changed: " + otherKey_);
    if (ReadOtherValue(otherKey_ + "\\Details", "Kept") != "yes")
        changes.push_back("other program's subkey changed: " + otherKey_ + "\\Details");
    return changes;
}

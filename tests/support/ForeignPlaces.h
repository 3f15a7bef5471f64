#pragma once
// The folder names a packager may write by mistake, and the places around the product's own
// Start-menu folder and Add/Remove Programs entry that other products own.
#include <string>
#include <vector>

struct FolderNameCase {
    std::string name;
    bool plain;   // names one folder of its own, so the Start-menu and registry steps use it
};

// Names that are not one folder of their own (empty, blanks, separators, dot parts, a drive,
// a wildcard, dots and blanks only, a trailing dot, a device, also with blanks before its
// extension or a superscript digit, a short-name alias), then plain names with a blank, a
// hyphen, inner dots and a cp1252 letter.
const std::vector<FolderNameCase>& FolderNameCases();

// While it lives: files named like the product's shortcuts at the root of the all-users
// programs folder and two levels up (ProgramData\Microsoft\Windows), another program's key
// below the machine's Uninstall key and a value on that key itself (32-bit view). What was
// there before is kept and put back as it was.
class ForeignPlaces {
public:
    ForeignPlaces();
    ~ForeignPlaces();
    ForeignPlaces(const ForeignPlaces&) = delete;
    ForeignPlaces& operator=(const ForeignPlaces&) = delete;

    // One line per change since the object was made: a file changed or gone, a subkey or a
    // value of the Uninstall key added or gone, the other program's entry changed. None when
    // everything is untouched.
    std::vector<std::string> Changes() const;

private:
    struct File {
        std::string path;
        std::string bytes;
        bool planted;
    };
    std::vector<File> files_;
    std::string otherKey_;
    std::string valueName_;
    std::vector<std::string> subkeys_;
    std::vector<std::string> values_;
};

// Small text and string-list routines.
#include "MyLib.h"

std::string StripLeadingChar(const std::string& text, char c) {
    if (!text.empty() && text[0] == c) return text.substr(1);
    return text;
}

std::string IfThenStr(bool condition, const std::string& whenTrue, const std::string& whenFalse) {
    return condition ? whenTrue : whenFalse;
}

std::string CrToSpace(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c == '\r') c = ' ';
    return result;
}

// The text between the character at position start (from 1) of the trimmed text and the
// next double quote; empty when there is no such quote.
std::string ExtractQuoted(const std::string& text, int start) {
    std::string trimmed = Trim(text);
    if (trimmed.size() <= 2) return std::string();
    // Position start + 1 counted from 1 is index start counted from 0.
    size_t first = start > 0 ? static_cast<size_t>(start) : 0;
    size_t quote = trimmed.find('"', first);
    if (quote == std::string::npos) return std::string();
    return trimmed.substr(first, quote - first);
}

void SplitString(const std::string& text, char delimiter, StringList& list, bool upperCase) {
    if (text.empty()) return;
    std::string rest = text;
    if (rest.back() != delimiter) rest += delimiter;
    size_t pieceStart = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != delimiter) continue;
        std::string piece = rest.substr(pieceStart, i - pieceStart);
        list.Add(upperCase ? UpperCase(piece) : piece);
        pieceStart = i + 1;
    }
}

void StripNamesFromList(StringList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& line = list.Strings(i);
        size_t equals = line.find('=');
        if (equals != std::string::npos) list.SetStrings(i, line.substr(equals + 1));
    }
}

namespace {

// Windows drops the trailing dots and blanks of a path's last part, so a name that ends in a
// dot is another place: "Programs\..." is "Programs", and "Veridane." is the folder
// "Veridane" of another installation, while the registry keeps the dot in a key's name.
bool EndsInDot(const std::string& trimmed) { return !trimmed.empty() && trimmed.back() == '.'; }

// A device name names the device wherever it stands, also with an extension ("com1.txt")
// and with blanks before the extension ("CON .txt"). Windows reserves COM and LPT followed
// by the superscript digits one to three of the ANSI code page too.
bool IsDeviceName(const std::string& name) {
    static const char* const devices[] = {
        "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$",
        "COM1", "COM2", "COM3", "COM4", "COM5",   "COM6",    "COM7", "COM8", "COM9",
        "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",   "LPT6",    "LPT7", "LPT8", "LPT9",
        "COM\xB9", "COM\xB2", "COM\xB3", "LPT\xB9", "LPT\xB2", "LPT\xB3",
    };
    const std::string base = TrimRight(name.substr(0, name.find('.')));
    for (const char* device : devices)
        if (SameText(base, device)) return true;
    return false;
}

// "~" and a digit form a short name ("VERIDA~1"), which may be the alias of another folder.
bool HasShortNameMark(const std::string& name) {
    for (size_t tilde = name.find('~'); tilde != std::string::npos; tilde = name.find('~', tilde + 1))
        if (tilde + 1 < name.size() && name[tilde + 1] >= '0' && name[tilde + 1] <= '9') return true;
    return false;
}

}  // namespace

// A name that fails these tests, joined to a parent folder or key, would name the parent
// itself, a place above or beside it, another drive, a device, another folder through its
// short name or without its trailing dot, or a file name that Windows refuses.
bool IsPlainFolderName(const std::string& name) {
    const std::string trimmed = Trim(name);
    if (trimmed.empty() || EndsInDot(trimmed)) return false;
    const std::string refused = "\\/:<>\"|?*";
    for (char c : trimmed) {
        if (static_cast<unsigned char>(c) < 32) return false;
        if (refused.find(c) != std::string::npos) return false;
    }
    return !IsDeviceName(trimmed) && !HasShortNameMark(trimmed);
}

std::string NotPlainFolderNameText(const std::string& name) {
    return "FolderName \"" + name + "\" is not a plain folder name";
}

/*
 * Wraps the Win32 registry calls for one root key and one access mask, with at most one open key
 * in current_ that every value read and write uses. OpenKey swaps in a new key only once it is
 * open, so a failed open keeps the old one. With no open key, the query methods answer false,
 * REG_NONE or empty text, while ReadInteger and the writes throw ERegistryException. KeyExists and
 * DeleteKey use short-lived KeyHandle objects that close their key on scope exit. DeleteKey opens
 * its key through an opener that SetRegistryDeletionOpener replaces for every Registry object at
 * once.
 */
#include "Registry.h"
#include "Exception.h"
#include <vector>

namespace {

// Keys below the root are given without a leading "\".
std::string RelativeKey(const std::string& key) {
    // Every leading backslash is skipped: "\\Software\\App" gives "Software\\App", and "\\" gives
    // the empty text, which names the root itself.
    size_t start = 0;
    while (start < key.size() && key[start] == '\\') ++start;
    return key.substr(start);
}

// True when every part of the path names one key: none empty (no leading, trailing or
// doubled "\"), none "." or "..". The registry takes such parts literally or drops them, so
// a path built from a bad name would name another key than the one meant.
bool HasOnlyPlainParts(const std::string& key) {
    size_t start = 0;
    for (;;) {
        // Traced on "Software\\App": the parts are "Software" and "App", so the result is true. On
        // "" or "A\\\\B" an empty part gives false.
        size_t slash = key.find('\\', start);
        std::string part = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Owns one open key and closes it when it goes out of scope. Receive hands the API the address
// that it fills in.
class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() { if (key_) RegCloseKey(key_); }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY* Receive() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Null selects RegOpenKeyExA in DeleteKey.
RegistryKeyOpener g_deletionOpener = nullptr;

}  // namespace

void SetRegistryDeletionOpener(RegistryKeyOpener opener) { g_deletionOpener = opener; }

bool Registry::KeyExists(const std::string& key) const {
    KeyHandle handle;
    // A key that exists but cannot be opened with access_ also reads as missing; the handle closes
    // the key again.
    return RegOpenKeyExA(root_, RelativeKey(key).c_str(), 0, access_, handle.Receive()) == ERROR_SUCCESS;
}

bool Registry::OpenKey(const std::string& key, bool create) {
    HKEY opened = nullptr;
    std::string relative = RelativeKey(key);
    // RegCreateKeyExA opens the key when it already exists and creates it only when it does not.
    LONG result = create ? RegCreateKeyExA(root_, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_,
                                           nullptr, &opened, nullptr)
                         : RegOpenKeyExA(root_, relative.c_str(), 0, access_, &opened);
    if (result != ERROR_SUCCESS) {
        // The registry functions return their error instead of setting the thread's.
        SetLastError(static_cast<DWORD>(result));
        return false;
    }
    // The old key is closed only after the new one has opened.
    CloseKey();
    current_ = opened;
    return true;
}

void Registry::CloseKey() {
    if (current_) RegCloseKey(current_);
    current_ = nullptr;
}

bool Registry::ValueExists(const std::string& name) const {
    if (!current_) return false;
    return RegQueryValueExA(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

DWORD Registry::ValueType(const std::string& name) const {
    DWORD type = REG_NONE;
    if (!current_ || RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
        return REG_NONE;
    return type;
}

std::string Registry::ReadString(const std::string& name) const {
    if (!current_) return std::string();
    DWORD type = 0;
    DWORD size = 0;
    // The first query reads only the type and the size; a missing value gives empty text rather
    // than an exception.
    LONG result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + name + "'");
    // One byte more than reported, which the queries never fill, so data stored without a closing
    // NUL still ends in one.
    std::vector<char> data(size + 1, '\0');
    for (;;) {
        DWORD capacity = static_cast<DWORD>(data.size() - 1);
        result = RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                  &capacity);
        // The value grew between the two queries; capacity now holds the size it needs, so the
        // buffer is regrown and the query retried.
        if (result == ERROR_MORE_DATA) {
            data.assign(capacity + 1, '\0');
            continue;
        }
        if (result != ERROR_SUCCESS) throw ERegistryException("Failed to get data for '" + name + "'");
        // Checked again because the value may have been replaced by one of another type between
        // the queries.
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw ERegistryException("Invalid data type for '" + name + "'");
        // capacity now counts the bytes written; trailing NULs are dropped, so a stored "abc\0" of
        // 4 bytes reads as "abc", while NULs inside the text are kept.
        std::string text(data.data(), capacity);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }
}

int Registry::ReadInteger(const std::string& name) const {
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    LONG result = current_ ? RegQueryValueExA(current_, name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(&value), &size)
                           : ERROR_INVALID_HANDLE;
    // Only REG_DWORD is accepted; the bits are reinterpreted, so a stored 0xFFFFFFFF reads as -1.
    if (result == ERROR_SUCCESS && type == REG_DWORD) return static_cast<int>(value);
    // ERROR_MORE_DATA means a value larger than 4 bytes, such as a string, so it counts as a wrong
    // type. Any other failure, including no open key, is reported as a failed read.
    if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA)
        throw ERegistryException("Invalid data type for '" + name + "'");
    throw ERegistryException("Failed to get data for '" + name + "'");
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    LONG result = current_ ? RegSetValueExA(current_, name.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>(value.size() + 1))
                           : ERROR_INVALID_HANDLE;
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to set data for '" + name + "'");
}

void Registry::WriteInteger(const std::string& name, int value) {
    // A negative int is stored in two's complement: -1 is written as 0xFFFFFFFF and ReadInteger
    // gives it back as -1.
    DWORD data = static_cast<DWORD>(value);
    LONG result = current_ ? RegSetValueExA(current_, name.c_str(), 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&data), sizeof(data))
                           : ERROR_INVALID_HANDLE;
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to set data for '" + name + "'");
}

bool Registry::DeleteKey(const std::string& key) {
    // Checked before any key is opened. It also refuses a leading "\\", so the key can go
    // unchanged to the calls below without RelativeKey.
    if (!HasOnlyPlainParts(key)) return false;
    {
        KeyHandle handle;
        RegistryKeyOpener open = g_deletionOpener ? g_deletionOpener : RegOpenKeyExA;
        // The key must open with access_; an opener that refuses makes DeleteKey answer false with
        // nothing deleted.
        if (open(root_, key.c_str(), 0, access_, handle.Receive()) != ERROR_SUCCESS) return false;
        // Removes every subkey and value but leaves the key itself; the braces close this handle
        // before the key is deleted below.
        if (RegDeleteTreeA(handle.Get(), nullptr) != ERROR_SUCCESS) return false;
    }
    // Deleted in the 32-bit view, the same view that access_ opens.
    return RegDeleteKeyExA(root_, key.c_str(), KEY_WOW64_32KEY, 0) == ERROR_SUCCESS;
}

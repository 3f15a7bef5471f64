#pragma once
// The registry, one object per use, always in the 32-bit view, with KEY_ALL_ACCESS unless
// the object is made for less (KEY_READ, to see a key that may not be changed).
#include <windows.h>
#include <string>

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_ALL_ACCESS)
        : root_(root), access_(access | KEY_WOW64_32KEY) {}
    ~Registry() { CloseKey(); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void SetRootKey(HKEY root) { CloseKey(); root_ = root; }
    HKEY RootKey() const { return root_; }
    bool KeyExists(const std::string& key) const;
    // Opens the key (a relative key below the root), creating it when asked; false on failure,
    // with the thread's last error set to the reason.
    bool OpenKey(const std::string& key, bool create);
    void CloseKey();
    bool ValueExists(const std::string& name) const;
    // The type of the value as stored (REG_SZ, REG_EXPAND_SZ, REG_DWORD, ...); REG_NONE when
    // the value or the open key is missing.
    DWORD ValueType(const std::string& name) const;
    // A missing value reads as the empty text; a value that is not a string raises
    // ERegistryException "Invalid data type for '<name>'".
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name) const;   // raises ERegistryException when missing or not a DWORD
    // Writes raise ERegistryException "Failed to set data for '<name>'".
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    // Deletes the key below the root with all its subkeys; false when it could not. A path
    // with an empty part (leading, trailing or doubled "\") or a "." or ".." part is refused:
    // false, and nothing is touched.
    bool DeleteKey(const std::string& key);

private:
    HKEY root_;
    REGSAM access_;
    HKEY current_ = nullptr;
};

// The call that opens a key for its deletion, RegOpenKeyExA unless one is given (nullptr gives
// it back). Wine does not enforce a key's security, so the tests put in one that refuses, as
// Windows does for a user without the right to delete the key.
using RegistryKeyOpener = LSTATUS(WINAPI*)(HKEY root, LPCSTR key, DWORD options, REGSAM access, PHKEY opened);
void SetRegistryDeletionOpener(RegistryKeyOpener opener);

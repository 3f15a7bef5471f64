#include "StringList.h"
#include "Win32Handles.h"
#include "Exception.h"
#include "SysUtils.h"
#include <windows.h>

void StringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& StringList::Strings(int index) const {
    CheckIndex(index);
    return items_[index].text;
}

void StringList::SetStrings(int index, const std::string& text) {
    CheckIndex(index);
    items_[index].text = text;
}

Object* StringList::Objects(int index) const {
    CheckIndex(index);
    return items_[index].object;
}

void StringList::SetObjects(int index, Object* object) {
    CheckIndex(index);
    items_[index].object = object;
}

int StringList::Add(const std::string& text) { return AddObject(text, nullptr); }

int StringList::AddObject(const std::string& text, Object* object) {
    items_.push_back({text, object});
    return Count() - 1;
}

void StringList::Insert(int index, const std::string& text) {
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, Item{text, nullptr});
}

void StringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void StringList::Clear() { items_.clear(); }

int StringList::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[i].text, text)) return i;
    return -1;
}

void StringList::SetText(const std::string& text) {
    items_.clear();
    size_t end = text.find('\0');
    if (end == std::string::npos) end = text.size();
    size_t pos = 0;
    while (pos < end) {
        size_t lineEnd = pos;
        while (lineEnd < end && text[lineEnd] != '\r' && text[lineEnd] != '\n') ++lineEnd;
        items_.push_back({text.substr(pos, lineEnd - pos), nullptr});
        pos = lineEnd;
        if (pos < end && text[pos] == '\r') ++pos;
        if (pos < end && text[pos] == '\n') ++pos;
    }
}

std::string StringList::Text() const {
    std::string text;
    for (const Item& item : items_) text += item.text + "\r\n";
    return text;
}

void StringList::LoadFromFile(const std::string& path) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) throw EInOutError("Cannot open file \"" + path + "\"");
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    for (;;) {
        if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr))
            throw EInOutError("Read error in \"" + path + "\"");
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    SetText(bytes);
}

void StringList::SaveToFile(const std::string& path) const {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) throw EInOutError("Cannot create file \"" + path + "\"");
    std::string bytes = Text();
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw EInOutError("Write error in \"" + path + "\"");
}

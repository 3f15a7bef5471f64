/*
 * Holds text lines, each paired with an Object pointer that is never freed here, in a vector.
 * Every indexed accessor goes through CheckIndex before touching the vector. SetText splits text
 * into lines and Text joins them with CR LF, so "a\r\nb\r\n" becomes ["a","b"] and joins back to
 * the same text. The file methods pass whole-file bytes through LoadFileBytes and SaveFileBytes.
 */
#include "StringList.h"
#include "Exception.h"
#include "SysUtils.h"
#include <windows.h>

void StringList::CheckIndex(int index) const {
    // Valid indexes run from 0 to Count() - 1; an empty list accepts none.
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
    // Unlike CheckIndex, this also accepts Count() itself, which appends.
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
    // Everything from the first NUL on is ignored.
    size_t end = text.find('\0');
    if (end == std::string::npos) end = text.size();
    size_t pos = 0;
    while (pos < end) {
        size_t lineEnd = pos;
        while (lineEnd < end && text[lineEnd] != '\r' && text[lineEnd] != '\n') ++lineEnd;
        items_.push_back({text.substr(pos, lineEnd - pos), nullptr});
        pos = lineEnd;
        // A CR, an LF or a CR LF each end one line. "a\n\rb" gives ["a","","b"], a final break
        // adds no empty line ("a\n" gives ["a"]), and the empty text gives an empty list.
        if (pos < end && text[pos] == '\r') ++pos;
        if (pos < end && text[pos] == '\n') ++pos;
    }
}

std::string StringList::Text() const {
    std::string text;
    // The last line gets CR LF too; an empty list gives the empty text.
    for (const Item& item : items_) text += item.text + "\r\n";
    return text;
}

void StringList::LoadFromFile(const std::string& path) {
    // LoadFileBytes throws before SetText runs, so a failed read leaves the lines as they were.
    SetText(LoadFileBytes(path));
}

void StringList::SaveToFile(const std::string& path) const {
    SaveFileBytes(path, Text());
}

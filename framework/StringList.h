#pragma once
// A list of text lines, each with an optional object pointer that the list does not own.
#include <string>
#include <vector>

class Object {
public:
    virtual ~Object() = default;
};

class StringList : public Object {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Index errors raise EListError "List index out of bounds (%d)".
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& text);
    Object* Objects(int index) const;
    void SetObjects(int index, Object* object);
    const std::string& operator[](int index) const { return Strings(index); }

    int Add(const std::string& text);
    int AddObject(const std::string& text, Object* object);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    int IndexOf(const std::string& text) const;   // without regard to ASCII case; -1 when absent

    // Lines split at CR, LF or CRLF; the text ends at its first NUL. Raises EInOutError
    // when the file cannot be read. Replaces the list's lines.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;   // lines ended by CR LF
    std::string Text() const;                         // lines each followed by CR LF
    void SetText(const std::string& text);            // split as LoadFromFile

private:
    struct Item {
        std::string text;
        Object* object = nullptr;
    };
    void CheckIndex(int index) const;
    std::vector<Item> items_;
};

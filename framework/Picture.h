#pragma once
// A picture (JPEG, bitmap, icon or metafile) loaded through OleLoadPicture and drawn stretched.
#include <windows.h>
#include <string>

struct IPicture;

class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The kind comes from the file's extension (.jpg .jpeg .bmp .ico .wmf .emf);
    // raises EInvalidGraphic when the file is missing, of another kind or not a picture.
    // The current picture stays when loading fails.
    void LoadFromFile(const std::string& path);
    // Loads a picture stored as a resource of the running program (RCDATA by default).
    void LoadFromResource(const char* name, const char* type = MAKEINTRESOURCEA(10));
    bool Empty() const { return picture_ == nullptr; }
    void Draw(HDC dc, const RECT& rect) const;   // stretched to the rectangle

private:
    void LoadFromMemory(const void* data, size_t size);
    IPicture* picture_ = nullptr;
};

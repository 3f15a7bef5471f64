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
    // Takes a picture stored as a resource of the running program (RCDATA by default);
    // raises EInvalidGraphic when there is none. It is decoded when first drawn, so that a
    // window that is never shown loads no image decoder.
    void LoadFromResource(const char* name, const char* type = MAKEINTRESOURCEA(10));
    bool Empty() const { return picture_ == nullptr && resourceData_ == nullptr; }
    bool Decoded() const { return picture_ != nullptr; }
    void Draw(HDC dc, const RECT& rect) const;   // stretched to the rectangle

private:
    void LoadFromMemory(const void* data, size_t size);

    // A resource's picture is decoded from its bytes, which live as long as the program, by
    // the first Draw.
    mutable IPicture* picture_ = nullptr;
    mutable const void* resourceData_ = nullptr;
    size_t resourceSize_ = 0;
};

/*
 * Loads JPEG, bitmap, icon and metafile pictures into an OLE IPicture and draws them stretched to
 * a rectangle. A file is checked by its extension, read whole and decoded at once by
 * DecodePicture, which copies the bytes into a movable global block behind a stream for
 * OleLoadPicture. A resource is not decoded on load: only its locked bytes and size are kept, and
 * the first Draw decodes them and clears resourceData_. After LoadFromMemory or a Draw, at most
 * one of picture_ and resourceData_ is set.
 */
#include "Picture.h"
#include "Exception.h"
#include "SysUtils.h"
#include <ocidl.h>
#include <olectl.h>
#include <cstring>

namespace {

bool IsPictureExtension(const std::string& ext) {
    // Compared with SameText, so ".JPG" and ".Jpeg" are accepted too.
    static const char* const kExtensions[] = {".jpg", ".jpeg", ".bmp", ".ico", ".wmf", ".emf"};
    for (const char* known : kExtensions)
        if (SameText(ext, known)) return true;
    return false;
}

std::string ResourceName(const char* name) {
    // An integer resource ID is not a string, so it is shown as its number, e.g.
    // MAKEINTRESOURCEA(101) as "#101".
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

// Memory handed to a stream that frees it when released.
IStream* StreamOnCopy(const void* data, size_t size) {
    // At least one byte is asked for, so a zero-size load still gets a block to lock; the copy
    // below is skipped in that case.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!memory) return nullptr;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return nullptr;
    }
    if (size) memcpy(target, data, size);
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // With TRUE the stream frees the block on its last Release; when the stream cannot be made it
    // never took the block, so it is freed here.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    return stream;
}

// OleLoadPicture decodes the bytes at once; a JPEG brings in the platform's image codecs.
IPicture* DecodePicture(const void* data, size_t size) {
    IStream* stream = StreamOnCopy(data, size);
    if (!stream) throw EInvalidGraphic("Out of memory while loading a picture");
    IPicture* loaded = nullptr;
    // The stream holds exactly the given bytes, and their count is passed as the size to read.
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&loaded));
    // Released before the result is checked, so the copied block is freed on success and on
    // failure alike.
    stream->Release();
    if (FAILED(hr) || !loaded) throw EInvalidGraphic("Invalid picture format");
    return loaded;
}

}  // namespace

Picture::~Picture() {
    if (picture_) picture_->Release();
}

void Picture::LoadFromFile(const std::string& path) {
    std::string ext = ExtractFileExt(path);
    if (!IsPictureExtension(ext)) {
        // The extension keeps its dot, which is dropped here because the message adds one: ".png"
        // shows as "(.png)" and no extension as "(.)".
        std::string shown = ext.empty() ? std::string() : ext.substr(1);
        throw EInvalidGraphic("Unknown picture file extension (." + shown + ")");
    }
    std::string bytes;
    try {
        bytes = LoadFileBytes(path);
    } catch (const EInOutError&) {
        // Only a read failure is turned into EInvalidGraphic; the caller then sees one exception
        // type for every load failure.
        throw EInvalidGraphic("Cannot open file \"" + path + "\"");
    }
    LoadFromMemory(bytes.data(), bytes.size());
}

void Picture::LoadFromResource(const char* name, const char* type) {
    // A null module name gives the running program's own executable.
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, type);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // A missing resource, a failed load or a failed lock all give the same message.
    if (!data) throw EInvalidGraphic("Resource " + ResourceName(name) + " not found");
    if (picture_) picture_->Release();
    picture_ = nullptr;
    // The resource bytes are not copied: the pointer into the loaded module is kept for Draw to
    // decode later.
    resourceData_ = data;
    resourceSize_ = SizeofResource(module, resource);
}

void Picture::LoadFromMemory(const void* data, size_t size) {
    // Decoded before the old picture is released, so a failure throws with the current picture
    // still in place.
    IPicture* loaded = DecodePicture(data, size);
    if (picture_) picture_->Release();
    picture_ = loaded;
    // Dropping a pending resource keeps a later Draw from decoding it over the picture just
    // loaded.
    resourceData_ = nullptr;
}

void Picture::Draw(HDC dc, const RECT& rect) const {
    if (resourceData_) {
        // Drawing cannot report a failure: a resource that does not decode draws nothing.
        try {
            // picture_ is null here because LoadFromResource cleared it; both fields are mutable
            // so that a const Draw can do this.
            picture_ = DecodePicture(resourceData_, resourceSize_);
        } catch (const EInvalidGraphic&) {
        }
        // Cleared even when decoding failed, so a bad resource is tried only once and the object
        // then reads as Empty.
        resourceData_ = nullptr;
    }
    if (!picture_) return;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    // Width and height come in HIMETRIC units, which Render takes for the source rectangle.
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    // The source starts at the picture's full height with a negative height, as IPicture::Render's
    // HIMETRIC source coordinates need for an upright image; the whole picture is stretched to the
    // rectangle.
    picture_->Render(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, height, width,
                     -height, nullptr);
}

// Pictures: loading by file extension through OleLoadPicture, refusing what is no picture,
// and drawing stretched.
#include "Exception.h"
#include "Picture.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <cstdint>

namespace {

// Appends the lowest size bytes of value, low byte first, so PutLE(s, 70, 4) adds 0x46 0x00 0x00
// 0x00; the BMP header fields below are all little-endian.
void PutLE(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 2 x 2 bitmap, 24 bits per pixel, every pixel of the one colour.
std::string SolidBmp(BYTE red, BYTE green, BYTE blue) {
    const uint32_t rowSize = 8;  // 2 pixels of 3 bytes, padded to 4
    const uint32_t pixelBytes = rowSize * 2;
    std::string bmp = "BM";
    // The whole file size: a 14-byte file header, a 40-byte info header and 16 pixel bytes, 70 in
    // all.
    PutLE(bmp, 14 + 40 + pixelBytes, 4);
    // Two reserved 16-bit fields, both zero.
    PutLE(bmp, 0, 4);
    // Pixel data starts right after both headers, at byte 54, because no colour table sits between
    // them.
    PutLE(bmp, 14 + 40, 4);
    PutLE(bmp, 40, 4);  // BITMAPINFOHEADER
    // Width and height of 2 each; a positive height stores rows bottom-up, which makes no
    // difference for a single colour.
    PutLE(bmp, 2, 4);
    PutLE(bmp, 2, 4);
    // One colour plane and 24 bits per pixel, which with BI_RGB means no palette is read.
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);  // BI_RGB
    // The size of the pixel data must match the 8-byte rows of the loop below: 2 rows of 8 is 16.
    PutLE(bmp, pixelBytes, 4);
    // The horizontal and vertical resolution fields, in pixels per metre.
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    // Colours used and colours important are both zero, as a 24-bit image has no colour table.
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    for (int row = 0; row < 2; ++row) {
        for (int pixel = 0; pixel < 2; ++pixel) {
            // A 24-bit pixel is stored blue first, then green, then red, so the arguments are
            // written in reverse.
            bmp += static_cast<char>(blue);
            bmp += static_cast<char>(green);
            bmp += static_cast<char>(red);
        }
        // Two zero bytes pad each 6-byte row to 8, the multiple of 4 that rowSize counts on.
        bmp += std::string(2, '\0');
    }
    return bmp;
}

// An 8 x 8 pure red JPEG (baseline, made with ImageMagick).
const unsigned char kRedJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07,
    0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D,
    0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x03, 0x04,
    0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0D, 0x0B, 0x0D, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xFF, 0xC0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00,
    0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x07, 0x09, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01,
    0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x3A, 0x03, 0x15, 0x4D, 0xFF, 0xD9
};

// Draws the picture stretched over a 16 x 16 white canvas and returns the colour at its centre.
COLORREF CentreAfterDraw(const Picture& picture) {
    // The screen DC only serves as a model for the memory DC and the bitmap, and it is released as
    // soon as both exist.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    // The previous bitmap is kept so it can be selected back before the canvas is deleted, since
    // GDI will not delete a bitmap that is still selected.
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, 16, 16};
    // A white background lets the empty-picture test tell that Draw painted nothing.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    picture.Draw(dc, all);
    // (8, 8) lies well inside the stretched image: the 2 x 2 source covers all 16 x 16 pixels,
    // each source pixel an 8 x 8 block.
    COLORREF centre = GetPixel(dc, 8, 8);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return centre;
}

// JPEG decoding may blur a pure colour slightly.
bool IsReddish(COLORREF colour) { return GetRValue(colour) > 200 && GetGValue(colour) < 60 && GetBValue(colour) < 60; }

}  // namespace

TEST(Picture, LoadsABitmapAndDrawsItStretched) {
    ScratchDir dir;
    WriteFileBytes(dir.File("blue.bmp"), SolidBmp(0, 0, 255));
    Picture picture;
    // A newly constructed picture is empty until a load succeeds.
    EXPECT_TRUE(picture.Empty());
    picture.LoadFromFile(dir.File("blue.bmp"));
    EXPECT_FALSE(picture.Empty());
    // A bitmap is lossless, so the exact colour is expected here, unlike the JPEG test, which
    // checks with IsReddish.
    EXPECT_EQ(CentreAfterDraw(picture), RGB(0, 0, 255));
}

TEST(Picture, LoadsAJpegWhateverTheCaseOfItsExtension) {
    ScratchDir dir;
    std::string jpeg(reinterpret_cast<const char*>(kRedJpeg), sizeof(kRedJpeg));
    // The two names test the upper-case extension and the alternative four-letter spelling in one
    // loop.
    for (const char* name : {"red.jpg", "red.JPEG"}) {
        WriteFileBytes(dir.File(name), jpeg);
        // A fresh Picture for each name keeps an earlier successful load from hiding a failed one.
        Picture picture;
        picture.LoadFromFile(dir.File(name));
        EXPECT_TRUE(IsReddish(CentreAfterDraw(picture))) << name;
    }
}

TEST(Picture, RefusesATextFileAndKeepsTheCurrentPicture) {
    ScratchDir dir;
    WriteFileBytes(dir.File("green.bmp"), SolidBmp(0, 255, 0));
    // Text under a picture extension gets past the extension check, so only the content check can
    // refuse it.
    WriteFileBytes(dir.File("notes.bmp"), "This is no picture at all.\r\n");
    WriteFileBytes(dir.File("notes.jpg"), "This is no picture at all.\r\n");
    Picture picture;
    picture.LoadFromFile(dir.File("green.bmp"));
    EXPECT_THROW(picture.LoadFromFile(dir.File("notes.bmp")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.File("notes.jpg")), EInvalidGraphic);
    // After both refusals the green bitmap still draws, so a failed load leaves the picture it
    // held in place.
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(CentreAfterDraw(picture), RGB(0, 255, 0));
}

TEST(Picture, RefusesAnUnknownExtensionEvenForAPicture) {
    ScratchDir dir;
    // Valid bitmap bytes under .txt and with no extension at all are refused on the name alone.
    WriteFileBytes(dir.File("blue.txt"), SolidBmp(0, 0, 255));
    WriteFileBytes(dir.File("blue"), SolidBmp(0, 0, 255));
    Picture picture;
    try {
        picture.LoadFromFile(dir.File("blue.txt"));
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        // The message quotes the extension together with its leading dot.
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
    }
    EXPECT_THROW(picture.LoadFromFile(dir.File("blue")), EInvalidGraphic);
    EXPECT_TRUE(picture.Empty());
}

TEST(Picture, AMissingFileOrResourceRaises) {
    ScratchDir dir;
    Picture picture;
    EXPECT_THROW(picture.LoadFromFile(dir.File("missing.bmp")), EInvalidGraphic);
    // No resource of this name is linked into the test exe, so the resource path fails the same
    // way as a missing file.
    EXPECT_THROW(picture.LoadFromResource("NO_SUCH_PICTURE"), EInvalidGraphic);
    EXPECT_TRUE(picture.Empty());
}

TEST(Picture, DrawingAnEmptyPictureLeavesTheCanvas) {
    Picture picture;
    // Drawing an empty picture is allowed and leaves the white fill of CentreAfterDraw as it was.
    EXPECT_EQ(CentreAfterDraw(picture), RGB(255, 255, 255));
}

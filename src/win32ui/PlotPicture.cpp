#include "win32ui/PlotPicture.h"

#include <ole2.h>

#include <cstring>
#include <string>

#include "platform/FloatingPoint.h"
#include "win32ui/Controls.h"
#include "win32ui/Painting.h"

namespace quenlo::win32ui {
namespace {

// GDI+'s flat API as gdiplus.dll exports it, declared here: the program looks it up when a
// picture is first saved, so that it starts (and does all else) on a system whose GDI+ is
// missing, and only Save Picture... says so.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
using GpImage = void;
using StartupCall = int(WINAPI*)(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
using ShutdownCall = void(WINAPI*)(ULONG_PTR token);
using FromHbitmapCall = int(WINAPI*)(HBITMAP bitmap, HPALETTE palette, GpImage** image);
using SaveToStreamCall = int(WINAPI*)(GpImage* image, IStream* stream, const CLSID* encoder,
                                      const void* parameters);
using DisposeCall = int(WINAPI*)(GpImage* image);

// The PNG encoder's class id, the same in every GDI+.
constexpr CLSID PngEncoder{
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

struct Gdiplus {
    StartupCall Startup = nullptr;
    ShutdownCall Shutdown = nullptr;
    FromHbitmapCall FromHbitmap = nullptr;
    SaveToStreamCall SaveToStream = nullptr;
    DisposeCall Dispose = nullptr;
    std::string Problem;
};

template <typename Call>
bool Find(HMODULE dll, const char* name, Call& call, std::string& problem) {
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(dll, name)));
    if (!call && problem.empty())
        problem = std::string("Windows' GDI+ (gdiplus.dll) has no ") + name +
                  ": the picture was not saved";
    return call != nullptr;
}

// Loaded once, at the first picture, and kept: on Windows XP gdiplus.dll is found through the
// program's manifest, which names its side-by-side assembly.
const Gdiplus& LoadGdiplus() {
    static const Gdiplus gdiplus = [] {
        Gdiplus g;
        HMODULE dll = ::LoadLibraryW(L"gdiplus.dll");
        UseDoublePrecision();  // whatever its start-up left behind
        if (!dll) {
            g.Problem = "Windows' GDI+ (gdiplus.dll) could not be loaded (error " +
                        std::to_string(::GetLastError()) + "): the picture was not saved";
            return g;
        }
        Find(dll, "GdiplusStartup", g.Startup, g.Problem);
        Find(dll, "GdiplusShutdown", g.Shutdown, g.Problem);
        Find(dll, "GdipCreateBitmapFromHBITMAP", g.FromHbitmap, g.Problem);
        Find(dll, "GdipSaveImageToStream", g.SaveToStream, g.Problem);
        Find(dll, "GdipDisposeImage", g.Dispose, g.Problem);
        return g;
    }();
    return gdiplus;
}

// The bytes written to a stream on global memory.
std::string StreamBytes(IStream* stream) {
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
        FAILED(::GetHGlobalFromStream(stream, &memory)))
        return {};
    std::string bytes;
    if (const void* data = ::GlobalLock(memory)) {
        bytes.assign(static_cast<const char*>(data), static_cast<size_t>(stat.cbSize.QuadPart));
        ::GlobalUnlock(memory);
    }
    return bytes;
}

std::string Encoded(const Gdiplus& g, HBITMAP bitmap) {
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
    std::string png;
    GpImage* image = nullptr;
    if (g.FromHbitmap(bitmap, nullptr, &image) == 0 && image) {
        if (g.SaveToStream(image, stream, &PngEncoder, nullptr) == 0) png = StreamBytes(stream);
        g.Dispose(image);
    }
    stream->Release();
    return png;
}

}  // namespace

PaintedBitmap::PaintedBitmap(int width, int height, const Picture& picture)
    : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_) {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap_);
        HGDIOBJ oldFont = ::SelectObject(dc, WindowFont());
        PaintPicture(dc, picture);
        ::GdiFlush();  // the bits are read directly after this
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBitmap);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(nullptr, screen);
}

PaintedBitmap::~PaintedBitmap() {
    if (bitmap_) ::DeleteObject(bitmap_);
}

PaintedBitmap PaintControl(HWND control,
                           const std::function<Picture(int width, int height)>& picture) {
    RECT client;
    ::GetClientRect(control, &client);
    return PaintedBitmap(client.right, client.bottom, picture(client.right, client.bottom));
}

PngEncoding EncodePng(const PaintedBitmap& bitmap) {
    const Gdiplus& g = LoadGdiplus();
    if (!g.Problem.empty()) return {{}, g.Problem};
    if (!bitmap.Handle()) return {{}, "The picture could not be painted: it was not saved"};
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    const int started = g.Startup(&token, &input, nullptr);
    UseDoublePrecision();
    if (started != 0)
        return {{},
                "Windows' GDI+ could not be started (status " + std::to_string(started) +
                    "): the picture was not saved"};
    std::string png = Encoded(g, bitmap.Handle());
    g.Shutdown(token);
    UseDoublePrecision();
    if (png.empty()) return {{}, "Windows' GDI+ could not make the PNG: the picture was not saved"};
    return {std::move(png), {}};
}

bool CopyToClipboard(HWND owner, const PaintedBitmap& bitmap) {
    if (!bitmap.Handle()) return false;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = bitmap.Width();
    header.biHeight = bitmap.Height();  // bottom-up, as most programs that paste expect
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const SIZE_T stride = (static_cast<SIZE_T>(bitmap.Width()) * 3 + 3) & ~SIZE_T{3};
    header.biSizeImage = static_cast<DWORD>(stride * bitmap.Height());
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
    if (!memory) return false;
    bool filled = false;
    if (auto* data = static_cast<unsigned char*>(::GlobalLock(memory))) {
        std::memcpy(data, &header, sizeof header);
        HDC screen = ::GetDC(nullptr);
        filled = ::GetDIBits(screen, bitmap.Handle(), 0, static_cast<UINT>(bitmap.Height()),
                             data + sizeof header, reinterpret_cast<BITMAPINFO*>(data),
                             DIB_RGB_COLORS) == bitmap.Height();
        ::ReleaseDC(nullptr, screen);
        ::GlobalUnlock(memory);
    }
    if (!filled || !::OpenClipboard(owner)) {
        ::GlobalFree(memory);
        return false;
    }
    ::EmptyClipboard();
    const bool put = ::SetClipboardData(CF_DIB, memory) != nullptr;
    if (!put) ::GlobalFree(memory);  // the clipboard owns it only once it took it
    ::CloseClipboard();
    return put;
}

}  // namespace quenlo::win32ui

// The Windows OCR engine (Windows.Media.Ocr) through the Windows Runtime.
//
// MinGW has no headers for these interfaces, so the ones called are
// declared here from Microsoft's documentation of the Windows Runtime API
// (Windows.Media.Ocr, Windows.Globalization.Language,
// Windows.Graphics.Imaging.SoftwareBitmap, Windows.Storage.Streams.IBuffer,
// Windows.Foundation's IAsyncOperation<T>, its completion handler and
// IVectorView<T>). The interface ids are the documented GUID attributes of
// the interfaces; the two parameterised ids used (the completion handler of
// IAsyncOperation<OcrResult>) are derived from the type signature as the
// Windows Runtime type system specifies (SHA-1 name-based UUID in the
// namespace 11f47ad5-7b73-42c0-abae-878b1e16adee). The string and
// activation functions are taken from combase.dll at run time, so a system
// without them reports the engine unavailable.
#include <windows.h>

#include <memory>
#include <mutex>

#include "com_win32.h"
#include "os_handle_win32.h"
#include "os_utf16_win32.h"
#include "platform/ocr.h"

// Outside an anonymous namespace: there the compiler would know that
// nothing implements these interfaces and treat calls on them as invalid.
namespace hdb::platform::winrt_ocr {

struct HstringHeader;
using Hstring = HstringHeader*;

enum TrustLevel : int { BaseTrust = 0 };

struct IInspectable : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeClassName(Hstring* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) = 0;
};

// IVectorView<T> for an interface T.
template <typename T>
struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, T** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
};

struct ILanguage : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_LanguageTag(Hstring* tag) = 0;
};

struct ILanguageFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateLanguage(Hstring tag, ILanguage** language) = 0;
};

// Windows.Foundation.Rect: single-precision floats.
struct WinRect {
    float x, y, width, height;
};

struct IOcrWord : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRect(WinRect* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(Hstring* text) = 0;
};

struct IOcrLine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Words(IVectorView<IOcrWord>** words) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(Hstring* text) = 0;
};

struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine>** lines) = 0;
};

enum AsyncStatus : int { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

struct IAsyncOperationOcrResult;

// AsyncOperationCompletedHandler<OcrResult>: a plain COM delegate.
struct ICompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationOcrResult* operation,
                                             AsyncStatus status) = 0;
};

struct IAsyncOperationOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(ICompletedHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(ICompletedHandler** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) = 0;
};

struct IAsyncInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

struct ISoftwareBitmap : IInspectable {};

struct IOcrEngine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap,
                                                     IAsyncOperationOcrResult** operation) = 0;
};

struct IOcrEngineStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_AvailableRecognizerLanguages(IVectorView<ILanguage>** languages) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(ILanguage* language,
                                                          boolean* supported) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(ILanguage* language,
                                                            IOcrEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) = 0;
};

struct IBuffer : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;
};

struct IBufferByteAccess : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE** bytes) = 0;
};

enum BitmapPixelFormat : int { Bgra8 = 87 };
enum BitmapAlphaMode : int { Premultiplied = 0 };

struct ISoftwareBitmapStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Copy_unused() = 0;
    virtual HRESULT STDMETHODCALLTYPE Convert_unused() = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertWithAlpha_unused() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer_unused() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IBuffer* source,
                                                                    BitmapPixelFormat format,
                                                                    int width, int height,
                                                                    BitmapAlphaMode alpha,
                                                                    ISoftwareBitmap** bitmap) = 0;
};

// {5BFFA85A-3384-3540-9940-699120D428A8}
constexpr IID kIidOcrEngineStatics = {
    0x5bffa85a, 0x3384, 0x3540, {0x99, 0x40, 0x69, 0x91, 0x20, 0xd4, 0x28, 0xa8}};
// {9B0252AC-0C27-44F8-B792-9793FB66C63E}
constexpr IID kIidLanguageFactory = {
    0x9b0252ac, 0x0c27, 0x44f8, {0xb7, 0x92, 0x97, 0x93, 0xfb, 0x66, 0xc6, 0x3e}};
// {DF0385DB-672F-4A9D-806E-C2442F343E86}
constexpr IID kIidSoftwareBitmapStatics = {
    0xdf0385db, 0x672f, 0x4a9d, {0x80, 0x6e, 0xc2, 0x44, 0x2f, 0x34, 0x3e, 0x86}};
// {00000036-0000-0000-C000-000000000046}
constexpr IID kIidAsyncInfo = {
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {905A0FE0-BC53-11DF-8C49-001E4FC686DA}
constexpr IID kIidBuffer = {
    0x905a0fe0, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// {905A0FEF-BC53-11DF-8C49-001E4FC686DA}
constexpr IID kIidBufferByteAccess = {
    0x905a0fef, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// {94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90}
constexpr IID kIidAgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
// AsyncOperationCompletedHandler<OcrResult>: the signature
// pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};rc(Windows.Media.Ocr.OcrResult;
// {9bd235b2-175b-3d6a-92e2-388c206e2f63})) gives
// {989C1371-444A-5E7E-B197-9EAAF9D2829A}.
constexpr IID kIidCompletedHandler = {
    0x989c1371, 0x444a, 0x5e7e, {0xb1, 0x97, 0x9e, 0xaa, 0xf9, 0xd2, 0x82, 0x9a}};

}  // namespace hdb::platform::winrt_ocr

namespace hdb::platform {

namespace {

using namespace winrt_ocr;

// The Windows Runtime functions of combase.dll.
struct Runtime {
    HRESULT(WINAPI* create_string)(const wchar_t*, UINT32, Hstring*) = nullptr;
    HRESULT(WINAPI* delete_string)(Hstring) = nullptr;
    const wchar_t*(WINAPI* string_buffer)(Hstring, UINT32*) = nullptr;
    HRESULT(WINAPI* get_factory)(Hstring, REFIID, void**) = nullptr;
    HRESULT(WINAPI* increment_mta)(void**) = nullptr;
    std::string missing;  // why the runtime cannot be used
};

template <typename F>
bool resolve(HMODULE dll, const char* name, F& out) {
    out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    return out != nullptr;
}

const Runtime& runtime() {
    static const Runtime r = [] {
        Runtime made;
        const HMODULE dll = LoadLibraryW(L"combase.dll");
        if (dll == nullptr || !resolve(dll, "WindowsCreateString", made.create_string) ||
            !resolve(dll, "WindowsDeleteString", made.delete_string) ||
            !resolve(dll, "WindowsGetStringRawBuffer", made.string_buffer) ||
            !resolve(dll, "RoGetActivationFactory", made.get_factory) ||
            !resolve(dll, "CoIncrementMTAUsage", made.increment_mta)) {
            made.missing = "combase.dll lacks the Windows Runtime functions";
            return made;
        }
        // Keeps the multithreaded apartment for the life of the process, so
        // that every thread may use the recognisers without entering one.
        void* cookie = nullptr;
        made.increment_mta(&cookie);
        return made;
    }();
    return r;
}

class String {
  public:
    explicit String(std::wstring_view text) {
        runtime().create_string(text.data(), static_cast<UINT32>(text.size()), &s_);
    }
    String() = default;
    ~String() { reset(); }
    String(const String&) = delete;
    String& operator=(const String&) = delete;
    Hstring get() const { return s_; }
    Hstring* receive() {
        reset();
        return &s_;
    }
    std::string utf8() const {
        UINT32 length = 0;
        const wchar_t* chars = runtime().string_buffer(s_, &length);
        return chars == nullptr ? "" : to_utf8(std::wstring_view(chars, length));
    }

  private:
    void reset() {
        if (s_ != nullptr) {
            runtime().delete_string(std::exchange(s_, nullptr));
        }
    }
    Hstring s_ = nullptr;
};

template <typename T>
HRESULT factory(const wchar_t* class_name, const IID& iid, ComPtr<T>& out) {
    if (!runtime().missing.empty()) {
        return E_NOTIMPL;
    }
    const String name(class_name);
    return runtime().get_factory(name.get(), iid, out.receive_void());
}

std::string failure(const char* what, HRESULT hr) {
    return std::string(what) + ": " + system_message(static_cast<unsigned long>(hr));
}

HRESULT engine_statics(ComPtr<IOcrEngineStatics>& out) {
    return factory(L"Windows.Media.Ocr.OcrEngine", kIidOcrEngineStatics, out);
}

HRESULT make_language(const std::string& tag, ComPtr<ILanguage>& out) {
    ComPtr<ILanguageFactory> languages;
    HRESULT hr = factory(L"Windows.Globalization.Language", kIidLanguageFactory, languages);
    if (SUCCEEDED(hr)) {
        const String text(to_wide(tag));
        hr = languages->CreateLanguage(text.get(), out.receive());
    }
    return hr;
}

// A buffer over the image's pixels for CreateCopyWithAlphaFromBuffer, which
// copies them; it lives only for that call.
class PixelBuffer final : public IBuffer, public IBufferByteAccess {
  public:
    explicit PixelBuffer(const BgraImage& image) : image_(image) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == kIidBuffer || iid == kIidAgileObject) {
            *out = static_cast<IBuffer*>(this);
        } else if (iid == kIidBufferByteAccess) {
            *out = static_cast<IBufferByteAccess*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // owned by the caller's stack
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(Hstring* name) override {
        *name = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        *level = BaseTrust;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) override {
        *value = static_cast<UINT32>(image_.pixels.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) override { return get_Capacity(value); }
    HRESULT STDMETHODCALLTYPE put_Length(UINT32) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Buffer(BYTE** bytes) override {
        *bytes = const_cast<BYTE*>(image_.pixels.data());
        return S_OK;
    }

  private:
    const BgraImage& image_;
    ULONG refs_ = 1;
};

// A recognition that has not completed by then is cancelled: the tool call
// that waits for it must come back.
constexpr DWORD kRecognitionLimitMs = 10000;
constexpr const char* kRecognitionTimedOut = "không xong sau 10 giây nên đã huỷ";

// Sets an event when the recognition completes. Agile, so the runtime calls
// it on whatever thread finishes the work instead of marshalling it to the
// waiting thread.
class CompletedHandler final : public ICompletedHandler {
  public:
    CompletedHandler() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == kIidCompletedHandler || iid == kIidAgileObject) {
            *out = static_cast<ICompletedHandler*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationOcrResult*, AsyncStatus) override {
        SetEvent(done_.get());
        return S_OK;
    }
    enum class Wait { Completed, TimedOut, Failed };
    // Waits at most `limit_ms`, dispatching calls to this thread's apartment
    // meanwhile (the panel's window thread is one).
    Wait wait(DWORD limit_ms) {
        if (!done_.valid()) {
            return Wait::Failed;
        }
        DWORD index = 0;
        HANDLE done = done_.get();
        const HRESULT hr = CoWaitForMultipleHandles(COWAIT_DISPATCH_CALLS, limit_ms, 1, &done, &index);
        if (hr == RPC_S_CALLPENDING) {
            return Wait::TimedOut;
        }
        return SUCCEEDED(hr) ? Wait::Completed : Wait::Failed;
    }

  private:
    UniqueHandle done_;
    LONG refs_ = 1;
};

template <typename T>
struct Released {
    void operator()(T* p) const { p->Release(); }
};

OcrLine line_of(IOcrLine* line, bool& ok) {
    OcrLine out;
    String text;
    ComPtr<IVectorView<IOcrWord>> words;
    UINT32 count = 0;
    ok = SUCCEEDED(line->get_Text(text.receive())) && SUCCEEDED(line->get_Words(words.receive())) &&
         words && SUCCEEDED(words->get_Size(&count));
    out.text = ok ? text.utf8() : "";
    for (UINT32 i = 0; ok && i < count; ++i) {
        ComPtr<IOcrWord> word;
        String word_text;
        WinRect r{};
        ok = SUCCEEDED(words->GetAt(i, word.receive())) && word &&
             SUCCEEDED(word->get_Text(word_text.receive())) &&
             SUCCEEDED(word->get_BoundingRect(&r));
        if (ok) {
            out.words.push_back({word_text.utf8(), r.x, r.y, r.width, r.height});
        }
    }
    return out;
}

OcrResult lines_of(IOcrResult* result) {
    ComPtr<IVectorView<IOcrLine>> lines;
    UINT32 count = 0;
    HRESULT hr = result->get_Lines(lines.receive());
    if (SUCCEEDED(hr) && lines) {
        hr = lines->get_Size(&count);
    }
    if (FAILED(hr) || !lines) {
        return {OcrStatus::Failed, failure("OcrResult.Lines", hr), {}};
    }
    OcrResult out{OcrStatus::Ok, "", {}};
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<IOcrLine> line;
        bool ok = SUCCEEDED(lines->GetAt(i, line.receive())) && line;
        OcrLine read = ok ? line_of(line.get(), ok) : OcrLine{};
        if (!ok) {
            return {OcrStatus::Failed, "an OCR line could not be read", {}};
        }
        if (!read.words.empty()) {
            out.lines.push_back(std::move(read));
        }
    }
    return out;
}

class WinRecognizer : public OcrRecognizer {
  public:
    explicit WinRecognizer(ComPtr<IOcrEngine> engine) : engine_(std::move(engine)) {}

    OcrResult recognize(const BgraImage& image) override {
        ComPtr<ISoftwareBitmapStatics> bitmaps;
        HRESULT hr =
            factory(L"Windows.Graphics.Imaging.SoftwareBitmap", kIidSoftwareBitmapStatics, bitmaps);
        if (FAILED(hr)) {
            return {OcrStatus::Failed, failure("SoftwareBitmap", hr), {}};
        }
        PixelBuffer buffer(image);
        ComPtr<ISoftwareBitmap> bitmap;
        hr = bitmaps->CreateCopyWithAlphaFromBuffer(static_cast<IBuffer*>(&buffer), Bgra8,
                                                    image.width, image.height, Premultiplied,
                                                    bitmap.receive());
        if (FAILED(hr) || !bitmap) {
            return {OcrStatus::Failed, failure("SoftwareBitmap.CreateCopyFromBuffer", hr), {}};
        }
        ComPtr<IAsyncOperationOcrResult> operation;
        hr = engine_->RecognizeAsync(bitmap.get(), operation.receive());
        if (FAILED(hr) || !operation) {
            return {OcrStatus::Failed, failure("OcrEngine.RecognizeAsync", hr), {}};
        }
        return finished(operation.get());
    }

  private:
    static OcrResult finished(IAsyncOperationOcrResult* operation) {
        std::unique_ptr<CompletedHandler, Released<CompletedHandler>> handler(
            new CompletedHandler());
        ComPtr<IAsyncInfo> info;
        const bool has_info =
            SUCCEEDED(operation->QueryInterface(kIidAsyncInfo, info.receive_void())) && info;
        HRESULT hr = operation->put_Completed(handler.get());
        const CompletedHandler::Wait waited =
            SUCCEEDED(hr) ? handler->wait(kRecognitionLimitMs) : CompletedHandler::Wait::Failed;
        if (waited == CompletedHandler::Wait::TimedOut) {
            // The operation keeps its own reference to the handler, which it
            // calls once the cancellation has gone through.
            if (has_info) {
                info->Cancel();
            }
            return {OcrStatus::Failed, kRecognitionTimedOut, {}};
        }
        if (waited != CompletedHandler::Wait::Completed) {
            return {OcrStatus::Failed, failure("waiting for RecognizeAsync", hr), {}};
        }
        AsyncStatus status = Error;
        HRESULT error = S_OK;
        if (SUCCEEDED(operation->QueryInterface(kIidAsyncInfo, info.receive_void())) && info) {
            info->get_Status(&status);
            info->get_ErrorCode(&error);
        }
        if (status != Completed) {
            return {
                OcrStatus::Failed, failure("RecognizeAsync", FAILED(error) ? error : E_FAIL), {}};
        }
        ComPtr<IOcrResult> result;
        hr = operation->GetResults(result.receive());
        if (FAILED(hr) || !result) {
            return {OcrStatus::Failed, failure("RecognizeAsync results", hr), {}};
        }
        return lines_of(result.get());
    }

    ComPtr<IOcrEngine> engine_;
};

OcrRecognizerResult made_from(HRESULT hr, ComPtr<IOcrEngine> engine, const char* what) {
    if (FAILED(hr)) {
        return {nullptr, OcrStatus::Failed, failure(what, hr)};
    }
    OcrRecognizerResult result{nullptr, OcrStatus::Ok, ""};
    if (engine) {
        result.recognizer = std::make_shared<WinRecognizer>(std::move(engine));
    }
    return result;
}

}  // namespace

OcrResult ocr_runtime() {
    if (!runtime().missing.empty()) {
        return {OcrStatus::Unavailable, runtime().missing, {}};
    }
    ComPtr<IOcrEngineStatics> engines;
    ComPtr<ISoftwareBitmapStatics> bitmaps;
    HRESULT hr = engine_statics(engines);
    if (SUCCEEDED(hr)) {
        hr =
            factory(L"Windows.Graphics.Imaging.SoftwareBitmap", kIidSoftwareBitmapStatics, bitmaps);
    }
    if (FAILED(hr)) {
        return {OcrStatus::Unavailable, failure("Windows.Media.Ocr", hr), {}};
    }
    return {OcrStatus::Ok, "", {}};
}

std::optional<bool> ocr_language_supported(const std::string& tag) {
    ComPtr<IOcrEngineStatics> engines;
    ComPtr<ILanguage> language;
    boolean supported = 0;
    if (FAILED(engine_statics(engines)) || FAILED(make_language(tag, language)) ||
        FAILED(engines->IsLanguageSupported(language.get(), &supported))) {
        return std::nullopt;
    }
    return supported != 0;
}

OcrRecognizerResult ocr_recognizer_for_language(const std::string& tag) {
    ComPtr<IOcrEngineStatics> engines;
    ComPtr<ILanguage> language;
    ComPtr<IOcrEngine> engine;
    HRESULT hr = engine_statics(engines);
    if (SUCCEEDED(hr)) {
        hr = make_language(tag, language);
    }
    if (SUCCEEDED(hr)) {
        hr = engines->TryCreateFromLanguage(language.get(), engine.receive());
    }
    return made_from(hr, std::move(engine), "OcrEngine.TryCreateFromLanguage");
}

OcrRecognizerResult ocr_recognizer_for_user_profile() {
    ComPtr<IOcrEngineStatics> engines;
    ComPtr<IOcrEngine> engine;
    HRESULT hr = engine_statics(engines);
    if (SUCCEEDED(hr)) {
        hr = engines->TryCreateFromUserProfileLanguages(engine.receive());
    }
    return made_from(hr, std::move(engine), "OcrEngine.TryCreateFromUserProfileLanguages");
}

std::optional<std::vector<std::string>> ocr_languages() {
    ComPtr<IOcrEngineStatics> engines;
    ComPtr<IVectorView<ILanguage>> languages;
    UINT32 count = 0;
    if (FAILED(engine_statics(engines)) ||
        FAILED(engines->get_AvailableRecognizerLanguages(languages.receive())) || !languages ||
        FAILED(languages->get_Size(&count))) {
        return std::nullopt;
    }
    std::vector<std::string> tags;
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<ILanguage> language;
        String tag;
        if (FAILED(languages->GetAt(i, language.receive())) || !language ||
            FAILED(language->get_LanguageTag(tag.receive()))) {
            return std::nullopt;
        }
        tags.push_back(tag.utf8());
    }
    return tags;
}

std::optional<uint32_t> ocr_max_image_dimension() {
    ComPtr<IOcrEngineStatics> engines;
    UINT32 value = 0;
    if (FAILED(engine_statics(engines)) || FAILED(engines->get_MaxImageDimension(&value))) {
        return std::nullopt;
    }
    return value;
}

}  // namespace hdb::platform

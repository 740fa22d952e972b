// Our hand-made declarations of the UI Automation and Windows Runtime
// interfaces against Wine's, which widl generates from the interface
// definitions: a method in a different vtable slot or a wrong interface id
// would call the wrong function or find no interface only on real Windows.
//
// Wine packages no declaration of Windows.Media.Ocr (IOcrEngineStatics,
// IOcrEngine, IOcrResult, IOcrLine, IOcrWord), Windows.Graphics.Imaging
// (ISoftwareBitmapStatics, ISoftwareBitmap) or IBufferByteAccess
// (robuffer.h), nor the parameterised id of
// AsyncOperationCompletedHandler<OcrResult>; those follow Microsoft's
// documentation of the Windows Runtime API (learn.microsoft.com/uwp/api,
// Windows.Media.Ocr and Windows.Graphics.Imaging namespaces; robuffer.h in
// the Windows SDK) and the type-signature rule for parameterised ids.
#include <initguid.h>
// initguid.h first: Wine's headers then define the ids they declare.
#include <windows.h>

#include <ole2.h>
// Wine's declarations.
#include <asyncinfo.h>
#include <uiautomationclient.h>
#include <windows.foundation.collections.h>
#include <windows.foundation.h>
#include <windows.globalization.h>
#include <windows.storage.streams.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Ours.
#include "uia_com_win32.h"
#include "winrt_ocr_win32.h"

namespace {

// The vtable slot of a virtual method: under the Itanium C++ ABI that MinGW
// follows, a pointer to a virtual member function holds one plus the
// method's byte offset in the vtable.
template <typename Method>
long slot_of(Method method) {
    static_assert(sizeof(Method) >= sizeof(long));
    long value = 0;
    std::memcpy(&value, &method, sizeof(value));
    return (value - 1) / static_cast<long>(sizeof(void*));
}

struct SlotRow {
    const char* method;
    long ours;
    long theirs;
};

// Our method and Wine's of the same name; a place holder of ours is
// `name_unused`.
#define HDB_SAME_SLOT(ours, theirs, method)                                  \
    SlotRow {                                                                \
#ours "::" #method, slot_of(&ours::method), slot_of(&theirs::method) \
    }
#define HDB_HELD_SLOT(ours, theirs, method)                                           \
    SlotRow {                                                                         \
#ours "::" #method, slot_of(&ours::method##_unused), slot_of(&theirs::method) \
    }

void expect_same_slots(const std::vector<SlotRow>& rows) {
    for (const SlotRow& row : rows) {
        EXPECT_EQ(row.ours, row.theirs) << row.method;
    }
}

namespace ours = hdb::platform::uia_com;
namespace rt = hdb::platform::winrt_ocr;
namespace wf = ABI::Windows::Foundation;

TEST(UiAutomationDeclarations, EveryMethodSitsInWinesSlot) {
    expect_same_slots({
        HDB_SAME_SLOT(ours::IUIAutomationCacheRequest, IUIAutomationCacheRequest, AddProperty),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, SetFocus),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, GetRuntimeId),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, FindFirst),
        HDB_SAME_SLOT(ours::IUIAutomationElement, IUIAutomationElement, FindAll),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, FindFirstBuildCache),
        HDB_SAME_SLOT(ours::IUIAutomationElement, IUIAutomationElement, FindAllBuildCache),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, BuildUpdatedCache),
        HDB_SAME_SLOT(ours::IUIAutomationElement, IUIAutomationElement, GetCurrentPropertyValue),
        HDB_HELD_SLOT(ours::IUIAutomationElement, IUIAutomationElement, GetCurrentPropertyValueEx),
        HDB_SAME_SLOT(ours::IUIAutomationElement, IUIAutomationElement, GetCachedPropertyValue),
        HDB_SAME_SLOT(ours::IUIAutomationElementArray, IUIAutomationElementArray, get_Length),
        HDB_SAME_SLOT(ours::IUIAutomationElementArray, IUIAutomationElementArray, GetElement),
        HDB_SAME_SLOT(ours::IUIAutomationTreeWalker, IUIAutomationTreeWalker, GetParentElement),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, CompareElements),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, CompareRuntimeIds),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, GetRootElement),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, ElementFromHandle),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, ElementFromPoint),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, GetFocusedElement),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, GetRootElementBuildCache),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, ElementFromHandleBuildCache),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, ElementFromPointBuildCache),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, GetFocusedElementBuildCache),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, CreateTreeWalker),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, get_ControlViewWalker),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, get_ContentViewWalker),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, get_RawViewWalker),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, get_RawViewCondition),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, get_ControlViewCondition),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, get_ContentViewCondition),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, CreateCacheRequest),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, CreateTrueCondition),
        HDB_HELD_SLOT(ours::IUIAutomation, IUIAutomation, CreateFalseCondition),
        HDB_SAME_SLOT(ours::IUIAutomation, IUIAutomation, CreatePropertyCondition),
    });
}

TEST(UiAutomationDeclarations, IdsAndConstantsAreWines) {
    EXPECT_TRUE(IsEqualGUID(ours::kClsidCUIAutomation, CLSID_CUIAutomation));
    EXPECT_TRUE(IsEqualGUID(ours::kIidIUIAutomation, IID_IUIAutomation));
    const std::pair<int, int> constants[] = {
        {ours::kBoundingRectangle, UIA_BoundingRectanglePropertyId},
        {ours::kControlType, UIA_ControlTypePropertyId},
        {ours::kName, UIA_NamePropertyId},
        {ours::kIsEnabled, UIA_IsEnabledPropertyId},
        {ours::kAutomationId, UIA_AutomationIdPropertyId},
        {ours::kClassName, UIA_ClassNamePropertyId},
        {ours::kIsPassword, UIA_IsPasswordPropertyId},
        {ours::kIsOffscreen, UIA_IsOffscreenPropertyId},
        {ours::kValue, UIA_ValueValuePropertyId},
        {ours::kToolBarControlType, UIA_ToolBarControlTypeId},
        {ours::kEditControlType, UIA_EditControlTypeId},
        {ours::TreeScope_Descendants, ::TreeScope_Descendants},
    };
    for (const auto& [mine, wines] : constants) {
        EXPECT_EQ(mine, wines);
    }
}

TEST(WindowsRuntimeDeclarations, EveryMethodSitsInWinesSlot) {
    using WineLanguage = ABI::Windows::Globalization::ILanguage;
    using WineLanguageFactory = ABI::Windows::Globalization::ILanguageFactory;
    using WineBuffer = ABI::Windows::Storage::Streams::IBuffer;
    // The generic interfaces have one layout whatever they carry.
    using WineVector = wf::Collections::IVectorView<HSTRING>;
    using OurVector = rt::IVectorView<rt::ILanguage>;
    using WineOperation = wf::IAsyncOperation<boolean>;
    using WineHandler = wf::IAsyncOperationCompletedHandler<boolean>;
    expect_same_slots({
        HDB_SAME_SLOT(rt::IInspectable, ::IInspectable, GetIids),
        HDB_SAME_SLOT(rt::IInspectable, ::IInspectable, GetRuntimeClassName),
        HDB_SAME_SLOT(rt::IInspectable, ::IInspectable, GetTrustLevel),
        HDB_SAME_SLOT(OurVector, WineVector, GetAt),
        HDB_SAME_SLOT(OurVector, WineVector, get_Size),
        HDB_SAME_SLOT(rt::ILanguage, WineLanguage, get_LanguageTag),
        HDB_SAME_SLOT(rt::ILanguageFactory, WineLanguageFactory, CreateLanguage),
        HDB_SAME_SLOT(rt::ICompletedHandler, WineHandler, Invoke),
        HDB_SAME_SLOT(rt::IAsyncOperationOcrResult, WineOperation, put_Completed),
        HDB_SAME_SLOT(rt::IAsyncOperationOcrResult, WineOperation, get_Completed),
        HDB_SAME_SLOT(rt::IAsyncOperationOcrResult, WineOperation, GetResults),
        HDB_SAME_SLOT(rt::IAsyncInfo, ::IAsyncInfo, get_Id),
        HDB_SAME_SLOT(rt::IAsyncInfo, ::IAsyncInfo, get_Status),
        HDB_SAME_SLOT(rt::IAsyncInfo, ::IAsyncInfo, get_ErrorCode),
        HDB_SAME_SLOT(rt::IAsyncInfo, ::IAsyncInfo, Cancel),
        HDB_SAME_SLOT(rt::IAsyncInfo, ::IAsyncInfo, Close),
        HDB_SAME_SLOT(rt::IBuffer, WineBuffer, get_Capacity),
        HDB_SAME_SLOT(rt::IBuffer, WineBuffer, get_Length),
        HDB_SAME_SLOT(rt::IBuffer, WineBuffer, put_Length),
    });
}

TEST(WindowsRuntimeDeclarations, IdsAndConstantsAreWines) {
    EXPECT_TRUE(IsEqualGUID(rt::kIidLanguageFactory,
                            __uuidof(ABI::Windows::Globalization::ILanguageFactory)));
    EXPECT_TRUE(IsEqualGUID(rt::kIidBuffer, __uuidof(ABI::Windows::Storage::Streams::IBuffer)));
    EXPECT_TRUE(IsEqualGUID(rt::kIidAsyncInfo, IID_IAsyncInfo));
    EXPECT_TRUE(IsEqualGUID(rt::kIidAgileObject, IID_IAgileObject));
    EXPECT_EQ(rt::Started, static_cast<int>(::Started));
    EXPECT_EQ(rt::Completed, static_cast<int>(::Completed));
    EXPECT_EQ(rt::Canceled, static_cast<int>(::Canceled));
    EXPECT_EQ(rt::Error, static_cast<int>(::Error));
}

}  // namespace

#pragma once
// The UI Automation client interfaces that the UI Automation back-end calls.
// MinGW's headers do not declare them, so the few that are called are
// declared here from Microsoft's documentation of UIAutomationClient
// (IUIAutomation, IUIAutomationElement, IUIAutomationElementArray,
// IUIAutomationCacheRequest, IUIAutomationCondition,
// IUIAutomationTreeWalker). A COM vtable is the methods in their documented
// declaration order: the methods before the last one called are declared
// too, those never called only as place holders, and nothing after the last
// one called. A Windows-build test checks every slot and id against Wine's
// declarations, which are generated from the interface definitions.
#include <windows.h>

#include <oleauto.h>

// The interfaces stand outside an anonymous namespace: there the compiler
// would know that nothing in the program implements them and treat calls on
// them as calls on objects never made.
namespace hdb::platform::uia_com {

// Placeholders keep the vtable slots of methods that are never called.
#define HDB_UNUSED_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name##_unused() = 0

using PROPERTYID = int;

enum TreeScope : int {
    TreeScope_Descendants = 0x4,
};

// Property identifiers (UIA_*PropertyId).
constexpr PROPERTYID kBoundingRectangle = 30001;
constexpr PROPERTYID kControlType = 30003;
constexpr PROPERTYID kName = 30005;
constexpr PROPERTYID kIsEnabled = 30010;
constexpr PROPERTYID kAutomationId = 30011;
constexpr PROPERTYID kClassName = 30012;
constexpr PROPERTYID kIsPassword = 30019;
constexpr PROPERTYID kIsOffscreen = 30022;
constexpr PROPERTYID kValue = 30045;

constexpr int kToolBarControlType = 50021;
constexpr int kEditControlType = 50004;

struct IUIAutomationCondition : IUnknown {};

struct IUIAutomationCacheRequest : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddProperty(PROPERTYID property) = 0;
};

struct IUIAutomationElementArray;
struct IUIAutomationTreeWalker;

struct IUIAutomationElement : IUnknown {
    HDB_UNUSED_SLOT(SetFocus);
    HDB_UNUSED_SLOT(GetRuntimeId);
    HDB_UNUSED_SLOT(FindFirst);
    virtual HRESULT STDMETHODCALLTYPE FindAll(TreeScope scope, IUIAutomationCondition* condition,
                                              IUIAutomationElementArray** found) = 0;
    HDB_UNUSED_SLOT(FindFirstBuildCache);
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope scope,
                                                        IUIAutomationCondition* condition,
                                                        IUIAutomationCacheRequest* cache,
                                                        IUIAutomationElementArray** found) = 0;
    HDB_UNUSED_SLOT(BuildUpdatedCache);
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID property,
                                                              VARIANT* value) = 0;
    HDB_UNUSED_SLOT(GetCurrentPropertyValueEx);
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PROPERTYID property,
                                                             VARIANT* value) = 0;
};

struct IUIAutomationElementArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) = 0;
};

struct IUIAutomationTreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element,
                                                       IUIAutomationElement** parent) = 0;
};

struct IUIAutomation : IUnknown {
    HDB_UNUSED_SLOT(CompareElements);
    HDB_UNUSED_SLOT(CompareRuntimeIds);
    HDB_UNUSED_SLOT(GetRootElement);
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(void* hwnd,
                                                        IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT pt,
                                                       IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
    HDB_UNUSED_SLOT(GetRootElementBuildCache);
    HDB_UNUSED_SLOT(ElementFromHandleBuildCache);
    HDB_UNUSED_SLOT(ElementFromPointBuildCache);
    HDB_UNUSED_SLOT(GetFocusedElementBuildCache);
    HDB_UNUSED_SLOT(CreateTreeWalker);
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** walker) = 0;
    HDB_UNUSED_SLOT(get_ContentViewWalker);
    HDB_UNUSED_SLOT(get_RawViewWalker);
    HDB_UNUSED_SLOT(get_RawViewCondition);
    HDB_UNUSED_SLOT(get_ControlViewCondition);
    HDB_UNUSED_SLOT(get_ContentViewCondition);
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(IUIAutomationCacheRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) = 0;
    HDB_UNUSED_SLOT(CreateFalseCondition);
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(
        PROPERTYID property, VARIANT value, IUIAutomationCondition** condition) = 0;
};

// CLSID_CUIAutomation and IID_IUIAutomation as Microsoft documents them.
constexpr CLSID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

}  // namespace hdb::platform::uia_com

#undef HDB_UNUSED_SLOT

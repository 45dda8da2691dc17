#include "fixture_clockelement.h"

#include <objbase.h>
#include <oleauto.h>
// Not uiautomation.h: its core API header does not compile as C++ (a parameter named new).
#include <uiautomationclient.h>
#include <uiautomationcore.h>


namespace fixture {
namespace {

// Taken at run time: the cross compiler ships no import library for uiautomationcore.
using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

struct CoreApi {
    ReturnRawElementProvider returnProvider = nullptr;
    HostProviderFromHwnd hostProvider = nullptr;
};

const CoreApi& coreApi()
{
    static const CoreApi api = [] {
        CoreApi loaded;
        if (const HMODULE module = LoadLibraryW(L"uiautomationcore.dll")) {
            loaded.returnProvider = reinterpret_cast<ReturnRawElementProvider>(
                reinterpret_cast<void*>(GetProcAddress(module, "UiaReturnRawElementProvider")));
            loaded.hostProvider = reinterpret_cast<HostProviderFromHwnd>(
                reinterpret_cast<void*>(GetProcAddress(module, "UiaHostProviderFromHwnd")));
        }
        return loaded;
    }();
    return api;
}

// The core API's constants, as documented.
constexpr LONG kRootObjectId = -25;
constexpr LONG kAppendRuntimeId = 3;

enum class Kind { Bar, Button, DateTime };

// COM's interfaces have no virtual destructor: an object is deleted by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// One element of the tree; the bar is the fragment root. Called from whatever thread UI
// Automation serves its clients on: it reads only the bar's window.
class Provider final : public IRawElementProviderSimple, public IRawElementProviderFragment,
                       public IRawElementProviderFragmentRoot {
public:
    Provider(HWND bar, Kind kind, ElementBounds bounds)
        : m_bar(bar)
        , m_kind(kind)
        , m_bounds(bounds)
    {
    }
    virtual ~Provider() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple))
            *object = static_cast<IRawElementProviderSimple*>(this);
        else if (iid == __uuidof(IRawElementProviderFragment))
            *object = static_cast<IRawElementProviderFragment*>(this);
        else if (iid == __uuidof(IRawElementProviderFragmentRoot) && m_kind == Kind::Bar)
            *object = static_cast<IRawElementProviderFragmentRoot*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override
    {
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        VariantInit(value);
        const wchar_t* id = m_kind == Kind::Button ? kNotificationCentreId : m_kind == Kind::DateTime ? kDateTimeId : nullptr;
        if (property == UIA_AutomationIdPropertyId && id != nullptr) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(id);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        *host = nullptr;
        if (m_kind == Kind::Bar && coreApi().hostProvider != nullptr)
            return coreApi().hostProvider(m_bar, host);
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** next) override
    {
        *next = nullptr;
        Kind to = m_kind;
        if (direction == NavigateDirection_Parent && m_kind != Kind::Bar)
            to = m_kind == Kind::DateTime ? Kind::Button : Kind::Bar;
        else if ((direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) && m_kind != Kind::DateTime)
            to = m_kind == Kind::Bar ? Kind::Button : Kind::DateTime;
        if (to == m_kind)
            return S_OK;
        *next = new Provider(m_bar, to, m_bounds);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override
    {
        *id = nullptr;
        if (m_kind == Kind::Bar)
            return S_OK;
        *id = SafeArrayCreateVector(VT_I4, 0, 2);
        if (*id == nullptr)
            return E_OUTOFMEMORY;
        LONG at = 0;
        LONG append = kAppendRuntimeId;
        SafeArrayPutElement(*id, &at, &append);
        at = 1;
        LONG number = static_cast<LONG>(m_kind);
        SafeArrayPutElement(*id, &at, &number);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override
    {
        *rect = {};
        if (m_kind == Kind::Bar)
            return S_OK; // the host provider tells the window's own
        const RECT on = m_bounds(m_bar, m_kind == Kind::Button ? Element::Button : Element::DateTime);
        *rect = { double(on.left), double(on.top), double(on.right - on.left), double(on.bottom - on.top) };
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override
    {
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override
    {
        *root = new Provider(m_bar, Kind::Bar, m_bounds);
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double, double, IRawElementProviderFragment** element) override
    {
        *element = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** element) override
    {
        *element = nullptr;
        return S_OK;
    }

private:
    HWND m_bar;
    Kind m_kind;
    ElementBounds m_bounds;
    LONG m_references = 1;
};
#pragma GCC diagnostic pop

} // namespace

LRESULT answerClockElement(HWND bar, WPARAM wParam, LPARAM lParam, ElementBounds bounds)
{
    if (static_cast<LONG>(lParam) != kRootObjectId || coreApi().returnProvider == nullptr)
        return 0;
    Provider* root = new Provider(bar, Kind::Bar, bounds);
    const LRESULT answer = coreApi().returnProvider(bar, wParam, lParam, root);
    root->Release();
    return answer;
}

} // namespace fixture

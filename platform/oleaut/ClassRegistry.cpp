#include "platform/oleaut/ClassRegistry.h"

#include "platform/core/CString.h"
#include "platform/core/Format.h"

#include <mutex>
#include <vector>

namespace {

struct RegisteredClass {
    std::u16string progId;
    CLSID clsid;
    lumora::ClassFactory factory;
};

struct Registry {
    std::mutex lock;
    std::vector<RegisteredClass> classes;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (const RegisteredClass& c : registry.classes) {
        if (lumora::CompareNoCase(c.progId, progId) == 0) {
            *clsid = c.clsid;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    lumora::ClassFactory factory;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        for (const RegisteredClass& c : registry.classes)
            if (c.clsid == clsid) factory = c.factory;
    }
    if (!factory) return REGDB_E_CLASSNOTREG;
    return factory(iid, object);
}

namespace lumora {

void RegisterAutomationClass(std::u16string progId, const CLSID& clsid, ClassFactory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (RegisteredClass& c : registry.classes) {
        if (CompareNoCase(c.progId, progId) == 0) {
            c = {std::move(progId), clsid, std::move(factory)};
            return;
        }
    }
    registry.classes.push_back({std::move(progId), clsid, std::move(factory)});
}

std::u16string DescribeHResult(HRESULT hr) {
    switch (hr) {
    case S_OK: return u"The operation completed successfully.";
    case E_NOTIMPL: return u"Not implemented.";
    case E_NOINTERFACE: return u"No such interface supported.";
    case E_POINTER: return u"Invalid pointer.";
    case E_FAIL: return u"Unspecified error.";
    case E_OUTOFMEMORY: return u"Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return u"The parameter is incorrect.";
    case E_ACCESSDENIED: return u"Access is denied.";
    case REGDB_E_CLASSNOTREG: return u"Class not registered.";
    case CO_E_CLASSSTRING: return u"Invalid class string.";
    case CO_E_SERVER_EXEC_FAILURE: return u"Server execution failed.";
    case CLASS_E_NOAGGREGATION: return u"Class does not support aggregation.";
    case DISP_E_MEMBERNOTFOUND: return u"Member not found.";
    case DISP_E_PARAMNOTFOUND: return u"Parameter not found.";
    case DISP_E_TYPEMISMATCH: return u"Type mismatch.";
    case DISP_E_UNKNOWNNAME: return u"Unknown name.";
    case DISP_E_BADPARAMCOUNT: return u"Invalid number of parameters.";
    case DISP_E_EXCEPTION: return u"Exception occurred.";
    case DISP_E_BADINDEX: return u"Invalid index.";
    default: break;
    }
    return lumora::Format(u"Unknown error 0x%08X.", static_cast<std::uint32_t>(hr));
}

}  // namespace lumora

/*
 * Keeps an in-process list that leads from a programmatic identifier to a CLSID, and from a CLSID
 * to the factory that makes the object. A class has to be registered before either lookup can find
 * it. One mutex guards the list for lookups and registrations alike.
 */
#include "platform/oleaut/ClassRegistry.h"

#include "platform/core/CString.h"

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
    // The factory is copied under the lock but runs after its release, so it may use the registry
    // itself without a deadlock. When two identifiers share a CLSID, the later entry in the list
    // wins.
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
    // An identifier that differs only in case replaces the old entry in place, so each one occurs
    // at most once.
    for (RegisteredClass& c : registry.classes) {
        if (CompareNoCase(c.progId, progId) == 0) {
            c = {std::move(progId), clsid, std::move(factory)};
            return;
        }
    }
    registry.classes.push_back({std::move(progId), clsid, std::move(factory)});
}


}  // namespace lumora

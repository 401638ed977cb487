#pragma once
// A base for automation objects implemented here: reference counting, IDispatch
// with a name table, and the arguments of Invoke read in declared order (COM passes
// them reversed in rgvarg; an omitted one is VT_ERROR with DISP_E_PARAMNOTFOUND).

#include "platform/oleaut/Automation.h"
#include "platform/oleaut/RefCounted.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace lumora {

// Thrown inside a member to fail the call with a description (DISP_E_EXCEPTION).
class AutomationError : public std::runtime_error {
public:
    AutomationError(HRESULT code, const std::string& description) : std::runtime_error(description), m_code(code) {}
    HRESULT Code() const { return m_code; }

private:
    HRESULT m_code;
};

class DispatchArgs {
public:
    explicit DispatchArgs(const DISPPARAMS* params) : m_params(params) {}

    UINT Count() const { return m_params ? m_params->cArgs - m_params->cNamedArgs : 0; }
    // The argument at `index` in declared order, or null when it is omitted.
    const VARIANT* At(UINT index) const;
    // The value of a property put (the named DISPID_PROPERTYPUT argument).
    const VARIANT* PutValue() const;

    std::optional<LONG> Int(UINT index) const;
    std::optional<bool> Bool(UINT index) const;
    std::optional<std::u16string> String(UINT index) const;

    static std::optional<LONG> ToInt(const VARIANT* value);
    static std::optional<std::u16string> ToString(const VARIANT* value);

private:
    const DISPPARAMS* m_params;
};

class DispatchObject : public RefCounted<IDispatch> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

    struct Member {
        const char16_t* name;
        DISPID id;
    };

    // Result helpers for members.
    static void SetInt(VARIANT* result, LONG value);
    static void SetBool(VARIANT* result, bool value);
    static void SetString(VARIANT* result, std::u16string_view value);
    // Takes over the one reference of `object`.
    static void SetDispatch(VARIANT* result, IDispatch* object);

protected:
    DispatchObject() = default;
    ~DispatchObject() override = default;

    virtual const char* ClassName() const = 0;
    virtual std::span<const Member> Members() const = 0;
    // Runs a member; returns DISP_E_MEMBERNOTFOUND for an unknown one.
    virtual HRESULT Call(DISPID member, WORD flags, const DispatchArgs& args, VARIANT* result) = 0;

private:
    void Describe(EXCEPINFO* exception, const char* description, HRESULT code) const;
};

// Creates an object with one reference; the object frees itself on its last Release.
template <typename T, typename... Args>
T* NewDispatch(Args&&... args) {
    return new T(std::forward<Args>(args)...);
}

}  // namespace lumora

#pragma once
// Reference counting for the COM objects implemented here. An object starts
// with one reference, its creator's; the last Release deletes it. Objects that
// live inside another (a library's type infos) count on their owner instead.

#include "platform/oleaut/Automation.h"

#include <atomic>

namespace lumora {

template <typename Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> m_references{1};
};

}  // namespace lumora

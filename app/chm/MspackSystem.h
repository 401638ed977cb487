#pragma once
// libmspack's I/O, memory and message table (mspack_system), routed through
// our file layer and the debug hook.
//
// File names that libmspack passes in are UTF-8 paths. Two names are special,
// for writing: MemoryTarget() opens the sink set with SetMemorySink, so that a
// stored file can be extracted straight into memory, and DescriptorTarget()
// the descriptor set with SetOutputDescriptor, a file the caller opened.

#include <mspack.h>

#include <cstddef>

namespace lumora::chm {

// A growing malloc'ed buffer; the owner frees `data` with free().
struct MemorySink {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool failed = false;  // an allocation failed; the data is incomplete

    // Makes room for `extra` more bytes plus one; false when memory ran out.
    bool Reserve(std::size_t extra);
    void Append(const void* bytes, std::size_t count);
};

class MspackSystem {
public:
    MspackSystem();
    MspackSystem(const MspackSystem&) = delete;
    MspackSystem& operator=(const MspackSystem&) = delete;

    mspack_system* Get() { return &m_base; }
    static MspackSystem* From(mspack_system* table) { return reinterpret_cast<MspackSystem*>(table); }

    // The file name under which libmspack writes into the current sink.
    static const char* MemoryTarget();
    void SetMemorySink(MemorySink* sink) { m_sink = sink; }
    MemorySink* Sink() const { return m_sink; }

    // The file name under which libmspack writes into the current descriptor
    // (not closed by libmspack; a failed write leaves its errno in GetLastError).
    static const char* DescriptorTarget();
    void SetOutputDescriptor(int fd) { m_descriptor = fd; }
    int OutputDescriptor() const { return m_descriptor; }

private:
    mspack_system m_base;  // first: libmspack hands its address back to the hooks
    MemorySink* m_sink = nullptr;
    int m_descriptor = -1;
};

// The name of a libmspack error code, for messages.
const char* MspackErrorText(int error);

}  // namespace lumora::chm

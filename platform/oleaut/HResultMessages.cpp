// The system message table for the HRESULTs of OLE Automation and the type
// library interfaces, with the texts Windows shows for them.

#include "platform/core/Format.h"
#include "platform/oleaut/TypeLib.h"

namespace lumora {
namespace {

// One row of the table. The code is unsigned so that values with the top bit set can be written in
// hex without a narrowing error.
struct Message {
    std::uint32_t code;
    const char16_t* text;
};

// Rows are found by the full 32-bit code, so their order does not matter as long as no code occurs
// twice; otherwise the first row wins. Some texts belong to several codes, such as "Type
// mismatch.", so a text cannot be traced back to one code.
constexpr Message kMessages[] = {
    {0x00000000, u"The operation completed successfully."},
    {0x00000001, u"Incorrect function."},
    {0x80004001, u"Not implemented"},
    {0x80004002, u"No such interface supported"},
    {0x80004003, u"Invalid pointer"},
    {0x80004004, u"Operation aborted"},
    {0x80004005, u"Unspecified error"},
    {0x8000FFFF, u"Catastrophic failure"},
    {0x80070002, u"The system cannot find the file specified."},
    {0x80070003, u"The system cannot find the path specified."},
    {0x80070005, u"Access is denied."},
    {0x8007000E, u"Not enough memory resources are available to complete this operation."},
    {0x80070057, u"The parameter is incorrect."},
    {0x80040154, u"Class not registered"},
    {0x800401F3, u"Invalid class string"},
    {0x80040110, u"Class does not support aggregation"},
    {0x80080005, u"Server execution failed"},
    {0x80020001, u"Unknown interface."},
    {0x80020003, u"Member not found."},
    {0x80020004, u"Parameter not found."},
    {0x80020005, u"Type mismatch."},
    {0x80020006, u"Unknown name."},
    {0x80020007, u"No named arguments."},
    {0x80020008, u"Bad variable type."},
    {0x80020009, u"Exception occurred."},
    {0x8002000A, u"Out of present range."},
    {0x8002000B, u"Invalid index."},
    {0x8002000E, u"Invalid number of parameters."},
    {0x8002000F, u"Parameter not optional."},
    {0x80028016, u"Buffer too small."},
    {0x80028017, u"Field name not defined in the record."},
    {0x80028018, u"Old format or invalid type library."},
    {0x80028019, u"Old format or invalid type library."},
    {0x8002801C, u"Error accessing the OLE registry."},
    {0x8002801D, u"Library not registered."},
    {0x80028027, u"Bound to unknown type."},
    {0x80028028, u"Qualified name disallowed."},
    {0x80028029, u"Invalid forward reference, or reference to uncompiled type."},
    {0x8002802A, u"Type mismatch."},
    {0x8002802B, u"Element not found."},
    {0x8002802C, u"Ambiguous name."},
    {0x8002802D, u"Name already exists in the library."},
    {0x8002802E, u"Unknown LCID."},
    {0x8002802F, u"Function not defined in specified DLL."},
    {0x800288BD, u"Wrong module kind for the operation."},
    {0x800288C5, u"Size may not exceed 64K."},
    {0x800288C6, u"Duplicate ID in inheritance hierarchy."},
    {0x800288CF, u"Incorrect inheritance depth in standard OLE hmember."},
    {0x80028CA0, u"Type mismatch."},
    {0x80028CA1, u"Invalid number of arguments."},
    {0x80028CA2, u"I/O Error."},
    {0x80028CA3, u"Error creating unique tmp file."},
    {0x80029C4A, u"Error loading type library/DLL."},
    {0x80029C83, u"Inconsistent property functions."},
    {0x80029C84, u"Circular dependency between types/modules."},
};

}  // namespace

// Gives a readable text for any HRESULT, success codes included. It expects a full HRESULT:
// E_ACCESSDENIED (0x80070005) finds "Access is denied.", but the bare system error 5 is not in the
// table.
CString HResultMessage(HRESULT hr) {
    // The table holds unsigned codes, so the signed value is converted first: -2147467259 becomes
    // 0x80004005 and finds "Unspecified error".
    const auto code = static_cast<std::uint32_t>(hr);
    for (const Message& message : kMessages) {
        if (message.code == code) return CString(message.text);
    }
    // An unlisted code still yields a text that identifies it, padded to eight digits: 5 gives
    // "Unknown error 0x00000005".
    return CString(lumora::Format(u"Unknown error 0x%08X", code).c_str());
}

}  // namespace lumora

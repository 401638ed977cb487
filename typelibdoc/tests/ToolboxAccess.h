/*
 * Opens the non-public members of the documenter to the tests through static forwarding calls, so
 * the toolbox class has to grant this class access. Renderers need no toolbox object; reading,
 * collecting and page writing work on the one passed in. A type parsed by hand reaches Types after
 * Collect, while Read fills the map from a file in one call.
 */
#pragma once
// The private operations and state of CVelCOMTlibToolbox, for its tests.

#include "typelibdoc/CVelCOMTlibToolbox.h"

class CVelCOMTlibToolboxTestAccess {
public:
    using T = CVelCOMTlibToolbox;

    // Renderers
    static void TypeToString(ITypeInfo* info, TYPEDESC* desc, CString& text, CString* suffix) {
        T::TypeToString(info, desc, text, suffix);
    }
    static void VariantValueToString(VARIANT* value, CString& text) { T::VariantValueToString(value, text); }
    static CString CallConv(int value) { return Fixed(&T::CallConvToString, value); }
    static CString FuncKind(int value) { return Fixed(&T::FuncKindToString, value); }
    static CString InvokeKind(int value) { return Fixed(&T::InvokeKindToString, value); }
    static CString IDLFlags(int value) { return Fixed(&T::IDLFlagsToString, value); }
    static CString Uuid(const GUID& guid) {
        CString text;
        T::VelUuidToString(&guid, text);
        return text;
    }
    static CString ImplFlags(int flags, bool html) {
        // Filled beforehand so that a call without flags has to clear it.
        CString text = u"stale";
        if (html) T::CreateInterfaceFlagString_HTML(flags, text);
        else T::CreateInterfaceFlagString(flags, text);
        return text;
    }

    // Reading and collecting
    static int Read(T& toolbox, const CString& file) { return toolbox.ParseTypelibInfoFromFile(file); }
    static void ParseType(T& toolbox, ITypeInfo* info, T::tagParseTypeResults& results, int topLevel) {
        toolbox.ParseType(info, &results, topLevel);
    }
    // The results can go through CleanupResults afterwards: the collected records stay reachable
    // in Types.
    static void Collect(T& toolbox, T::tagParseTypeResults& results) { toolbox.CollectParseResult(&results); }
    static void CleanupResults(T& toolbox, T::tagParseTypeResults& results) { toolbox.CleanupParseTypeResultSet(&results); }
    static T::tagType* Find(T& toolbox, const CString& guid) { return toolbox.IsExistedInterface(guid); }
    static CMapStringToPtr& Types(T& toolbox) { return toolbox.m_mapTypes; }
    static int EnumCount(const T& t) { return t.m_nEnumCount; }
    static int RecordCount(const T& t) { return t.m_nRecordCount; }
    static int InterfaceCount(const T& t) { return t.m_nInterfaceCount; }
    static int DispatchCount(const T& t) { return t.m_nDispatchCount; }
    static int CoclassCount(const T& t) { return t.m_nCoclassCount; }
    static const CString& LibDoc(const T& t) { return t.m_strLibDoc; }
    static const CString& LibGuid(const T& t) { return t.m_strLibGUID; }
    static const CString& HelpFile(const T& t) { return t.m_strHelpFile; }
    static const CString& LibLink(const T& t) { return t.m_strLibLink; }

    // Pages and tree
    static void WritePages(T& toolbox, const CString& folder) {
        // Sets the folder and puts the counter back to 0 before the run, so numbers do not carry
        // on from earlier pages.
        toolbox.m_strOutputFolder = folder;
        toolbox.m_nFileCounter = 0;
        toolbox.WholeTypeLib2HTML();
    }
    static int Tree(T& toolbox, const CString& folder, CXML* parent) { return toolbox.TLib2XMLByGroup(folder, parent); }

private:
    static CString Fixed(void (*render)(int, WCHAR*), int value) {
        // The renderers get no length, so their text and its terminator must fit in these 64
        // characters. Returning copies the text into a CString before the buffer goes.
        WCHAR buffer[64] = u"stale";
        render(value, buffer);
        return buffer;
    }
};

// The XML tree of a documented library, grouped by kind of type; every type
// and member node names its page (or its anchor on it).

#include "typelibdoc/CVelCOMTlibToolbox.h"

#include "host/CXML.h"
#include "platform/core/Thread.h"
#include "text/CPath.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Values of the "type" attribute.
enum TreeNodeType : int {
    // The numbers are written into the tree as they stand, so giving a kind another value changes
    // the XML that readers get. Several numbers in between are not used here.
    kLibraryNode = 0,
    kEnumGroupNode = 2,
    kRecordGroupNode = 3,
    kInterfaceGroupNode = 4,
    kDispatchGroupNode = 5,
    kCoclassGroupNode = 6,
    kMethodsNode = 7,
    kPropertiesNode = 8,
    kInheritedNode = 9,
    kEnumNode = 11,
    kRecordNode = 12,
    kInterfaceNode = 14,
    kDispatchNode = 15,
    kCoclassNode = 16,
    kEnumItemNode = 21,
    kRecordItemNode = 22,
    kMethodNode = 23,
    kPropertyNode = 24,
};

// Counts the interfaces on the path from the starting type down to the current base.
constexpr std::size_t kMaxInheritanceDepth = 128;

// The tree is made beside the page writers: a few threads of its own.
constexpr unsigned kMaxTreeWorkers = 3;
constexpr std::size_t kTypesPerTreeWorker = 64;

// Gives one worker per 64 full types, but at least one: 63 types give 1, 130 give 2, and 1000
// would give 15 but are held to 3. The machine's own worker count can lower the result further.
unsigned TreeWorkersFor(std::size_t types) {
    const std::size_t wanted = std::max<std::size_t>(1, types / kTypesPerTreeWorker);
    return static_cast<unsigned>(
        std::min<std::size_t>({wanted, lumora::WorkerThreadCount(), kMaxTreeWorkers}));
}

// Tag, "name", "link" (when given), "type", in this order.
void FillNode(CXML* node, const WCHAR* tag, const CString& name, const CString* link, int type) {
    node->SetTagName(tag);
    constexpr std::size_t kNamesAndType = 4 + 4 + 4 + 11;  // "name", "link", "type" and the longest number
    // Room for all attributes is reserved in one step. The constant counts "link" even when there
    // is none and allows 11 characters for the number, as in -2147483648, so the size is an upper
    // bound.
    node->ReserveAttrs(link ? 3 : 2, kNamesAndType + name.GetLength() + (link ? link->GetLength() : 0));
    node->SetAttr(u"name", name);
    if (link) node->SetAttr(u"link", *link);
    node->SetAttr(u"type", type);
}

// A new child filled as above, added to parent and returned.
CXML* AddNode(CXML* parent, const WCHAR* tag, const CString& name, const CString* link, int type) {
    auto node = std::make_unique<CXML>();
    FillNode(node.get(), tag, name, link, type);
    // The parent becomes the owner; the pointer returned only borrows the node and is good while
    // the parent keeps it.
    return parent->AddChild(std::move(node));
}

// Works for any record with strName and strLink. Null entries are skipped, and the order of the
// array becomes the order of the nodes.
template <typename Member>
void AddMemberNodes(CXML* parent, const CVectorArray<Member*>& members, const WCHAR* tag, int type) {
    for (const Member* member : members) {
        if (member) AddNode(parent, tag, member->strName, &member->strLink, type);
    }
}

// Compares by name, ignoring case. These two bases are shown in the tree without their methods.
bool IsStandardBase(const CString& name) {
    return name.CompareNoCase(u"IDispatch") == 0 || name.CompareNoCase(u"IUnknown") == 0;
}

}  // namespace

// Returns 0 on both paths, so the result does not tell whether pages failed. The folder and the
// counter are set first, because they belong to this run.
int CVelCOMTlibToolbox::TLib2XMLByGroup(CString strOutputFolder, CXML* pParent) {
    m_strOutputFolder = strOutputFolder;
    m_nFileCounter = 0;
    if (!pParent) {
        WholeTypeLib2HTML();
        return 0;
    }
    // The tree only needs the pages' links, which are known before the pages are written.
    WholeTypeLib2HTML([this, pParent] { AddTypeTree(pParent); });
    return 0;
}

// Runs as the callback of WholeTypeLib2HTML, when the links are already in the records. It reads
// the toolbox and changes only the tree under pParent.
void CVelCOMTlibToolbox::AddTypeTree(CXML* pParent) const {

    // A library without a documentation text is named after its file instead.
    CString name = m_strLibDoc;
    if (name.IsEmpty()) {
        CPath file;
        file.SetPath(m_strFile);
        name = file.GetFileName() + u" Type Library";
    }
    auto root = std::make_unique<CXML>();
    FillNode(root.get(), u"TypeLibInfo", name, &m_strLibLink, kLibraryNode);
    CXML* library = pParent->AddChild(std::move(root));
    CPath page;
    page.SetPath(m_strLibLink);
    // The folder goes on the caller's node, not on the TypeLibInfo node below it.
    pParent->SetAttr(u"basefolder", page.GetLocationNoSlash());

    // A kind with no types gets no group node, and its pointer stays null. The calls below fix the
    // order of the groups in the tree.
    const auto group = [library](int count, const WCHAR* tag, const WCHAR* title, int type) -> CXML* {
        return count > 0 ? AddNode(library, tag, title, nullptr, type) : nullptr;
    };
    CXML* enums = group(m_nEnumCount, u"EnumGroup", u"Enums", kEnumGroupNode);
    CXML* records = group(m_nRecordCount, u"RecordGroup", u"Structs", kRecordGroupNode);
    CXML* interfaces = group(m_nInterfaceCount, u"InterfaceGroup", u"Interfaces", kInterfaceGroupNode);
    CXML* dispatches = group(m_nDispatchCount, u"DispInterfaceGroup", u"Dispinterfaces", kDispatchGroupNode);
    CXML* coclasses = group(m_nCoclassCount, u"CoclassGroup", u"CoClasses", kCoclassGroupNode);

    // Each type's node is made on its own (on a few threads: the types only
    // read the records), then added to its group in the order of the types.
    std::vector<const tagType*> types;
    // Types without a record are left out here because TypeNode reads bTopLevel of an interface
    // without checking the pointer.
    ForEachType([&types](const tagType& type) {
        if (type.pType) types.push_back(&type);
    });
    // The position is the TYPEKIND value: 0 enum, 1 record, 2 module, 3 interface, 4 dispatch, 5
    // coclass. Modules have no group, hence the null in the middle.
    CXML* const groups[] = {enums, records, nullptr, interfaces, dispatches, coclasses};  // by TYPEKIND
    // The vector has its full size before the threads start, and each call writes only the slot of
    // its own index, so no lock is needed.
    std::vector<std::unique_ptr<CXML>> nodes(types.size());
    lumora::ForEachIndexOnThreads(types.size(), TreeWorkersFor(types.size()),
                                  [this, &types, &nodes](std::size_t i) { nodes[i] = TypeNode(*types[i]); });
    // Nodes join their groups on this one thread, so the order does not depend on which worker
    // finished first. The range check comes before the index: aliases (6) and unions (7) lie past
    // the end of the table.
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int kind = types[i]->nTypeKind;
        if (nodes[i] && kind >= TKIND_ENUM && kind <= TKIND_COCLASS && groups[kind])
            groups[kind]->AddChild(std::move(nodes[i]));
    }
}

// Called from several threads at once, so it and the methods it calls may only read the shared
// records and write to the node made here. A null result means that the type has no entry of its
// own in a group.
std::unique_ptr<CXML> CVelCOMTlibToolbox::TypeNode(const tagType& type) const {
    auto node = std::make_unique<CXML>();
    switch (type.nTypeKind) {
    case TKIND_ENUM: EnumType2XML(static_cast<tagEnumType*>(type.pType), node.get()); break;
    case TKIND_RECORD: RecordType2XML(static_cast<tagRecordType*>(type.pType), node.get()); break;
    case TKIND_INTERFACE: {
        auto* pInterface = static_cast<tagInterfaceType*>(type.pType);
        if (!pInterface->bTopLevel) return nullptr;  // reached only as a base or a coclass member
        InterfaceType2XML(pInterface, node.get());
        break;
    }
    case TKIND_DISPATCH: DispatchType2XML(static_cast<tagDispatchType*>(type.pType), node.get()); break;
    case TKIND_COCLASS: CoclassType2XML(static_cast<tagCoclassType*>(type.pType), node.get()); break;
    default: return nullptr;
    }
    return node;
}

void CVelCOMTlibToolbox::EnumType2XML(tagEnumType* pEnum, CXML* node) const {
    if (!pEnum || !node) return;
    FillNode(node, u"Enum", pEnum->strName, &pEnum->strLink, kEnumNode);
    AddMemberNodes(node, pEnum->arrItems, u"EnumItem", kEnumItemNode);
}

void CVelCOMTlibToolbox::RecordType2XML(tagRecordType* pRecord, CXML* node) const {
    if (!pRecord || !node) return;
    FillNode(node, u"Record", pRecord->strName, &pRecord->strLink, kRecordNode);
    AddMemberNodes(node, pRecord->arrMembers, u"RecordItem", kRecordItemNode);
}

void CVelCOMTlibToolbox::InterfaceType2XML(tagInterfaceType* pInterface, CXML* node) const {
    if (!pInterface || !node) return;
    FillNode(node, u"Interface", pInterface->strName, &pInterface->strLink, kInterfaceNode);
    AddMemberNodes(node, pInterface->arrMethods, u"Method", kMethodNode);
    InheritedInterface2XML(node, pInterface);
}

// The Methods and Properties nodes appear only when they would have children. They carry no link,
// since they stand for no page.
void CVelCOMTlibToolbox::DispatchType2XML(tagDispatchType* pDispatch, CXML* node) const {
    if (!pDispatch || !node) return;
    FillNode(node, u"DispInterface", pDispatch->strName, &pDispatch->strLink, kDispatchNode);
    if (!pDispatch->arrMethods.IsEmpty()) {
        CXML* methods = AddNode(node, u"Methods", u"Methods", nullptr, kMethodsNode);
        AddMemberNodes(methods, pDispatch->arrMethods, u"Method", kMethodNode);
    }
    if (!pDispatch->arrProperties.IsEmpty()) {
        CXML* properties = AddNode(node, u"Properties", u"Properties", nullptr, kPropertiesNode);
        AddMemberNodes(properties, pDispatch->arrProperties, u"Property", kPropertyNode);
    }
    InheritedInterface2XML(node, pDispatch);
}

// Each interface of the coclass is repeated here as a full subtree, with members and bases.
// bTopLevel is not asked, so an interface missing from the interface group can still be found
// here.
void CVelCOMTlibToolbox::CoclassType2XML(tagCoclassType* pCoclass, CXML* node) const {
    if (!pCoclass || !node) return;
    FillNode(node, u"Coclass", pCoclass->strName, &pCoclass->strLink, kCoclassNode);
    for (const tagImplInterface* member : pCoclass->arrInterfaces) {
        if (!member) continue;
        // A member whose GUID is not among the collected types is left out without a message.
        const tagType* type = IsExistedInterface(member->strGUID);
        if (!type || !type->pType) continue;
        auto child = std::make_unique<CXML>();
        if (type->nTypeKind == TKIND_DISPATCH) DispatchType2XML(static_cast<tagDispatchType*>(type->pType), child.get());
        else if (type->nTypeKind == TKIND_INTERFACE) InterfaceType2XML(static_cast<tagInterfaceType*>(type->pType), child.get());
        else continue;
        node->AddChild(std::move(child));
    }
}

// The chain starts with the interface itself, so a base that leads back to it is noticed at once.
void CVelCOMTlibToolbox::InheritedInterface2XML(CXML* node, tagInterfaceType* pInterface) const {
    if (!pInterface) return;
    std::vector<const tagInterfaceType*> chain{pInterface};
    InheritedInterfaces2XML(node, pInterface->arrInherited, chain);
}

// The chain holds interface records only, and a dispinterface is not one, so it starts empty.
void CVelCOMTlibToolbox::InheritedInterface2XML(CXML* node, tagDispatchType* pDispatch) const {
    if (!pDispatch) return;
    std::vector<const tagInterfaceType*> chain;
    InheritedInterfaces2XML(node, pDispatch->arrInherited, chain);
}

void CVelCOMTlibToolbox::InheritedInterfaces2XML(CXML* node, const CStringArray& arrInherited,
                                                 std::vector<const tagInterfaceType*>& chain) const {
    if (!node || arrInherited.IsEmpty()) return;
    // Added before the bases are looked up, so the node stays, without children, when none of them
    // is found.
    CXML* inherited = AddNode(node, u"InheritedInterfaces", u"Inherited Interfaces", nullptr, kInheritedNode);
    for (const CString& guid : arrInherited) {
        void* value = nullptr;
        // Interfaces are looked up under their GUID with "_interface" added. The kind is checked
        // again before the cast, because the map holds untyped pointers.
        if (!m_mapTypes.Lookup(guid + u"_interface", value) || !value) continue;
        const tagType* type = static_cast<const tagType*>(value);
        if (type->nTypeKind != TKIND_INTERFACE || !type->pType) continue;
        const auto* base = static_cast<const tagInterfaceType*>(type->pType);
        // The base gets its node and methods before the check for a circle. If First has base
        // Second and Second has base First, the tree shows First, Second, and First once more, and
        // goes no deeper.
        CXML* baseNode = AddNode(inherited, u"Interface", base->strName, &base->strLink, kInterfaceNode);
        if (!IsStandardBase(base->strName)) AddMemberNodes(baseNode, base->arrMethods, u"Method", kMethodNode);
        // A circle of bases, or a chain deeper than any real one, only comes
        // from a damaged library: the chain ends where it would repeat.
        if (std::find(chain.begin(), chain.end(), base) != chain.end() || chain.size() >= kMaxInheritanceDepth)
            continue;
        // Pushed for the descent and popped after it, so the chain is the current path and not a
        // list of everything visited. A base reached through two branches is therefore expanded in
        // both.
        chain.push_back(base);
        InheritedInterfaces2XML(baseNode, base->arrInherited, chain);
        chain.pop_back();
    }
}

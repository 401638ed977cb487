#pragma once
// What an import gives a help project: the topics of a Word import's file
// list or the pages of a documented type library, added to the project's
// contents, index and files, with paths relative to the project's folder.

#include "platform/core/CString.h"

class CProject;
class CXML;

namespace lumora::project {

// The file list of a Word import (FileItem nodes below `fileList`): one
// contents item per item, nested as in the list, below contents item nParent
// (-1: at the end), and every topic in [FILES]. The first topic's path
// relative to the project, empty when the list has none.
CString AddFileListToProject(CProject& project, const CXML& fileList, int nParent = -1);

// The type tree of a documented library (the node that holds the TypeLibInfo
// element): the library page, then a book per group (enums, structs,
// interfaces, dispinterfaces, coclasses) with a page per type, below contents
// item nParent (-1: at the end); an index item for every type and member name,
// in alphabetical order; every page in [FILES]. The library page's path
// relative to the project, empty without a library.
CString AddTypeTreeToProject(CProject& project, const CXML& typeTree, int nParent = -1);

}  // namespace lumora::project

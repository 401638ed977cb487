#pragma once
// The browsable front of a documented library: index.html, made from the XML
// type tree, with a link to every page and member anchor, and the style
// sheet the pages and the contents share.

#include "platform/core/CString.h"

class CXML;

namespace lumora::typelib {

// The contents page of the TypeLibInfo node `library` at path. The tree's
// links begin with pagesPrefix (the output folder the pages were written
// to); on the contents page they begin with pagesHref ("pages/") instead.
// 0 on success, else the text writer's error.
int WriteContentsPage(const CXML& library, const CString& pagesPrefix, const CString& pagesHref, const CString& path);

// The style sheet of the pages' classes (../css/comtlib.css from a page).
int WriteStyleSheet(const CString& path);

}  // namespace lumora::typelib

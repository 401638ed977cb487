// The index of a compiled help file; CIndex's other operations serve projects.
#include "host/CIndex.h"

#include "app/chm/ChmSitemapReader.h"

int CIndex::GetIndexDataFromCHMFile(CString file, CXML* node, int /*mode: 1, paths for extraction, the only one*/) {
    if (!node) return FALSE;
    return lumora::chm::ReadSitemapToXML(file, lumora::chm::SitemapKind::Index, *node) ? TRUE : FALSE;
}

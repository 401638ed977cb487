// The contents of a compiled help file; CTOC's other operations serve projects.
#include "host/CTOC.h"

#include "app/chm/ChmSitemapReader.h"

int CTOC::GetTocDataFromCHMFile(CString file, CXML* node, int /*mode: 1, paths for extraction, the only one*/) {
    if (!node) return FALSE;
    return lumora::chm::ReadSitemapToXML(file, lumora::chm::SitemapKind::Contents, *node) ? TRUE : FALSE;
}

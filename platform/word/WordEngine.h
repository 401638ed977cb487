#pragma once
// The engine behind "Word.Application": automation objects (Application, Documents,
// Document, Range, Selection, Paragraphs, Paragraph, ListFormat) that answer Invoke
// by the dispatch IDs of Word's type library, over documents read from .docx.
// Creating "Word.Application" fails (class not registered) when LUMORA_WORD_ENGINE=none.

#include "platform/oleaut/Automation.h"

namespace lumora::word {

// Word.Application's class identifier {000209FF-0000-0000-C000-000000000046}.
inline constexpr CLSID CLSID_WordApplication{0x000209FF, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Registers the engine under "Word.Application"; done when this library is loaded.
void RegisterWordEngine();

// Dispatch IDs of the members the engine answers, by object.
namespace dispid {
inline constexpr DISPID ApplicationVisible = 0x17, ApplicationDocuments = 6, ApplicationSelection = 5,
                        ApplicationActiveDocument = 3, ApplicationQuit = 0x451;
inline constexpr DISPID DocumentsItem = 0, DocumentsCount = 2, DocumentsOpen = 0x12, DocumentsAdd = 0xe;
inline constexpr DISPID DocumentContent = 0x29, DocumentParagraphs = 0x10, DocumentRange = 0x7d0,
                        DocumentSelect = 0xffff, DocumentSaveAs = 0x178, DocumentClose = 0x451, DocumentFullName = 0x7d3;
inline constexpr DISPID RangeText = 0, RangeStart = 3, RangeEnd = 4, RangeListFormat = 0x44, RangeComputeStatistics = 0xb2,
                        RangeCopy = 0x78, RangePaste = 0x79;
inline constexpr DISPID SelectionStart = 3, SelectionEnd = 4, SelectionGoTo = 0xad;
inline constexpr DISPID ParagraphsItem = 0, ParagraphsCount = 2, ParagraphsFirst = 3, ParagraphsLast = 4;
inline constexpr DISPID ParagraphRange = 0, ParagraphOutlineLevel = 0xca, ParagraphNext = 0x144, ParagraphPrevious = 0x145;
inline constexpr DISPID ListFormatListType = 0x4a, ListFormatListString = 0x4b, ListFormatRemoveNumbers = 0xb9;
}  // namespace dispid

}  // namespace lumora::word

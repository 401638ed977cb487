// The shared WebHelp settings and the fixed tables that go with them.

#include "webhelp/CWebHelpHelper.h"

// This file holds the process-wide settings of a WebHelp build, the table of character sets and
// the routine that fills in the defaults. Before InitWebHelpSettings runs, the record has zero in
// its numbers and empty strings, so the views, the buttons and their texts are unset. The record
// is static, so every CWebHelpHelper reads and changes the same one.
tagWebHelpSettings CWebHelpHelper::m_WebHelpSettings;

// Settings store a row number of this table, so inserting, removing or sorting rows changes the
// meaning of nCharset, including its default. Column 0 is the display name and column 1 the
// charset name.
const WCHAR* const CWebHelpHelper::m_strCharset[kCharsetCount][2] = {
    {u"Arabic (ISO)", u"iso-8859-6"},
    {u"Arabic (Windows)", u"windows-1256"},
    {u"Baltic (ISO)", u"iso-8859-4"},
    {u"Baltic (Windows)", u"windows-1257"},
    {u"Central European (ISO)", u"iso-8859-2"},
    {u"Central European (Windows)", u"windows-1250"},
    {u"Chinese Simplified (GB2312)", u"gb2312"},
    {u"Chinese Simplified (HZ)", u"hz-gb-2312"},
    {u"Chinese Traditional (Big5)", u"big5"},
    {u"Cyrillic (ISO)", u"iso-8859-5"},
    {u"Cyrillic (KOI8-R)", u"koi8-r"},
    {u"Cyrillic (KOI8-U)", u"koi8-u"},
    {u"Cyrillic (Windows)", u"windows-1251"},
    {u"German (IA5)", u"x-IA5-German"},
    {u"Greek (ISO)", u"iso-8859-7"},
    {u"Greek (Windows)", u"windows-1253"},
    {u"Hebrew (ISO)", u"iso-8859-8"},
    {u"Hebrew (Windows)", u"windows-1255"},
    {u"Japanese (EUC)", u"euc-jp"},
    {u"Japanese (JIS)", u"iso-2022-jp"},
    {u"Japanese (Shift-JIS)", u"shift-jis"},
    {u"Korean", u"ks_c_5601"},
    {u"Korean (EUC)", u"euc-kr"},
    {u"Korean (ISO)", u"iso-2022-kr"},
    {u"Latin 3 (ISO)", u"iso-8859-3"},
    {u"Latin 9 (ISO)", u"iso-8859-15"},
    {u"Norwegian (IA5)", u"x-IA5-Norwegian"},
    {u"Swedish (IA5)", u"x-IA5-Swedish"},
    {u"Thai (Windows)", u"windows-874"},
    {u"Turkish (ISO)", u"iso-8859-9"},
    {u"Turkish (Windows)", u"windows-1254"},
    {u"Unicode", u"unicode"},
    {u"Unicode (Big-Endian)", u"unicodeFFFE"},
    {u"Unicode (UTF-7)", u"utf-7"},
    {u"Unicode (UTF-8)", u"utf-8"},
    {u"US-ASCII", u"us-ascii"},
    {u"Vietnamese (Windows)", u"windows-1258"},
    {u"Western European (ISO)", u"iso-8859-1"},
    {u"Western European (Windows)", u"windows-1252"},
};

// Writes only the fields listed here: strCHMFile, strProjectPath and strOutputFolder keep their
// values, so a repeated call does not clear the chosen input and output.
void CWebHelpHelper::InitWebHelpSettings() {
    tagWebHelpSettings& s = m_WebHelpSettings;
    s.bIndex = 1;
    s.bSearch = 1;
    s.bHome = 1;
    s.bNext = 1;
    s.bPrev = 1;
    s.bPrint = 1;
    s.strContentsCaption = u"Contents";
    s.strIndexCaption = u"Index";
    s.strSearchCaption = u"Search";
    s.strHomeTip = u"Home Page";
    s.strPrevTip = u"Previous Page";
    s.strNextTip = u"Next Page";
    s.strPrintTip = u"Print Page";
    s.strTitle = u"Online Web Help";
    // No maker's site to point to: the author names the Home address.
    s.strHomeURL.Empty();
    // Counting from 0, row 34 of m_strCharset is "Unicode (UTF-8)" with utf-8.
    s.nCharset = 34;
    s.nTemplate = 1;
    s.nMode = 1;
    s.strSourceFolderName = u"source";
}

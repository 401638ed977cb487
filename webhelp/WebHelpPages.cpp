// The frame and navigation pages of a WebHelp folder: index.html and the
// header, navigation, navigation-bar and main pages made from the chosen template.
//
// The title, captions, tips and home address come from the settings (the
// title often from a compiled help file) and are escaped for where they
// stand: HTML text in markup, a JavaScript string inside a <script> element.

#include "webhelp/CWebHelpHelper.h"

#include "text/CFileHelper.h"
#include "text/CPath.h"
#include "webhelp/TemplateText.h"

#include <initializer_list>

using lumora::webhelp::CutSection;
using lumora::webhelp::HtmlText;
using lumora::webhelp::HtmlUrl;
using lumora::webhelp::ReplaceEscaped;

namespace {

// Writes index.html from literal markup and the other pages by filling placeholders in the files
// of the chosen template. The functions for the contents, index and search views only pick file
// names and pass them to one of two workers, WebHelp_OutputTemplatePage or
// WebHelp_OutputHeaderPage. The header worker also inserts button sections, which kButtons ties to
// their settings. The pages return no result: reading and writing go through helpers that record a
// failed file. FindMissingTemplateFiles can run beforehand, as it only looks for the files and
// writes nothing.
constexpr const WCHAR* kCharset = u"utf-8";

// A placeholder inside a button section and the setting that replaces it.
struct SectionValue {
    const WCHAR* placeholder;
    // A pointer to a member lets the constant table name a setting before any settings object
    // exists; ButtonSectionText applies it to the one it is given.
    CString tagWebHelpSettings::*value;
    // Chooses HtmlUrl over HtmlText, since an address needs different escaping from a caption or
    // tip.
    bool isAddress;
};

// Ties a spot on the header page to the part of whheaderbtn.tmpl between the two markers. That
// part replaces pagePlaceholder once its own values are filled in.
struct ButtonSection {
    const WCHAR* pagePlaceholder;
    const WCHAR* startMarker;
    const WCHAR* endMarker;
    int tagWebHelpSettings::*shown;  // null: always shown
    // An initializer_list does not own its elements. Those of kButtons last because the table
    // itself is static; an entry copied out of a temporary would refer to values that are gone.
    std::initializer_list<SectionValue> values;
};

// In the order the sections are filled.
const ButtonSection kButtons[] = {
    {u"#btnhomereplace#", u"#btnhomestart#", u"#btnhomeend#", &tagWebHelpSettings::bHome,
     {{u"#homepagereplace#", &tagWebHelpSettings::strHomeURL, true},
      {u"#hometipreplace#", &tagWebHelpSettings::strHomeTip, false}}},
    {u"#btncontentsreplace#", u"#btncontentsstart#", u"#btncontentsend#", nullptr,
     {{u"#txtcontentsreplace#", &tagWebHelpSettings::strContentsCaption, false}}},
    {u"#btnindexreplace#", u"#btnindexstart#", u"#btnindexend#", &tagWebHelpSettings::bIndex,
     {{u"#txtindexreplace#", &tagWebHelpSettings::strIndexCaption, false}}},
    {u"#btnsearchreplace#", u"#btnsearchstart#", u"#btnsearchend#", &tagWebHelpSettings::bSearch,
     {{u"#txtsearchreplace#", &tagWebHelpSettings::strSearchCaption, false}}},
    {u"#btnprintreplace#", u"#btnprintstart#", u"#btnprintend#", &tagWebHelpSettings::bPrint,
     {{u"#printtipreplace#", &tagWebHelpSettings::strPrintTip, false}}},
    {u"#btnprevreplace#", u"#btnprevstart#", u"#btnprevend#", &tagWebHelpSettings::bPrev,
     {{u"#prevtipreplace#", &tagWebHelpSettings::strPrevTip, false}}},
    {u"#btnnextreplace#", u"#btnnextstart#", u"#btnnextend#", &tagWebHelpSettings::bNext,
     {{u"#nexttipreplace#", &tagWebHelpSettings::strNextTip, false}}},
};

// The section of a shown button with its own placeholders filled; empty for a
// hidden button or missing markers.
CString ButtonSectionText(const ButtonSection& button, const CString& buttonText, const tagWebHelpSettings& settings) {
    CString section;
    // The parentheses are needed, because ! binds tighter than the member pointer operator. A null
    // pointer, as for Contents, skips the test.
    if (button.shown && !(settings.*button.shown)) return section;
    if (!CutSection(buttonText, button.startMarker, button.endMarker, section)) return section;
    for (const SectionValue& value : button.values) {
        // Reads as settings.*(value.value): the field of the table entry is taken first, then
        // applied to the settings.
        const CString& text = settings.*value.value;
        section.Replace(value.placeholder, value.isAddress ? HtmlUrl(text.View()) : HtmlText(text.View()));
    }
    return section;
}

CString OutputPath(const CString& folder, const WCHAR* name) { return CPath::AddBackSlash(folder, 1) + name; }

// The template files that the pages (and the header script of the base
// files) are made from, with the setting that leaves a view's pages out.
struct PageTemplate {
    // The bare file name; GetTemplateFilePath puts the folder of the chosen template before it.
    const WCHAR* file;
    int tagWebHelpSettings::*shown;  // null: always read
};

// The first six are needed by every build, then four belong to the index view and four to the
// search view. A template that a page newly reads has to be added here too, or
// FindMissingTemplateFiles cannot report it.
constexpr PageTemplate kPageTemplates[] = {
    {u"whheader_js.tmpl", nullptr},  {u"whheaderbtn.tmpl", nullptr},
    {u"whheaderc.tmpl", nullptr},    {u"whnavc.tmpl", nullptr},
    {u"whnavcbars.tmpl", nullptr},   {u"whcontents.tmpl", nullptr},
    {u"whheaderi.tmpl", &tagWebHelpSettings::bIndex},  {u"whnavi.tmpl", &tagWebHelpSettings::bIndex},
    {u"whnavibars.tmpl", &tagWebHelpSettings::bIndex}, {u"whindex.tmpl", &tagWebHelpSettings::bIndex},
    {u"whheaders.tmpl", &tagWebHelpSettings::bSearch},  {u"whnavs.tmpl", &tagWebHelpSettings::bSearch},
    {u"whnavsbars.tmpl", &tagWebHelpSettings::bSearch}, {u"whsearch.tmpl", &tagWebHelpSettings::bSearch},
};

}  // namespace

// Returns the full paths of the absent files, so an empty array means that every template needed
// by the current settings was found. With bSearch 0, for example, the four search templates are
// not looked for.
CStringArray CWebHelpHelper::FindMissingTemplateFiles() const {
    CStringArray missing;
    for (const PageTemplate& page : kPageTemplates) {
        if (page.shown && !(m_WebHelpSettings.*page.shown)) continue;
        const CString path = GetTemplateFilePath(page.file);
        // Any result other than 2 counts as missing.
        if (CFileHelper::Existence(path) != 2) missing.Add(path);
    }
    return missing;
}

// Needs no template file, so it is written even when the template folder is incomplete.
void CWebHelpHelper::WebHelp_OutputIndexPage(CString strOutputFolder) {
    CString page;
    CString line;
    page += u"<html>\r\n";
    page += u"<head>\r\n";
    // The declared charset has to agree with the encoding WriteWebHelpTextFile uses, which is
    // UTF-8.
    line.Format(u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\r\n", kCharset);
    page += line;
    // The title goes in as an argument and not as part of the format, so a percent sign in it
    // stays plain text. The temporary from HtmlText lives until the call ends, which keeps its
    // pointer valid.
    line.Format(u"<title>%s</title>\r\n", HtmlText(m_WebHelpSettings.strTitle.View()).GetString());
    page += line;
    // The addresses are relative to index.html. These scripts stand before the inline one because
    // a browser runs them in order, and the inline one uses what they define.
    page += u"<script type=\"text/JavaScript\" src=\"whfiles/contentsdata.js\"></script>\r\n";
    page += u"<script type=\"text/JavaScript\" src=\"whfiles/whcontents.js\"></script>\r\n";
    page += u"<script type=\"text/JavaScript\" src=\"whfiles/whhelper.js\"></script>\r\n";
    page += u"<script type=\"text/javascript\" src=\"whfiles/index.js\"></script>\r\n";
    page += u"</head>\r\n";
    page += u"<script type=\"text/JavaScript\">\r\n";
    // The frames are written by script because the content address is known only in the browser.
    // The outer set gives the header 32 pixels and the rest to the inner set, whose navigation
    // column is 250 pixels wide.
    page += u"document.write('<frameset rows=\"32,*\" frameborder=\"yes\" framespacing=\"1\" border=\"0\" "
            u"bordercolor=\"#000000\">');\r\n";
    page += u"document.write('<frame name=\"header\" src=\"whheaderc.html\" noresize scrolling=\"no\" "
            u"id=\"whHeader\">');\r\n";
    page += u"document.write('<frameset cols=\"250,*\" frameborder=\"yes\" border=\"4\" id=\"whPfset\">');\r\n";
    page += u"document.write('<frame name=\"toc\" src=\"whnavc.html\" >');\r\n";
    // F is not defined in this markup, so one of the scripts loaded above must set it before this
    // line runs.
    page += u"document.write('<frame name=\"content\" src=\"' + F + '\" >');\r\n";
    // Closes the inner set of columns; the next line closes the outer set of rows.
    page += u"document.write('</frameset>');\r\n";
    page += u"document.write('</frameset>');\r\n";
    page += u"</script>\r\n";
    // Without JavaScript no frame is written at all, so the reader gets a plain link to the
    // contents navigation page.
    page += u"<noscript><p>To display this page you need a browser with JavaScript support.</p>"
            u"<a href=\"whnavc.html\">Help Contents</a></noscript>\r\n";
    page += u"</html>\r\n";
    WriteWebHelpTextFile(OutputPath(strOutputFolder, u"index.html"), page);
}

// The levels of nReplace build on each other, which relies on their numeric order:
// kReplaceCharsetAndTitle also passes the first test and gets both replacements, while
// kReplaceNothing passes neither.
void CWebHelpHelper::WebHelp_OutputTemplatePage(CString strOutputFolder, const WCHAR* pszTemplate,
                                                const WCHAR* pszOutput, int nReplace) {
    CString page;
    // ReadTemplateText has already recorded the missing file, and no output page is written.
    if (!ReadTemplateText(pszTemplate, page)) return;
    if (nReplace >= kReplaceCharset) page.Replace(u"#charserreplace#", kCharset);
    // The title is free text and needs escaping for the place where it stands; the charset is a
    // fixed word, so a plain Replace is enough for it.
    if (nReplace >= kReplaceCharsetAndTitle) ReplaceEscaped(page, u"#titlereplace#", m_WebHelpSettings.strTitle.View());
    WriteWebHelpTextFile(OutputPath(strOutputFolder, pszOutput), page);
}

void CWebHelpHelper::WebHelp_OutputHeaderPage(CString strOutputFolder, const WCHAR* pszTemplate,
                                              const WCHAR* pszOutput) {
    CString page;
    if (!ReadTemplateText(pszTemplate, page)) return;
    page.Replace(u"#charserreplace#", kCharset);
    // Charset and title are filled before the button sections go in, so neither placeholder is
    // searched for inside the button texts.
    ReplaceEscaped(page, u"#titlereplace#", m_WebHelpSettings.strTitle.View());
    CString buttonText;
    // Read once for all buttons and before anything is written: if it is missing, there is no
    // header page, rather than one with raw placeholders.
    if (!ReadTemplateText(u"whheaderbtn.tmpl", buttonText)) return;
    for (const ButtonSection& button : kButtons) {
        // A hidden button still has its placeholder replaced, by empty text: with bPrint 0,
        // #btnprintreplace# simply disappears from the page.
        page.Replace(button.pagePlaceholder, ButtonSectionText(button, buttonText, m_WebHelpSettings));
    }
    WriteWebHelpTextFile(OutputPath(strOutputFolder, pszOutput), page);
}

void CWebHelpHelper::WebHelp_Output_Toc_HeaderPage(CString strOutputFolder) {
    WebHelp_OutputHeaderPage(strOutputFolder, u"whheaderc.tmpl", u"whheaderc.html");
}
// Does not look at bIndex, so leaving out a hidden view is up to the caller; the same holds for
// the other index and search pages.
void CWebHelpHelper::WebHelp_Output_Index_HeaderPage(CString strOutputFolder) {
    WebHelp_OutputHeaderPage(strOutputFolder, u"whheaderi.tmpl", u"whheaderi.html");
}
void CWebHelpHelper::WebHelp_Output_Search_HeaderPage(CString strOutputFolder) {
    WebHelp_OutputHeaderPage(strOutputFolder, u"whheaders.tmpl", u"whheaders.html");
}

// The navigation pages have no placeholder filled; their text is only read and written again as
// UTF-8.
void CWebHelpHelper::WebHelp_Output_Toc_NavPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavc.tmpl", u"whnavc.html", kReplaceNothing);
}
void CWebHelpHelper::WebHelp_Output_Index_NavPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavi.tmpl", u"whnavi.html", kReplaceNothing);
}
void CWebHelpHelper::WebHelp_Output_Search_NavPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavs.tmpl", u"whnavs.html", kReplaceNothing);
}

// The navigation bars get the charset but no title, so a title placeholder in their templates
// would remain in the output.
void CWebHelpHelper::WebHelp_Output_Toc_NavBarPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavcbars.tmpl", u"whnavcbars.html", kReplaceCharset);
}
void CWebHelpHelper::WebHelp_Output_Index_NavBarPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavibars.tmpl", u"whnavibars.html", kReplaceCharset);
}
void CWebHelpHelper::WebHelp_Output_Search_NavBarPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whnavsbars.tmpl", u"whnavsbars.html", kReplaceCharset);
}

// The main pages get both the charset and the escaped title.
void CWebHelpHelper::WebHelp_Output_Toc_MainPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whcontents.tmpl", u"whcontents.html", kReplaceCharsetAndTitle);
}
void CWebHelpHelper::WebHelp_Output_Index_MainPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whindex.tmpl", u"whindex.html", kReplaceCharsetAndTitle);
}
void CWebHelpHelper::WebHelp_Output_Search_MainPage(CString strOutputFolder) {
    WebHelp_OutputTemplatePage(strOutputFolder, u"whsearch.tmpl", u"whsearch.html", kReplaceCharsetAndTitle);
}

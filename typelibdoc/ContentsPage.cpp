#include "typelibdoc/ContentsPage.h"

#include "host/CXML.h"
#include "platform/core/Resources.h"
#include "text/CTextFileWriter.h"
#include "typelibdoc/HtmlText.h"

namespace lumora::typelib {
namespace {

CString Html(const CString& text) { return HtmlText(text.View()); }

// Shows the types whose name, or one of whose members, holds the filter text;
// a type shown for its members opens on them.
constexpr const WCHAR* kFilterScript = uR"(<script>
const filter = document.getElementById('filter');
filter.addEventListener('input', () => {
  const text = filter.value.trim().toLowerCase();
  for (const group of document.querySelectorAll('section.group')) {
    let shown = 0;
    for (const type of group.querySelectorAll(':scope > ul > li')) {
      const named = !text || type.querySelector('a').textContent.toLowerCase().includes(text);
      let members = 0;
      for (const member of type.querySelectorAll('.members > li:not(.heading)')) {
        const hit = named || member.textContent.toLowerCase().includes(text);
        member.hidden = !hit;
        if (hit) ++members;
      }
      const details = type.querySelector('details');
      if (details && text && !named && members) details.open = true;
      type.hidden = !named && !members;
      if (!type.hidden) ++shown;
    }
    group.hidden = shown === 0;
  }
});
</script>
)";

bool HasTag(const CXML& node, const WCHAR* tag) { return node.GetTagName() == CString(tag); }

class ContentsWriter {
public:
    ContentsWriter(const CString& pagesPrefix, const CString& pagesHref)
        : m_pagesPrefix(pagesPrefix), m_pagesHref(pagesHref) {}

    CString Page(const CXML& library) {
        const CString name = Html(library.GetAttr(u"name"));
        m_out = u"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        m_out += u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
        m_out += u"<title>" + name + u"</title>\n<link rel=\"stylesheet\" href=\"css/comtlib.css\">\n</head>\n";
        m_out += u"<body class=\"contents\">\n<h1>" + name + u"</h1>\n";
        m_out += u"<p class=\"library\">" + Link(library, u"Library attributes") + u"</p>\n";
        m_out += u"<p class=\"filter\"><input id=\"filter\" type=\"search\" placeholder=\"Filter types and members\" "
                 u"aria-label=\"Filter types and members\"></p>\n";
        for (int i = 0; i < library.GetChildCount(); ++i) Group(*library.GetChildAt(i));
        m_out += kFilterScript;
        m_out += u"</body>\n</html>\n";
        return m_out;
    }

private:
    // The tree's link as seen from the contents page.
    CString Href(const CString& link) const {
        if (link.View().starts_with(m_pagesPrefix.View())) return m_pagesHref + link.Mid(m_pagesPrefix.GetLength());
        return link;
    }

    CString Link(const CXML& node, const CString& text) const {
        if (!node.HasAttr(u"link")) return Html(text);
        return u"<a href=\"" + Html(Href(node.GetAttr(u"link"))) + u"\">" + Html(text) + u"</a>";
    }

    CString Link(const CXML& node) const { return Link(node, node.GetAttr(u"name")); }

    void Group(const CXML& group) {
        m_out += u"<section class=\"group\">\n<h2>" + Html(group.GetAttr(u"name")) +
                 CString(Format(u" <span class=\"count\">(%ld)</span></h2>\n", group.GetChildCount()));
        m_out += u"<ul>\n";
        for (int i = 0; i < group.GetChildCount(); ++i) Type(*group.GetChildAt(i));
        m_out += u"</ul>\n</section>\n";
    }

    // One type: its link, its bases, and its members folded away below it.
    void Type(const CXML& type) {
        const CString heading = Link(type) + Bases(type);
        CString members;
        for (int i = 0; i < type.GetChildCount(); ++i) Members(*type.GetChildAt(i), members);
        if (members.IsEmpty()) {
            m_out += u"<li>" + heading + u"</li>\n";
            return;
        }
        m_out += u"<li><details><summary>" + heading + u"</summary>\n<ul class=\"members\">\n" + members +
                 u"</ul></details></li>\n";
    }

    void Members(const CXML& node, CString& out) const {
        if (HasTag(node, u"InheritedInterfaces")) return;  // shown as the bases
        if (HasTag(node, u"Methods") || HasTag(node, u"Properties")) {
            out += u"<li class=\"heading\">" + Html(node.GetAttr(u"name")) + u"</li>\n";
            for (int i = 0; i < node.GetChildCount(); ++i) Members(*node.GetChildAt(i), out);
            return;
        }
        out += u"<li>" + Link(node);
        if (HasTag(node, u"Interface")) out += u"<span class=\"kind\">interface</span>";
        else if (HasTag(node, u"DispInterface")) out += u"<span class=\"kind\">dispinterface</span>";
        out += u"</li>\n";
    }

    // The chain of bases, nearest first: " : IBase : IUnknown".
    CString Bases(const CXML& type) const {
        CString text;
        const CXML* level = &type;
        while (const CXML* inherited = level->GetChildByTagName(u"InheritedInterfaces")) {
            const CXML* base = inherited->GetChildAt(0);
            if (!base) break;
            for (int i = 0; i < inherited->GetChildCount(); ++i)
                text += (i == 0 ? CString(u" : ") : CString(u", ")) + Link(*inherited->GetChildAt(i));
            level = base;
        }
        return text.IsEmpty() ? text : u"<span class=\"bases\">" + text + u"</span>";
    }

    CString m_pagesPrefix;
    CString m_pagesHref;
    CString m_out;
};

int WriteText(const CString& path, const CString& text) {
    CTextFileWriter writer;
    const int opened = writer.OpenTextFile(path, ENC_UTF8, 0, 0);
    if (opened != 0) return opened;
    writer.WriteUTF16LETextToFile(text);
    return writer.CloseTextFile();
}

}  // namespace

int WriteContentsPage(const CXML& library, const CString& pagesPrefix, const CString& pagesHref, const CString& path) {
    return WriteText(path, ContentsWriter(pagesPrefix, pagesHref).Page(library));
}

int WriteStyleSheet(const CString& path) {
    const std::span<const BYTE> css = ResourceBytes(u"VelTypeLibDoc", u"CSS", u"COMTLIB");
    const std::string_view text(reinterpret_cast<const char*>(css.data()), css.size());
    return WriteText(path, CString(FromUtf8(text)));
}

}  // namespace lumora::typelib

#include "typelibdoc/ContentsPage.h"

#include "host/CXML.h"
#include "platform/core/Resources.h"
#include "platform/core/Thread.h"
#include "text/CTextFileWriter.h"
#include "typelibdoc/HtmlText.h"

#include <algorithm>
#include <functional>
#include <vector>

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

bool HasTag(const CXML& node, const WCHAR* tag) { return std::u16string_view(node.GetTagName()) == tag; }

// Hands the page to `emit` piece by piece (its head, each type's item, its
// end), so that the whole page is never held at once; the parts of a type
// are gathered in buffers that are reused from type to type.
class ContentsWriter {
public:
    ContentsWriter(const CString& pagesPrefix, const CString& pagesHref)
        : m_pagesPrefix(pagesPrefix), m_pagesHref(pagesHref) {}

    using Emit = std::function<void(const CString&)>;

    void Page(const CXML& library, const Emit& emit) {
        const CString name = Html(library.GetAttr(u"name"));
        m_out = u"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        m_out += u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
        m_out += u"<title>" + name + u"</title>\n<link rel=\"stylesheet\" href=\"css/comtlib.css\">\n</head>\n";
        m_out += u"<body class=\"contents\">\n<h1>" + name + u"</h1>\n";
        m_out += u"<p class=\"library\">";
        AppendLink(m_out, library, u"Library attributes");
        m_out += u"</p>\n";
        m_out += u"<p class=\"filter\"><input id=\"filter\" type=\"search\" placeholder=\"Filter types and members\" "
                 u"aria-label=\"Filter types and members\"></p>\n";
        for (int i = 0; i < library.GetChildCount(); ++i) Group(*library.GetChildAt(i), emit);
        m_out += kFilterScript;
        m_out += u"</body>\n</html>\n";
        emit(m_out);
    }

private:
    // The node's link (as seen from the contents page) around the text; the text alone without a link.
    void AppendLink(CString& out, const CXML& node, std::u16string_view text) {
        if (!node.HasAttr(u"link")) {
            AppendHtmlText(out, text);
            return;
        }
        const CString link = node.GetAttr(u"link");
        if (link.View().starts_with(m_pagesPrefix.View())) {
            m_href = m_pagesHref;
            m_href.Str() += link.View().substr(static_cast<std::size_t>(m_pagesPrefix.GetLength()));
        } else {
            m_href = link;
        }
        out += u"<a href=\"";
        AppendHtmlText(out, m_href.View());
        out += u"\">";
        AppendHtmlText(out, text);
        out += u"</a>";
    }

    void AppendLink(CString& out, const CXML& node) { AppendLink(out, node, node.GetAttr(u"name").View()); }

    // Everything written before the group goes out with its head.
    void Group(const CXML& group, const Emit& emit) {
        m_out += u"<section class=\"group\">\n<h2>";
        AppendHtmlText(m_out, group.GetAttr(u"name").View());
        m_out += CString(Format(u" <span class=\"count\">(%ld)</span></h2>\n", group.GetChildCount()));
        m_out += u"<ul>\n";
        emit(m_out);
        m_out.Empty();
        for (CString& item : TypeItems(group)) {
            emit(item);
            item = CString();
        }
        m_out += u"</ul>\n</section>\n";
    }

    // The items of the group's types, made side by side: they only read the tree.
    std::vector<CString> TypeItems(const CXML& group) const {
        const auto count = static_cast<std::size_t>(group.GetChildCount());
        std::vector<CString> items(count);
        const auto threads = static_cast<unsigned>(std::min<std::size_t>({WorkerThreadCount(), kMaxThreads, count / kTypesPerThread + 1}));
        // One writer (its buffers) per item: they are small beside the items.
        ForEachIndexOnThreads(count, threads, [&](std::size_t i) {
            ContentsWriter(m_pagesPrefix, m_pagesHref).Type(*group.GetChildAt(static_cast<int>(i)), items[i]);
        });
        return items;
    }

    // One type: its link, its bases, and its members folded away below it.
    void Type(const CXML& type, CString& out) {
        m_heading.Empty();
        AppendLink(m_heading, type);
        AppendBases(m_heading, type);
        m_members.Empty();
        for (int i = 0; i < type.GetChildCount(); ++i) Members(*type.GetChildAt(i), m_members);
        if (m_members.IsEmpty()) {
            out += u"<li>";
            out += m_heading;
            out += u"</li>\n";
            return;
        }
        out += u"<li><details><summary>";
        out += m_heading;
        out += u"</summary>\n<ul class=\"members\">\n";
        out += m_members;
        out += u"</ul></details></li>\n";
    }

    static constexpr std::size_t kMaxThreads = 8;
    static constexpr std::size_t kTypesPerThread = 16;

    void Members(const CXML& node, CString& out) {
        if (HasTag(node, u"InheritedInterfaces")) return;  // shown as the bases
        if (HasTag(node, u"Methods") || HasTag(node, u"Properties")) {
            out += u"<li class=\"heading\">";
            AppendHtmlText(out, node.GetAttr(u"name").View());
            out += u"</li>\n";
            for (int i = 0; i < node.GetChildCount(); ++i) Members(*node.GetChildAt(i), out);
            return;
        }
        out += u"<li>";
        AppendLink(out, node);
        if (HasTag(node, u"Interface")) out += u"<span class=\"kind\">interface</span>";
        else if (HasTag(node, u"DispInterface")) out += u"<span class=\"kind\">dispinterface</span>";
        out += u"</li>\n";
    }

    // The chain of bases, nearest first: " : IBase : IUnknown".
    void AppendBases(CString& out, const CXML& type) {
        const std::size_t start = out.Str().size();
        out += u"<span class=\"bases\">";
        const std::size_t first = out.Str().size();
        const CXML* level = &type;
        while (const CXML* inherited = level->GetChildByTagName(u"InheritedInterfaces")) {
            const CXML* base = inherited->GetChildAt(0);
            if (!base) break;
            for (int i = 0; i < inherited->GetChildCount(); ++i) {
                out += i == 0 ? u" : " : u", ";
                AppendLink(out, *inherited->GetChildAt(i));
            }
            level = base;
        }
        if (out.Str().size() == first) out.Str().resize(start);
        else out += u"</span>";
    }

    CString m_pagesPrefix;
    CString m_pagesHref;
    CString m_out;
    CString m_heading;
    CString m_members;
    CString m_href;
};

// A UTF-8 file of the pieces that write() hands on.
int WriteText(const CString& path, const std::function<void(const ContentsWriter::Emit&)>& write) {
    CTextFileWriter writer;
    const int opened = writer.OpenTextFile(path, ENC_UTF8, 0, 0);
    if (opened != 0) return opened;
    write([&writer](const CString& piece) { writer.WriteUTF16LETextToFile(piece); });
    return writer.CloseTextFile();
}

int WriteText(const CString& path, const CString& text) {
    return WriteText(path, [&text](const ContentsWriter::Emit& emit) { emit(text); });
}

}  // namespace

int WriteContentsPage(const CXML& library, const CString& pagesPrefix, const CString& pagesHref, const CString& path) {
    return WriteText(path, [&](const ContentsWriter::Emit& emit) { ContentsWriter(pagesPrefix, pagesHref).Page(library, emit); });
}

int WriteStyleSheet(const CString& path) {
    const std::span<const BYTE> css = ResourceBytes(u"VelTypeLibDoc", u"CSS", u"COMTLIB");
    const std::string_view text(reinterpret_cast<const char*>(css.data()), css.size());
    return WriteText(path, CString(FromUtf8(text)));
}

}  // namespace lumora::typelib

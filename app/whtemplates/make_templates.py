#!/usr/bin/env python3
"""Writes the five WebHelp page templates (general, default, xpblue, xpgreen,
xpsilver): the fifteen .tmpl files of each folder. The templates share their
markup and differ in colour scheme; edit the markup or a scheme here and run

    python3 app/whtemplates/make_templates.py

The build fills the placeholders (#charserreplace#, #titlereplace#, the
#btn...replace# button sections cut from whheaderbtn.tmpl between their
#btn...start# and #btn...end# markers). The pages load the runtime of
whfiles/ (whhelper.js, whtree.js, whindex.js, whsearch.js, the style sheets);
whheader_js.tmpl becomes whfiles/whheader.js with the tab colours.
The button images come from webhelp/resources/make_images.py.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Each scheme: the header (background, title text, bottom edge, button hover),
# the tabs (plain and selected: edge, face, text) and the panes.
SCHEMES = {
    'general': {
        'name': 'General',
        'header_bg': '#ececec', 'header_text': '#222222', 'header_edge': '#b8b8b8', 'hover': 'rgba(0,0,0,0.06)',
        'tab': ('#bdbdbd', '#e4e4e4', '#3a3a3a'), 'tab_selected': ('#8c8c8c', '#ffffff', '#000000'),
        'pane_bg': '#ffffff', 'pane_text': '#222222', 'accent': '#555555', 'select_bg': '#e2e2e2',
        'select_text': '#000000', 'hover_bg': '#f0f0f0', 'border': '#c4c4c4', 'bar_bg': '#f2f2f2',
        'bar_edge': '#c9c9c9', 'focus': '#333333', 'title_shadow': 'none', 'tab_radius': '0',
    },
    'default': {
        'name': 'Default',
        'header_bg': '#eef2f7', 'header_text': '#1d2b3a', 'header_edge': '#c3ccd8', 'hover': 'rgba(47,111,179,0.10)',
        'tab': ('#c3ccd8', '#f4f6f9', '#46525f'), 'tab_selected': ('#2f6fb3', '#ffffff', '#1d4f86'),
        'pane_bg': '#ffffff', 'pane_text': '#1f2933', 'accent': '#2f6fb3', 'select_bg': '#dbe8f7',
        'select_text': '#0b2a4a', 'hover_bg': '#eef3f9', 'border': '#c3ccd8', 'bar_bg': '#f4f6f9',
        'bar_edge': '#d3dae3', 'focus': '#1a5fb4', 'title_shadow': 'none', 'tab_radius': '5px',
    },
    'xpblue': {
        'name': 'XP Blue',
        'header_bg': '#2a64d0', 'header_text': '#ffffff', 'header_edge': '#0f3a9e', 'hover': 'rgba(255,255,255,0.22)',
        'tab': ('#2a50a8', '#d7e4fb', '#0c2e7a'), 'tab_selected': ('#f2a83a', '#ffffff', '#0a2a72'),
        'pane_bg': '#f1f5fd', 'pane_text': '#10275e', 'accent': '#1f5bd6', 'select_bg': '#c4d6fa',
        'select_text': '#06205c', 'hover_bg': '#dde7fb', 'border': '#7f9ddb', 'bar_bg': '#d7e4fb',
        'bar_edge': '#9ab3e6', 'focus': '#e08a00', 'title_shadow': '0 1px 0 rgba(0,0,0,0.35)', 'tab_radius': '5px',
    },
    'xpgreen': {
        'name': 'XP Green',
        'header_bg': '#547024', 'header_text': '#ffffff', 'header_edge': '#5a7128', 'hover': 'rgba(255,255,255,0.25)',
        'tab': ('#6b8236', '#eef2dc', '#3b4a17'), 'tab_selected': ('#e39b32', '#ffffff', '#2e3b0f'),
        'pane_bg': '#f7f9ee', 'pane_text': '#2c3712', 'accent': '#5d7a2a', 'select_bg': '#dde7bc',
        'select_text': '#24300a', 'hover_bg': '#edf2d9', 'border': '#a9bb7d', 'bar_bg': '#e9eed3',
        'bar_edge': '#bccb95', 'focus': '#c27a12', 'title_shadow': '0 1px 0 rgba(0,0,0,0.35)', 'tab_radius': '5px',
    },
    'xpsilver': {
        'name': 'XP Silver',
        'header_bg': '#dcdde6', 'header_text': '#2b2d3c', 'header_edge': '#9a9cb0', 'hover': 'rgba(255,255,255,0.6)',
        'tab': ('#a2a4b6', '#ededf3', '#3e4052'), 'tab_selected': ('#6b6e8a', '#ffffff', '#1e2030'),
        'pane_bg': '#f8f8fb', 'pane_text': '#262838', 'accent': '#5f6478', 'select_bg': '#dcdde9',
        'select_text': '#1b1d2b', 'hover_bg': '#ececf3', 'border': '#b3b5c6', 'bar_bg': '#e8e8f0',
        'bar_edge': '#c3c5d3', 'focus': '#4a4e6e', 'title_shadow': '0 1px 0 rgba(255,255,255,0.8)', 'tab_radius': '5px',
    },
}

# The dark scheme of each template (prefers-color-scheme: dark), same keys as
# above plus the fields of the index and search forms; the light scheme is the
# template's own colours above.
DARK = {
    'general': {
        'header_bg': '#2b2b2b', 'header_text': '#ececec', 'header_edge': '#4a4a4a', 'hover': 'rgba(255,255,255,0.10)',
        'tab': ('#4a4a4a', '#333333', '#d0d0d0'), 'tab_selected': ('#9a9a9a', '#1e1e1e', '#ffffff'),
        'pane_bg': '#1e1e1e', 'pane_text': '#e0e0e0', 'accent': '#5a5a5a', 'select_bg': '#3a3a3a',
        'select_text': '#ffffff', 'hover_bg': '#2a2a2a', 'border': '#555555', 'bar_bg': '#262626',
        'bar_edge': '#3c3c3c', 'focus': '#cccccc', 'field_bg': '#121212', 'field_text': '#e8e8e8', 'hint': '#a8a8a8',
    },
    'default': {
        'header_bg': '#1b2430', 'header_text': '#e6edf5', 'header_edge': '#2f3d4f', 'hover': 'rgba(120,170,230,0.16)',
        'tab': ('#2f3d4f', '#222d3a', '#b8c6d6'), 'tab_selected': ('#5b9bdc', '#111820', '#9cc8f5'),
        'pane_bg': '#111820', 'pane_text': '#dde5ee', 'accent': '#2f6fb3', 'select_bg': '#1f3a5a',
        'select_text': '#ffffff', 'hover_bg': '#1a2533', 'border': '#34455a', 'bar_bg': '#18212c',
        'bar_edge': '#2a3848', 'focus': '#7fb2ea', 'field_bg': '#0b1118', 'field_text': '#e6edf5', 'hint': '#9aa8b8',
    },
    'xpblue': {
        'header_bg': '#14306e', 'header_text': '#ffffff', 'header_edge': '#0a1d48', 'hover': 'rgba(255,255,255,0.16)',
        'tab': ('#2a4c9a', '#1a2f5e', '#c8d8fa'), 'tab_selected': ('#f2a83a', '#0d1a38', '#ffd089'),
        'pane_bg': '#0d1a38', 'pane_text': '#dbe6fb', 'accent': '#2f63c9', 'select_bg': '#23418a',
        'select_text': '#ffffff', 'hover_bg': '#162a55', 'border': '#2f4f94', 'bar_bg': '#12244c',
        'bar_edge': '#26437f', 'focus': '#f2a83a', 'field_bg': '#08122a', 'field_text': '#e6eefc', 'hint': '#9fb3de',
    },
    'xpgreen': {
        'header_bg': '#34441a', 'header_text': '#f3f7e6', 'header_edge': '#222d0f', 'hover': 'rgba(255,255,255,0.14)',
        'tab': ('#55692b', '#283313', '#dbe5bf'), 'tab_selected': ('#e39b32', '#161d09', '#f5c67e'),
        'pane_bg': '#161d09', 'pane_text': '#e3ebcc', 'accent': '#51701f', 'select_bg': '#3a4f17',
        'select_text': '#ffffff', 'hover_bg': '#202a0f', 'border': '#4d6225', 'bar_bg': '#1d2610',
        'bar_edge': '#3a4a1c', 'focus': '#e39b32', 'field_bg': '#0e1306', 'field_text': '#eef3dd', 'hint': '#b0bf8f',
    },
    'xpsilver': {
        'header_bg': '#2e3040', 'header_text': '#ecedf5', 'header_edge': '#45485e', 'hover': 'rgba(255,255,255,0.12)',
        'tab': ('#4d5068', '#262838', '#cfd1e0'), 'tab_selected': ('#a9acc8', '#1a1b26', '#ffffff'),
        'pane_bg': '#1a1b26', 'pane_text': '#e2e3ee', 'accent': '#5c6080', 'select_bg': '#3a3c52',
        'select_text': '#ffffff', 'hover_bg': '#242533', 'border': '#4a4d63', 'bar_bg': '#222331',
        'bar_edge': '#3a3c50', 'focus': '#b9bcd8', 'field_bg': '#111219', 'field_text': '#e8e9f2', 'hint': '#a6a8bc',
    },
}

# Below this window width (CSS pixels) the navigation pane collapses behind
# the header's menu button.
NARROW_WIDTH = 700

HEAD = '''<meta http-equiv="Content-Type" content="text/html; charset=#charserreplace#">
<meta name="viewport" content="width=device-width, initial-scale=1">'''


def pane_variables(s):
    return f'''    --wh-pane-bg: {s['pane_bg']};
    --wh-pane-text: {s['pane_text']};
    --wh-accent: {s['accent']};
    --wh-select-bg: {s['select_bg']};
    --wh-select-text: {s['select_text']};
    --wh-hover-bg: {s['hover_bg']};
    --wh-border: {s['border']};
    --wh-bar-bg: {s['bar_bg']};
    --wh-bar-border: {s['bar_edge']};
    --wh-focus: {s['focus']};'''


def pane_style(s, d):
    return f'''<style type="text/css">
:root {{
{pane_variables(s)}
}}
@media (prefers-color-scheme: dark) {{
:root {{
    color-scheme: dark;
{pane_variables(d)}
    --wh-field-bg: {d['field_bg']};
    --wh-field-text: {d['field_text']};
    --wh-hint: {d['hint']};
}}
}}
</style>'''


def header_page(s, d, view):
    tab, selected = s['tab'], s['tab_selected']
    dark_tab = d['tab']
    return f'''<!DOCTYPE html>
<html lang="en">
<head>
{HEAD}
<title>#titlereplace#</title>
<link rel="stylesheet" type="text/css" href="whfiles/whheader.css">
<style type="text/css">
:root {{
    --wh-header-bg: {s['header_bg']};
    --wh-header-text: {s['header_text']};
    --wh-header-border: {s['header_edge']};
    --wh-button-hover: {s['hover']};
    --wh-focus: {s['focus']};
    --wh-tab-radius: {s['tab_radius']};
    --wh-tab-inner-radius: {s['tab_radius'] if s['tab_radius'] == '0' else '4px'};
}}
body.whheader {{ background-image: url("whfiles/wh_bg.gif"); }}
.whtitle {{ text-shadow: {s['title_shadow']}; }}
.whtab {{ background-color: {tab[0]}; }}
.whtabin {{ background-color: {tab[1]}; }}
.whtab button {{ color: {tab[2]}; }}
@media (max-width: {NARROW_WIDTH - 0.02}px) {{
.whmenu {{ display: table-cell; }}
.whtitle {{ display: none; }}
.whtabs {{ width: auto; }}
}}
@media (prefers-color-scheme: dark) {{
:root {{
    color-scheme: dark;
    --wh-header-bg: {d['header_bg']};
    --wh-header-text: {d['header_text']};
    --wh-header-border: {d['header_edge']};
    --wh-button-hover: {d['hover']};
    --wh-focus: {d['focus']};
}}
body.whheader {{ background-image: none; }}
.whtitle {{ text-shadow: none; }}
.whtab {{ background-color: {dark_tab[0]}; }}
.whtabin {{ background-color: {dark_tab[1]}; }}
.whtab button {{ color: {dark_tab[2]}; }}
}}
</style>
<script type="text/javascript" src="whfiles/whhelper.js"></script>
<script type="text/javascript" src="whfiles/whheader.js"></script>
<script type="text/javascript">
var gcurpage = {view};
</script>
</head>
<body class="whheader" onload="whInitHeader()">
<table class="whbar" role="presentation">
<tr>
<td class="whmenu"><button type="button" class="whhbtn" id="btnmenu" aria-expanded="false" aria-label="Navigation" title="Show or hide the navigation" onclick="whToggleNavigation()"><span class="whmenuicon"></span></button></td>
<td class="whtabs" role="tablist" aria-label="Navigation">#btncontentsreplace##btnindexreplace##btnsearchreplace#</td>
<td class="whtitle">#titlereplace#</td>
<td class="whbtns">#btnhomereplace##btnprevreplace##btnnextreplace##btnprintreplace#</td>
</tr>
</table>
</body>
</html>
'''


BUTTON_SECTIONS = '''Button sections of the header pages. The build copies what stands between
a start and an end marker into the header page, for each button that is on.

#btnhomestart#<a class="whhbtn" id="btnhome" href="#homepagereplace#" target="_blank" rel="noopener" title="#hometipreplace#"><img src="whfiles/wh_home.gif" alt="#hometipreplace#"></a>#btnhomeend#

#btncontentsstart#<span class="whtab" id="tabcontents1"><span class="whtabin" id="tabcontents2"><button type="button" id="btncontents" role="tab" onclick="OnClickButton(0)">#txtcontentsreplace#</button></span></span>#btncontentsend#

#btnindexstart#<span class="whtab" id="tabindex1"><span class="whtabin" id="tabindex2"><button type="button" id="btnindex" role="tab" onclick="OnClickButton(1)">#txtindexreplace#</button></span></span>#btnindexend#

#btnsearchstart#<span class="whtab" id="tabsearch1"><span class="whtabin" id="tabsearch2"><button type="button" id="btnsearch" role="tab" onclick="OnClickButton(2)">#txtsearchreplace#</button></span></span>#btnsearchend#

#btnprintstart#<button type="button" class="whhbtn" id="btnprint" title="#printtipreplace#" onclick="conPrint()"><img src="whfiles/wh_print.gif" alt="#printtipreplace#"></button>#btnprintend#

#btnprevstart#<button type="button" class="whhbtn" id="btnprev" title="#prevtipreplace#" onclick="navDelta(-1)"><img src="whfiles/wh_prev.gif" alt="#prevtipreplace#"></button>#btnprevend#

#btnnextstart#<button type="button" class="whhbtn" id="btnnext" title="#nexttipreplace#" onclick="navDelta(1)"><img src="whfiles/wh_next.gif" alt="#nexttipreplace#"></button>#btnnextend#
'''


def nav_page(s, title, bar, main):
    return f'''<html lang="en">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>{title}</title>
</head>
<frameset rows="30,*" frameborder="no" border="0" framespacing="0">
<frame name="navbar" src="{bar}" scrolling="no" noresize title="{title} toolbar">
<frame name="navmain" src="{main}" title="{title}">
</frameset>
<noframes><body><p><a href="{main}">{title}</a></p></body></noframes>
</html>
'''


def bar_button(action, image, label):
    return (f'<button type="button" class="whbarbutton" onclick="{action}" title="{label}">'
            f'<img src="whfiles/{image}" alt="{label}"></button>')


def bar_page(s, d, label, sync):
    buttons = []
    if sync:
        buttons.append(bar_button('syncTopic()', 'wht_sync.gif', 'Show the current topic in the contents'))
    buttons.append(bar_button('navDelta(-1)', 'wht_prev.gif', 'Previous topic'))
    buttons.append(bar_button('navDelta(1)', 'wht_next.gif', 'Next topic'))
    buttons.append(bar_button('hidePane()', 'wht_hide.gif', 'Hide this pane'))
    joined = '\n'.join(buttons)
    return f'''<!DOCTYPE html>
<html lang="en">
<head>
{HEAD}
<title>{label}</title>
<link rel="stylesheet" type="text/css" href="whfiles/whdefault.css">
{pane_style(s, d)}
<script type="text/javascript" src="whfiles/whhelper.js"></script>
</head>
<body class="whnavbar">
<span class="whbarlabel"></span>
{joined}
</body>
</html>
'''


def main_page(s, d, view):
    head = f'''<!DOCTYPE html>
<html lang="en">
<head>
{HEAD}
<title>#titlereplace#</title>
<link rel="stylesheet" type="text/css" href="whfiles/whdefault.css">
{pane_style(s, d)}
<script type="text/javascript" src="whfiles/whhelper.js"></script>
'''
    if view == 'contents':
        return head + '''<script type="text/javascript" src="whfiles/contentsdata.js"></script>
<script type="text/javascript" src="whfiles/whtree.js"></script>
</head>
<body class="bodynav">
<div id="whtree"></div>
<script type="text/javascript">
var gHelpTitle = "#titlereplace#";
document.getElementById("whtree").setAttribute("aria-label", "Contents of " + gHelpTitle);
MakeTree(typeof ContentItems === "undefined" ? [] : ContentItems, false);
</script>
<noscript><p>The contents need a browser with JavaScript.</p></noscript>
</body>
</html>
'''
    if view == 'index':
        return head + '''<script type="text/javascript" src="whfiles/indexdata.js"></script>
<script type="text/javascript" src="whfiles/whindex.js"></script>
</head>
<body class="whpanel">
<form name="indexform" onsubmit="ShowMatch(); return false;">
<label for="indexinput">Type in the keyword to find:</label>
<input type="text" id="indexinput" name="indexinput" autocomplete="off" spellcheck="false">
<div id="indexlist" class="whlist" role="listbox" tabindex="0" aria-label="Keywords"></div>
<div class="whbuttons"><button type="submit">Display</button></div>
</form>
</body>
</html>
'''
    return head + '''<script type="text/javascript" src="whfiles/whsearch.js"></script>
</head>
<body class="whpanel">
<form name="searchform" id="searchform">
<label for="searchinput">Type in the word(s) to search for:</label>
<div class="whfield">
<input type="search" id="searchinput" name="searchinput" autocomplete="off" spellcheck="false">
<button type="submit">Search</button>
</div>
<div class="whhint">Topics must hold every word; put OR between words to find either.</div>
<div id="searchstatus" role="status" aria-live="polite"></div>
<select id="founddocslist" name="founddocslist" size="20" aria-label="Topics found"></select>
</form>
</body>
</html>
'''


def header_script(s, d):
    tab, selected = s['tab'], s['tab_selected']
    dark, dark_selected = d['tab'], d['tab_selected']
    return f'''// Tab colours of the "{s['name']}" template, read by whhelper.js: the edge,
// face and text of a view's tab, plain and selected; whDarkTabColours in
// the dark colour scheme.
var btnbordercolor = "{tab[0]}";
var btnbgcolor = "{tab[1]}";
var btntxtcolor = "{tab[2]}";
var selbtnbordercolor = "{selected[0]}";
var selbtnbgcolor = "{selected[1]}";
var selbtntxtcolor = "{selected[2]}";
var whDarkTabColours = {{
    btnbordercolor: "{dark[0]}", btnbgcolor: "{dark[1]}", btntxtcolor: "{dark[2]}",
    selbtnbordercolor: "{dark_selected[0]}", selbtnbgcolor: "{dark_selected[1]}", selbtntxtcolor: "{dark_selected[2]}"
}};
// Below this window width the navigation collapses behind the menu button.
var whNarrowWidth = {NARROW_WIDTH};
'''


def write(folder, name, text):
    path = os.path.join(HERE, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\r\n') as f:
        f.write(text)


def main():
    views = [('c', 'contents', 'Contents', 0), ('i', 'index', 'Index', 1), ('s', 'search', 'Search', 2)]
    for folder, s in SCHEMES.items():
        d = DARK[folder]
        write(folder, 'whheaderbtn.tmpl', BUTTON_SECTIONS)
        write(folder, 'whheader_js.tmpl', header_script(s, d))
        for letter, view, label, number in views:
            write(folder, f'whheader{letter}.tmpl', header_page(s, d, number))
            write(folder, f'whnav{letter}.tmpl', nav_page(s, label, f'whnav{letter}bars.html', f'wh{view}.html'))
            write(folder, f'whnav{letter}bars.tmpl', bar_page(s, d, label, view == 'contents'))
            write(folder, f'wh{view}.tmpl', main_page(s, d, view))


if __name__ == '__main__':
    main()

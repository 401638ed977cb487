/*
 * Turns a document's list definitions into the label text in front of each numbered paragraph.
 * Load reads the abstract lists, then the concrete lists that build on them, then drops links to
 * numbering styles that lead nowhere. Next moves the counters on and fills the level's text
 * pattern, with FormatNumber spelling each number it names. The counters belong to the abstract
 * list, so concrete lists that share one go on with the same count. Next therefore has to be
 * called once per numbered paragraph, in document order, after Load; LevelForStyle leaves the
 * counters alone. Values a number style cannot show come out as decimal digits.
 */
#include "platform/word/Numbering.h"

#include "platform/core/CString.h"
#include "platform/word/XmlUtil.h"

#include <algorithm>

namespace lumora::word {
namespace {

std::u16string Decimal(int value) {
    std::u16string text;
    const std::string digits = std::to_string(value);
    text.assign(digits.begin(), digits.end());
    return text;
}

std::u16string Roman(int value, bool upper) {
    // Zero, negative numbers and 4000 upwards have no form in these letters, so they stay decimal.
    if (value <= 0 || value >= 4000) return Decimal(value);
    // The pairs must stay in descending order with the subtractive ones in between, because the
    // loop takes the largest amount that still fits: 1994 gives m, cm, xc, iv.
    static constexpr std::pair<int, const char16_t*> kParts[] = {
        {1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"}, {90, u"xc"}, {50, u"l"},
        {40, u"xl"},  {10, u"x"},   {9, u"ix"},  {5, u"v"},    {4, u"iv"},  {1, u"i"}};
    std::u16string text;
    for (const auto& [amount, letters] : kParts)
        for (; value >= amount; value -= amount) text += letters;
    if (upper)
        for (char16_t& c : text) c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

// Word's letters: A..Z, then AA, BB ... ZZ, then AAA. Past 32767, the highest
// start Word offers, a number stays decimal rather than a run of millions of letters.
std::u16string Letters(int value, bool upper) {
    if (value <= 0 || value > 32767) return Decimal(value);
    // The letter repeats every 26 values and the run grows by one each time: 28 gives index 27 %
    // 26 = 1, "b", and length 27 / 26 + 1 = 2, so "bb".
    const char16_t letter = static_cast<char16_t>((upper ? u'A' : u'a') + (value - 1) % 26);
    return std::u16string(static_cast<std::size_t>((value - 1) / 26 + 1), letter);
}

std::u16string Ordinal(int value) {
    const int lastTwo = value % 100;
    const int last = value % 10;
    const char16_t* suffix = u"th";
    // 11, 12 and 13 keep "th" in every hundred, so 112 is "112th" while 122 is "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = u"st";
        else if (last == 2) suffix = u"nd";
        else if (last == 3) suffix = u"rd";
    }
    return Decimal(value) + suffix;
}

std::u16string CardinalWords(int value) {
    static constexpr const char16_t* kOnes[] = {u"zero",    u"one",     u"two",      u"three",    u"four",
                                                u"five",    u"six",     u"seven",    u"eight",    u"nine",
                                                u"ten",     u"eleven",  u"twelve",   u"thirteen", u"fourteen",
                                                u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
    static constexpr const char16_t* kTens[] = {u"",      u"",      u"twenty",  u"thirty", u"forty",
                                                u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
    // The upper bound keeps value / 1000 below 1000 in the last line, so "thousand" is never
    // nested. Larger and negative numbers stay digits.
    if (value < 0 || value > 999999) return Decimal(value);
    if (value < 20) return kOnes[value];
    if (value < 100) return std::u16string(kTens[value / 10]) + (value % 10 ? u"-" + std::u16string(kOnes[value % 10]) : u"");
    if (value < 1000)
        return std::u16string(kOnes[value / 100]) + u" hundred" + (value % 100 ? u" " + CardinalWords(value % 100) : u"");
    // Both halves go through the same function: 342115 becomes the words for 342, "thousand", then
    // the words for 115. A zero remainder adds nothing, so 2000 is "two thousand".
    return CardinalWords(value / 1000) + u" thousand" + (value % 1000 ? u" " + CardinalWords(value % 1000) : u"");
}

// Only the end of the cardinal changes, which also serves compounds: "twenty-one" ends in "one"
// and becomes "twenty-first", "forty" becomes "fortieth", "one hundred" just gains "th".
std::u16string OrdinalWords(int value) {
    std::u16string words = CardinalWords(value);
    static constexpr std::pair<const char16_t*, const char16_t*> kEndings[] = {
        {u"one", u"first"}, {u"two", u"second"}, {u"three", u"third"}, {u"five", u"fifth"},
        {u"eight", u"eighth"}, {u"nine", u"ninth"}, {u"twelve", u"twelfth"}};
    for (const auto& [cardinal, ordinal] : kEndings) {
        const std::u16string_view c = cardinal;
        if (words.size() >= c.size() && words.compare(words.size() - c.size(), c.size(), c) == 0)
            return words.substr(0, words.size() - c.size()) + ordinal;
    }
    if (!words.empty() && words.back() == u'y') return words.substr(0, words.size() - 1) + u"ieth";
    return words + u"th";
}

std::u16string Capitalized(std::u16string text) {
    if (!text.empty()) text[0] = lumora::ToUpper(text[0]);
    return text;
}

constexpr char16_t kIdeographDigits[] = u"〇一二三四五六七八九";

std::u16string IdeographDigital(int value) {
    std::u16string text;
    // Works digit by digit with no place signs, so 105 gives 一〇五, where ChineseCounting gives
    // 一百零五. A minus sign passes through unchanged.
    for (char16_t d : Decimal(value)) text += (d >= u'0' && d <= u'9') ? kIdeographDigits[d - u'0'] : d;
    return text;
}

// 一, 十, 十一, 二十一, 一百零五, 一千二百 ...; `thousands` adds 千 and 万.
std::u16string ChineseCounting(int value) {
    // The 万 place holds a single digit here, which sets the limit at 99999.
    if (value <= 0 || value > 99999) return Decimal(value);
    static constexpr std::pair<int, char16_t> kUnits[] = {{10000, u'万'}, {1000, u'千'}, {100, u'百'}, {10, u'十'}};
    std::u16string text;
    bool pendingZero = false;
    for (const auto& [unit, sign] : kUnits) {
        const int digit = value / unit % 10;
        if (digit == 0) {
            // A gap counts only once something has been written, so leading zeros leave no sign.
            // The 零 waits for a later nonzero digit: 1005 gets one for its two empty places, and
            // 1200 gets none at the end.
            pendingZero = !text.empty();
            continue;
        }
        if (pendingZero) text += u'零';
        pendingZero = false;
        // 一 is left out before 十 only at the very start: 12 is 十二, but 112 is 一百一十二.
        if (!(unit == 10 && digit == 1 && text.empty())) text += kIdeographDigits[digit];
        text += sign;
    }
    const int ones = value % 10;
    if (ones) {
        if (pendingZero) text += u'零';
        text += kIdeographDigits[ones];
    }
    return text;
}

std::u16string Cycle(int value, std::u16string_view signs) {
    if (value <= 0) return Decimal(value);
    // Starts over after the last sign, so with ten signs 11 shows the first one again. Each sign
    // must be a single UTF-16 unit, and the set must not be empty.
    return std::u16string(1, signs[static_cast<std::size_t>(value - 1) % signs.size()]);
}

// Counts on from `first`, so the `count` signs must follow each other in Unicode: 3 from ① gives
// ③, and 21 with a count of 20 falls back to "21".
std::u16string Enclosed(int value, char16_t first, int count) {
    if (value < 1 || value > count) return Decimal(value);
    return std::u16string(1, static_cast<char16_t>(first + value - 1));
}

std::u16string FullWidth(int value) {
    std::u16string text = Decimal(value);
    for (char16_t& c : text)
        if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(c - u'0' + 0xFF10);
    return text;
}

}  // namespace

// Takes the format names as the numbering XML spells them. An unknown name falls through to
// decimal, while "none" gives an empty text.
std::u16string FormatNumber(int value, std::string_view format) {
    if (format == "decimal" || format.empty()) return Decimal(value);
    if (format == "decimalZero") return value >= 0 && value < 10 ? u"0" + Decimal(value) : Decimal(value);
    if (format == "upperRoman") return Roman(value, true);
    if (format == "lowerRoman") return Roman(value, false);
    if (format == "upperLetter") return Letters(value, true);
    if (format == "lowerLetter") return Letters(value, false);
    if (format == "ordinal") return Ordinal(value);
    if (format == "cardinalText") return Capitalized(CardinalWords(value));
    if (format == "ordinalText") return Capitalized(OrdinalWords(value));
    if (format == "none") return u"";
    if (format == "decimalFullWidth" || format == "decimalFullWidth2") return FullWidth(value);
    if (format == "decimalEnclosedCircle" || format == "decimalEnclosedCircleChinese") return Enclosed(value, u'①', 20);
    if (format == "decimalEnclosedFullstop") return Enclosed(value, u'⒈', 20);
    if (format == "decimalEnclosedParen") return Enclosed(value, u'⑴', 20);
    if (format == "ideographDigital" || format == "japaneseDigitalTenThousand" || format == "taiwaneseDigital")
        return IdeographDigital(value);
    if (format == "chineseCounting" || format == "chineseCountingThousand" || format == "japaneseCounting" ||
        format == "taiwaneseCounting" || format == "taiwaneseCountingThousand" || format == "ideographLegalTraditional")
        return ChineseCounting(value);
    if (format == "ideographTraditional") return Cycle(value, u"甲乙丙丁戊己庚辛壬癸");
    if (format == "ideographZodiac") return Cycle(value, u"子丑寅卯辰巳午未申酉戌亥");
    if (format == "aiueo" || format == "aiueoFullWidth")
        return Cycle(value, u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
    if (format == "iroha" || format == "irohaFullWidth")
        return Cycle(value, u"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミシヱヒモセス");
    if (format == "ganada") return Cycle(value, u"가나다라마바사아자차카타파하");
    if (format == "chosung") return Cycle(value, u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ");
    if (format == "russianLower") return Cycle(value, u"абвгдежзиклмнопрстуфхцчшщэюя");
    if (format == "russianUpper") return Cycle(value, u"АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ");
    return Decimal(value);
}

void Numbering::Load(const pugi::xml_node& numbering,
                     const std::function<std::optional<int>(const std::string&)>& styleNumId) {
    // Sets only what the node contains, so it can fill a fresh level or lay an override over a
    // copied one. The picture bullet is the exception: it is set from the node each time, present
    // or not.
    auto readLevel = [](const pugi::xml_node& node, Level& level) {
        if (auto start = xml::IntValue(node.child("w:start"))) level.start = *start;
        if (pugi::xml_node fmt = node.child("w:numFmt")) level.format = xml::Value(fmt);
        if (pugi::xml_node text = node.child("w:lvlText")) level.text = FromUtf8(xml::Value(text));
        if (auto legal = xml::OnOff(node, "w:isLgl")) level.legal = *legal;
        if (auto restart = xml::IntValue(node.child("w:lvlRestart"))) level.restartAfter = *restart;
        if (pugi::xml_node style = node.child("w:pStyle")) level.paragraphStyle = xml::Value(style);
        level.pictureBullet = static_cast<bool>(node.child("w:lvlPicBulletId"));
    };
    for (pugi::xml_node node : numbering.children("w:abstractNum")) {
        const auto id = xml::IntValue(node, "w:abstractNumId");
        if (!id) continue;
        AbstractList abstract;
        abstract.multiLevelType = xml::Value(node.child("w:multiLevelType"));
        abstract.numStyleLink = xml::Value(node.child("w:numStyleLink"));
        for (pugi::xml_node lvl : node.children("w:lvl")) {
            const auto ilvl = xml::IntValue(lvl, "w:ilvl");
            // Level numbers outside the array are skipped, since the index goes into it unchecked.
            if (ilvl && *ilvl >= 0 && *ilvl < kLevels) readLevel(lvl, abstract.levels[static_cast<std::size_t>(*ilvl)]);
        }
        m_abstracts[*id] = std::move(abstract);
    }
    // Has to run after the abstract lists are in place, because a level override starts from a
    // copy of the abstract level. A list whose abstract list is unknown is still kept; Next then
    // returns an empty label for it.
    for (pugi::xml_node node : numbering.children("w:num")) {
        const auto id = xml::IntValue(node, "w:numId");
        const auto abstractId = xml::IntValue(node.child("w:abstractNumId"));
        if (!id || !abstractId) continue;
        ConcreteList list;
        list.abstractId = *abstractId;
        for (pugi::xml_node override : node.children("w:lvlOverride")) {
            const auto ilvl = xml::IntValue(override, "w:ilvl");
            if (!ilvl || *ilvl < 0 || *ilvl >= kLevels) continue;
            const auto i = static_cast<std::size_t>(*ilvl);
            if (auto start = xml::IntValue(override.child("w:startOverride"))) list.startOverride[i] = *start;
            if (pugi::xml_node lvl = override.child("w:lvl")) {
                Level level;
                // Starting from the abstract level lets an override that gives only a number
                // format keep the text, start and style it does not mention.
                if (auto it = m_abstracts.find(list.abstractId); it != m_abstracts.end()) level = it->second.levels[i];
                readLevel(lvl, level);
                list.levelOverride[i] = level;
            }
        }
        m_lists[*id] = std::move(list);
    }
    // An abstract list that links to a numbering style takes that style's list.
    for (auto& [id, abstract] : m_abstracts) {
        if (abstract.numStyleLink.empty()) continue;
        const auto numId = styleNumId(abstract.numStyleLink);
        auto list = numId ? m_lists.find(*numId) : m_lists.end();
        // A link is dropped when its style names no known list, or names one built on this same
        // abstract list. AbstractOf then uses the list's own levels. This needs m_lists to be
        // complete.
        if (list == m_lists.end() || list->second.abstractId == id) abstract.numStyleLink.clear();
    }
    // AbstractOf calls this again at later lookups, so whatever the function refers to must live
    // as long as this object is used.
    m_styleNumId = styleNumId;
}

// Follows a style link one step and accepts only a target that does not link further, so linked
// styles cannot form a loop. If the link fails, the list's own entry is returned. Next uses the
// returned pointer as the key of the counters, so the entries must stay where they are once
// counting has begun.
const Numbering::AbstractList* Numbering::AbstractOf(const ConcreteList& list) const {
    auto it = m_abstracts.find(list.abstractId);
    if (it == m_abstracts.end()) return nullptr;
    if (!it->second.numStyleLink.empty() && m_styleNumId) {
        if (auto numId = m_styleNumId(it->second.numStyleLink)) {
            auto linked = m_lists.find(*numId);
            if (linked != m_lists.end()) {
                auto target = m_abstracts.find(linked->second.abstractId);
                if (target != m_abstracts.end() && target->second.numStyleLink.empty()) return &target->second;
            }
        }
    }
    return &it->second;
}

// An override replaces the whole level, which is why Load completes it from the abstract one.
// `level` must already be within range.
const Numbering::Level& Numbering::LevelOf(const ConcreteList& list, const AbstractList& abstract, int level) {
    const auto i = static_cast<std::size_t>(level);
    return list.levelOverride[i] ? *list.levelOverride[i] : abstract.levels[i];
}

// A start override wins over the start in the level definition, also when that definition is
// itself an override.
int Numbering::StartOf(const ConcreteList& list, const Level& definition, int level) {
    return list.startOverride[static_cast<std::size_t>(level)].value_or(definition.start);
}

std::optional<int> Numbering::LevelForStyle(int numId, const std::string& styleId) const {
    auto it = m_lists.find(numId);
    if (it == m_lists.end()) return std::nullopt;
    const AbstractList* abstract = AbstractOf(it->second);
    if (!abstract) return std::nullopt;
    // Looks at the abstract levels, not at a list's overrides; if several levels name the style,
    // the lowest one wins.
    for (int level = 0; level < kLevels; ++level)
        if (abstract->levels[static_cast<std::size_t>(level)].paragraphStyle == styleId) return level;
    return std::nullopt;
}

// The order of the tests matters: a picture bullet gives 6 even in a multilevel list, and a plain
// bullet in a multilevel list gives 4, not 2.
int Numbering::ListTypeOf(const AbstractList& abstract, const Level& level) {
    if (level.pictureBullet) return 6;
    if (abstract.multiLevelType == "multilevel") return 4;
    return level.format == "bullet" ? 2 : 3;
}

ListLabel Numbering::Next(int numId, int level) {
    auto it = m_lists.find(numId);
    // An unknown list or a level out of range gives an empty label and leaves the counters
    // untouched.
    if (it == m_lists.end() || level < 0 || level >= kLevels) return {};
    ConcreteList& list = it->second;
    const AbstractList* abstract = AbstractOf(list);
    if (!abstract) return {};
    // Keyed by the abstract list: if one list has counted to 2, another on the same abstract list
    // without a start override goes on with 3.
    Counters& counters = m_counters[abstract];

    // A list that overrides a level's start value begins that level again where it
    // first uses it; the levels it has not used yet show their start values.
    const auto here = static_cast<std::size_t>(level);
    if (list.startOverride[here] && !list.restarted[here]) {
        // The flag sits on the concrete list, so the restart happens once: with a start override
        // of 5, its first paragraph shows 5 and the next 6.
        list.restarted[here] = true;
        counters.used[here] = false;
    }
    const Level& current = LevelOf(list, *abstract, level);
    counters.value[here] = counters.used[here] ? counters.value[here] + 1 : StartOf(list, current, level);
    counters.used[here] = true;
    // Unlike `used`, this is not cleared by a restart. The pair tells a level that was never
    // counted from one that is waiting to begin again.
    counters.counted[here] = true;
    for (int deeper = level + 1; deeper < kLevels; ++deeper) {
        const Level& d = LevelOf(list, *abstract, deeper);
        // A negative restartAfter restarts the level after any higher one, and 0 never does. A
        // positive n restarts it only after the first n levels: with 1, a paragraph at level index
        // 0 restarts it and one at index 1 does not.
        const bool restarts = d.restartAfter < 0 || (d.restartAfter > 0 && level < d.restartAfter);
        if (restarts) counters.used[static_cast<std::size_t>(deeper)] = false;
    }

    ListLabel label;
    label.level = level;
    label.listId = numId;
    label.type = ListTypeOf(*abstract, current);
    label.bullet = current.format == "bullet";
    // The bullet's text is taken as it stands, percent signs included. Its counter has moved on by
    // now, and deeper levels have been restarted, as for a number.
    if (label.bullet) {
        label.text = current.text;
        return label;
    }
    // "%1.%2." names the counters of levels 1 and 2. A level never counted shows its
    // start value (a Heading 2 with no Heading 1 before it is 1.1); one that a higher
    // level restarted and that is not counted again shows the value before its start,
    // as Word does (a Heading 3 straight after a Heading 1 is 1.0.1).
    // Each level's number is made once, however often the text names it.
    std::array<std::optional<std::u16string>, kLevels> numbers;
    const auto numberOf = [&](int referenced) -> const std::u16string& {
        const auto r = static_cast<std::size_t>(referenced);
        if (numbers[r]) return *numbers[r];
        const Level& other = LevelOf(list, *abstract, referenced);
        const int start = StartOf(list, other, referenced);
        // The counters may hold what another list on the same abstract list left there. A level
        // whose start override has not been applied yet must show that start instead.
        const bool pendingRestart = list.startOverride[r] && !list.restarted[r];
        // With starts of 1, after the paragraphs 1, 1.1 and 2, a third-level paragraph finds level
        // 2 counted but not used, so it shows 1 - 1 = 0 and the label reads 2.0.1.
        const int value = pendingRestart || !counters.counted[r] ? start : counters.used[r] ? counters.value[r] : start - 1;
        // The legal flag comes from the paragraph's own level and turns the numbers of the levels
        // it names into decimals: an upperRoman IV above shows as 4. A level with format "none"
        // still shows nothing.
        return numbers[r].emplace(FormatNumber(value, current.legal && other.format != "none" ? "decimal" : other.format));
    };
    const std::u16string& pattern = current.text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only %1 to %9 are placeholders, so %0 or a percent sign at the end is copied as text,
        // and %10 is level 1's number followed by "0". The index passed on reaches 8, so kLevels
        // must be at least 9.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            label.text += numberOf(pattern[i + 1] - u'1');
            ++i;
        } else {
            label.text += pattern[i];
        }
    }
    return label;
}

}  // namespace lumora::word

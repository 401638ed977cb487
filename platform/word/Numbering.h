#pragma once
// List numbering of numbering.xml: abstract and concrete lists, level overrides,
// start values, restarts, legal numbering and Word's number formats.

#include "platform/word/DocModel.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace lumora::word {

// `value` written in the numFmt `format` ("decimal", "upperRoman", "chineseCounting" ...).
std::u16string FormatNumber(int value, std::string_view format);

class Numbering {
public:
    static constexpr int kLevels = 9;

    // Reads w:numbering. `styleNumId` gives the list of a numbering style, for
    // abstract lists that only link to one.
    void Load(const pugi::xml_node& numbering, const std::function<std::optional<int>(const std::string&)>& styleNumId);

    bool Has(int numId) const { return m_lists.count(numId) != 0; }
    // The level of the list whose paragraph style is `styleId`, if any.
    std::optional<int> LevelForStyle(int numId, const std::string& styleId) const;
    // The label of the next paragraph of list `numId` at `level`; counts it.
    ListLabel Next(int numId, int level);

private:
    struct Level {
        int start = 0;  // what the format says when w:start is left out
        std::string format = "decimal";
        std::u16string text;
        bool legal = false;
        int restartAfter = -1;  // -1: after any higher level; 0: never; n: after level n (1-based)
        std::string paragraphStyle;
        bool pictureBullet = false;
    };
    struct AbstractList {
        std::array<Level, kLevels> levels;
        std::string multiLevelType;
        std::string numStyleLink;
    };
    struct ConcreteList {
        int abstractId = 0;
        std::array<std::optional<int>, kLevels> startOverride;
        std::array<std::optional<Level>, kLevels> levelOverride;
        std::array<bool, kLevels> restarted{};  // a start override takes effect at its level's first use
    };
    struct Counters {
        std::array<int, kLevels> value{};
        std::array<bool, kLevels> used{};     // counted since a higher level last moved on
        std::array<bool, kLevels> counted{};  // counted at all
    };

    const AbstractList* AbstractOf(const ConcreteList& list) const;
    // The level as the list overrides it; its start value is StartOf's.
    static const Level& LevelOf(const ConcreteList& list, const AbstractList& abstract, int level);
    static int StartOf(const ConcreteList& list, const Level& definition, int level);
    static int ListTypeOf(const AbstractList& abstract, const Level& level);

    std::map<int, AbstractList> m_abstracts;
    std::map<int, ConcreteList> m_lists;
    std::map<const AbstractList*, Counters> m_counters;  // lists that share an abstract list continue each other
    std::function<std::optional<int>(const std::string&)> m_styleNumId;
};

}  // namespace lumora::word

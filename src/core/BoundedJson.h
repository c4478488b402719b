#pragma once

#include "core/JsonReaders.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A JSON document read within bounds, for an answer that may be far larger than anything it is read for: the
// parser builds only what the bounds keep and skips the rest as it reads, so the memory a hostile answer takes
// stays near what is kept, not near what was sent. Texts are cut to a number of characters (code points, never
// through one), arrays to a number of elements, objects to a number of members, the document to a number of
// values; what was left out is told place by place, so a reader can say that what it shows is cut.
//
// A place is the list of keys from the top, an array's elements all written "*" ({"data", "lines", "*", "text"}).
// A rule's path matches places the same way, and its "*" also stands for any key.
class BoundedJson
{
public:
    BoundedJson() = delete;

    using Place = std::vector<std::string>;

    struct Rule
    {
        Place path;
        /// An array at this place keeps its first maxElements elements (-1: no bound of its own).
        qsizetype maxElements = -1;
        /// Texts at or below this place keep maxText characters (-1: the bound of the rule above, else the
        /// default); the deepest rule that sets one decides.
        qsizetype maxText = -1;
        /// A text past maxText here is left out whole instead of cut (a picture's text, which a cut ruins).
        bool dropLongText = false;
    };

    struct Bounds
    {
        std::vector<Rule> rules;
        qsizetype maxText = 20'000;
        qsizetype maxMembers = 1'000;
        qsizetype maxValues = 500'000;
        /// A text (or key) that takes more bytes than this in the document is read only up to about here and
        /// counts as past every bound: it is cut, or left out where long texts are. The rest of it is skipped
        /// unread, so a text of a hundred megabytes never stands whole in memory beside the document.
        qsizetype maxLiteralBytes = 32LL << 20;
    };

    struct Cuts
    {
        /// Where something was left out or shortened, each place once, in the order met.
        std::vector<Place> places;
        /// Elements left out of each array that a rule bounds, by the array's place.
        std::map<Place, qsizetype> leftOut;

        [[nodiscard]] bool any() const { return !places.empty(); }
        /// Whether something was left out or cut at prefix or below it.
        [[nodiscard]] bool under(const Place &prefix) const;
        [[nodiscard]] qsizetype leftOutOf(const Place &array) const;
    };

    struct Result
    {
        json::Json value;
        Cuts cuts;
    };

    /// The bounded document; nothing when the bytes are not JSON or nest deeper than 256 arrays and objects.
    [[nodiscard]] static std::optional<Result> parse(const QByteArray &bytes, const Bounds &bounds);
    /// text's first maxCharacters characters of UTF-8 (all of it when it has no more); never half a character.
    [[nodiscard]] static std::string cutUtf8(const std::string &text, qsizetype maxCharacters);
    /// The characters (code points) of UTF-8 text, up to limit + 1: enough to tell whether it passes limit.
    [[nodiscard]] static qsizetype charactersUpTo(const std::string &text, qsizetype limit);
};

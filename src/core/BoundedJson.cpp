#include "core/BoundedJson.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t kMaxDepth = 256;
const std::string kAny = "*";

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// What the reader below tells the builder: whether the text the parser read last was shortened.
struct Shortened
{
    bool last = false;
};

// The document's bytes as the parser reads them, each text shortened to about maxLiteralBytes: the parser keeps a
// whole text in memory before it hands it on, and one of a hundred megabytes took that much again. The cut is
// made where the text can end (not inside an escape, a character's bytes or a pair of surrogates), the rest is
// skipped up to its closing quote, and the builder is told.
class ShorteningReader
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    struct State
    {
        qsizetype limit = 0;
        Shortened *shortened = nullptr;
        bool inText = false;
        qsizetype length = 0;        // bytes of the text read so far
        bool escaped = false;        // a backslash was read last
        int hexLeft = 0;             // the hex digits of a backslash-u escape still to come
        uint unit = 0;               // the code unit those digits spell
        bool highSurrogate = false;  // the escape read last was the first of a pair
    };

    ShorteningReader(const char *at, const char *end, State *state) : m_at(at), m_end(end), m_state(state) {}

    reference operator*() const { return *m_at; }
    bool operator==(const ShorteningReader &other) const { return m_at == other.m_at; }
    bool operator!=(const ShorteningReader &other) const { return m_at != other.m_at; }
    ShorteningReader &operator++()
    {
        step();
        return *this;
    }
    ShorteningReader operator++(int)
    {
        ShorteningReader before = *this;
        step();
        return before;
    }

private:
    void step()
    {
        State &s = *m_state;
        const char c = *m_at;
        ++m_at;
        if (!s.inText) {
            if (c == '"') {
                s.inText = true;
                s.length = 0;
                s.escaped = false;
                s.hexLeft = 0;
                s.highSurrogate = false;
                s.shortened->last = false;
            }
            return;
        }
        if (s.hexLeft > 0) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            s.unit = s.unit * 16 + uint(std::clamp(digit, 0, 15));
            if (--s.hexLeft == 0)
                s.highSurrogate = s.unit >= 0xD800 && s.unit <= 0xDBFF;
        } else if (s.escaped) {
            s.escaped = false;
            if (c == 'u') {
                s.hexLeft = 4;
                s.unit = 0;
            } else {
                s.highSurrogate = false;
            }
        } else if (c == '\\') {
            s.escaped = true;
        } else if (c == '"') {
            s.inText = false;
            return;
        } else if (!isContinuation(c)) {
            s.highSurrogate = false;
        }
        ++s.length;
        if (s.length < s.limit || m_at == m_end)
            return;
        // Past the limit: cut where the text may end, and go on at its closing quote.
        if (s.escaped || s.hexLeft > 0 || s.highSurrogate || isContinuation(*m_at) || *m_at == '"')
            return;
        bool escaped = false;
        const char *quote = m_at;
        for (; quote != m_end; ++quote) {
            if (escaped)
                escaped = false;
            else if (*quote == '\\')
                escaped = true;
            else if (*quote == '"')
                break;
        }
        m_at = quote;
        s.shortened->last = true;
    }

    const char *m_at;
    const char *m_end;
    State *m_state;
};

// Builds the kept part of the document from the parser's events.
class Builder
{
public:
    using Json = json::Json;

    Builder(const BoundedJson::Bounds &bounds, BoundedJson::Cuts &cuts, const Shortened &shortened)
        : m_bounds(bounds), m_cuts(cuts), m_shortened(shortened)
    {
    }

    [[nodiscard]] Json take() { return std::move(m_root); }

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return scalar(Json(value)); }
    bool binary(Json::binary_t &) { return scalar(Json(nullptr)); }

    bool string(Json::string_t &value)
    {
        if (m_skip > 0)
            return true;
        Slot slot = admit();
        if (!slot.kept)
            return true;
        const qsizetype cap = slot.textCap;
        if (m_shortened.last || BoundedJson::charactersUpTo(value, cap) > cap) {
            cut(slot.place);
            if (slot.dropLongText) {
                dropPendingKey();
                return true;
            }
            value = BoundedJson::cutUtf8(value, cap);
        }
        put(Json(std::move(value)));
        return true;
    }

    bool start_object(std::size_t) { return open(false); }
    bool start_array(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t &value)
    {
        if (m_skip > 0)
            return true;
        Frame &frame = m_frames.back();
        if (frame.members >= m_bounds.maxMembers) {
            cut(frame.place);
            frame.skipNext = true;
            return true;
        }
        ++frame.members;
        if (m_shortened.last || BoundedJson::charactersUpTo(value, m_bounds.maxText) > m_bounds.maxText) {
            cut(frame.place);
            value = BoundedJson::cutUtf8(value, m_bounds.maxText);
        }
        frame.key = std::move(value);
        frame.skipNext = false;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    struct Frame
    {
        Json *container = nullptr;
        bool array = false;
        BoundedJson::Place place;
        std::vector<int> live;  // rules whose path matches this place so far and goes deeper
        qsizetype maxElements = -1;
        qsizetype textCap = 0;
        bool dropLongText = false;
        qsizetype elements = 0;
        qsizetype members = 0;
        std::string key;
        bool skipNext = false;
    };

    // Where the next value goes, and whether it is kept at all.
    struct Slot
    {
        bool kept = false;
        BoundedJson::Place place;
        std::vector<int> live;
        qsizetype maxElements = -1;
        qsizetype textCap = 0;
        bool dropLongText = false;
    };

    Slot admit()
    {
        Slot slot;
        slot.textCap = m_bounds.maxText;
        std::vector<int> candidates;
        std::string segment;
        if (!m_frames.empty()) {
            Frame &parent = m_frames.back();
            if (parent.array) {
                if (parent.maxElements >= 0 && parent.elements >= parent.maxElements) {
                    ++m_cuts.leftOut[parent.place];
                    cut(parent.place);
                    return slot;
                }
                ++parent.elements;
                segment = kAny;
            } else {
                if (parent.skipNext)
                    return slot;
                segment = parent.key;
            }
            slot.place = parent.place;
            slot.place.push_back(segment);
            slot.textCap = parent.textCap;
            slot.dropLongText = parent.dropLongText;
            candidates = parent.live;
        } else {
            for (int i = 0; i < int(m_bounds.rules.size()); ++i)
                candidates.push_back(i);
        }
        if (m_values >= m_bounds.maxValues) {
            cut(m_frames.empty() ? slot.place : m_frames.back().place);
            return slot;
        }
        ++m_values;
        // The rules that match this place: those ending here apply, the longer ones stay live for the children.
        const size_t depth = slot.place.size();
        for (const int index : candidates) {
            const BoundedJson::Rule &rule = m_bounds.rules[size_t(index)];
            if (depth > 0) {
                const std::string &want = rule.path[depth - 1];
                if (want != kAny && want != slot.place.back())
                    continue;
            }
            if (rule.path.size() == depth) {
                if (rule.maxElements >= 0)
                    slot.maxElements = rule.maxElements;
                if (rule.maxText >= 0) {
                    slot.textCap = rule.maxText;
                    slot.dropLongText = rule.dropLongText;
                }
            } else {
                slot.live.push_back(index);
            }
        }
        slot.kept = true;
        return slot;
    }

    bool scalar(Json value)
    {
        if (m_skip > 0)
            return true;
        if (admit().kept)
            put(std::move(value));
        return true;
    }

    bool open(bool array)
    {
        if (m_skip > 0) {
            ++m_skip;
            return m_frames.size() + size_t(m_skip) <= kMaxDepth;
        }
        if (m_frames.size() >= kMaxDepth)
            return false;
        Slot slot = admit();
        if (!slot.kept) {
            m_skip = 1;
            return true;
        }
        Json *made = put(array ? Json::array() : Json::object());
        Frame frame;
        frame.container = made;
        frame.array = array;
        frame.place = std::move(slot.place);
        frame.live = std::move(slot.live);
        frame.maxElements = array ? slot.maxElements : -1;
        frame.textCap = slot.textCap;
        frame.dropLongText = slot.dropLongText;
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool close()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        m_frames.pop_back();
        return true;
    }

    // Puts the value where the parser is; the containers above it stay where they are until it is closed, so the
    // pointer given back holds while it is being filled.
    Json *put(Json value)
    {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame &parent = m_frames.back();
        if (parent.array) {
            parent.container->push_back(std::move(value));
            return &parent.container->back();
        }
        Json &slot = (*parent.container)[parent.key];
        slot = std::move(value);
        return &slot;
    }

    void dropPendingKey()
    {
        if (!m_frames.empty() && !m_frames.back().array)
            --m_frames.back().members;
    }

    void cut(const BoundedJson::Place &place)
    {
        if (m_lastCut == place)
            return;
        m_lastCut = place;
        if (std::find(m_cuts.places.begin(), m_cuts.places.end(), place) == m_cuts.places.end())
            m_cuts.places.push_back(place);
    }

    const BoundedJson::Bounds &m_bounds;
    BoundedJson::Cuts &m_cuts;
    const Shortened &m_shortened;
    Json m_root;
    std::vector<Frame> m_frames;
    int m_skip = 0;
    qsizetype m_values = 0;
    BoundedJson::Place m_lastCut{"\x01"};
};

} // namespace

bool BoundedJson::Cuts::under(const Place &prefix) const
{
    return std::any_of(places.begin(), places.end(), [&prefix](const Place &place) {
        return place.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), place.begin());
    });
}

qsizetype BoundedJson::Cuts::leftOutOf(const Place &array) const
{
    const auto it = leftOut.find(array);
    return it == leftOut.end() ? 0 : it->second;
}

qsizetype BoundedJson::charactersUpTo(const std::string &text, qsizetype limit)
{
    // Shorter in bytes than the limit: shorter in characters too, without a look at them.
    if (qsizetype(text.size()) <= limit)
        return qsizetype(text.size()) - std::count_if(text.begin(), text.end(), isContinuation);
    qsizetype characters = 0;
    for (const char c : text)
        if (!isContinuation(c) && ++characters > limit)
            return characters;
    return characters;
}

std::string BoundedJson::cutUtf8(const std::string &text, qsizetype maxCharacters)
{
    if (maxCharacters <= 0)
        return {};
    qsizetype characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i]))
            continue;
        if (characters == maxCharacters)
            return text.substr(0, i);
        ++characters;
    }
    return text;
}

std::optional<BoundedJson::Result> BoundedJson::parse(const QByteArray &bytes, const Bounds &bounds)
{
    Result result;
    Shortened shortened;
    Builder builder(bounds, result.cuts, shortened);
    ShorteningReader::State reading;
    reading.limit = std::max<qsizetype>(1, bounds.maxLiteralBytes);
    reading.shortened = &shortened;
    const ShorteningReader begin(bytes.constBegin(), bytes.constEnd(), &reading);
    const ShorteningReader end(bytes.constEnd(), bytes.constEnd(), &reading);
    const bool parsed = json::Json::sax_parse(begin, end, &builder, nlohmann::detail::input_format_t::json, true);
    if (!parsed)
        return std::nullopt;
    result.value = builder.take();
    return result;
}

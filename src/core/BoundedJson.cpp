#include "core/BoundedJson.h"

#include <algorithm>

namespace {

constexpr size_t kMaxDepth = 256;
const std::string kAny = "*";

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Builds the kept part of the document from the parser's events.
class Builder
{
public:
    using Json = json::Json;

    Builder(const BoundedJson::Bounds &bounds, BoundedJson::Cuts &cuts) : m_bounds(bounds), m_cuts(cuts) {}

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
        if (BoundedJson::charactersUpTo(value, cap) > cap) {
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
        if (BoundedJson::charactersUpTo(value, m_bounds.maxText) > m_bounds.maxText) {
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
    Builder builder(bounds, result.cuts);
    const bool parsed = json::Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder,
                                              nlohmann::detail::input_format_t::json, true);
    if (!parsed)
        return std::nullopt;
    result.value = builder.take();
    return result;
}

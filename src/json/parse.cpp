// The only file that sees nlohmann-json: its SAX parser checks the syntax
// and UTF-8, and the handler below builds our own Value. The common text of
// a request is read first by a quick reader of our own into the same
// handler; whatever it does not know for certain goes to nlohmann whole.
#include "json/parse.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <vector>

#include "text/utf.h"

namespace hdb::json {

namespace {

using nlohmann::json;

// An array or object under construction.
struct Frame {
    bool is_object = false;
    Array items;
    Object object;
    std::string key;  // the key whose value comes next
    // Key -> member position, built once an object grows past a few members,
    // so that duplicate detection stays linear on large objects.
    std::unordered_map<std::string, size_t> index;
};

constexpr size_t kIndexFrom = 16;

bool is_integer_syntax(std::string_view token) {
    return token.find_first_of(".eE") == std::string_view::npos;
}

class Builder : public nlohmann::json_sax<json> {
  public:
    explicit Builder(int max_depth) : max_depth_(max_depth) {}

    Value take() { return std::move(result_); }

    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(int64_t{i})); }
    bool number_unsigned(number_unsigned_t u) override {
        if (u > static_cast<number_unsigned_t>(INT64_MAX)) {
            return add(Value(BigInt{std::to_string(u)}));
        }
        return add(Value(static_cast<int64_t>(u)));
    }
    // The lexer falls back to a float for integers beyond 64 bits; their
    // text keeps the exact digits.
    bool number_float(number_float_t d, const string_t& token) override {
        if (is_integer_syntax(token)) {
            return add(Value(BigInt{token}));
        }
        return add(Value(d));
    }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    bool binary(binary_t&) override { return false; }  // never produced by JSON text

    bool start_object(size_t) override { return open(true); }
    bool key(string_t& k) override {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        throw ParseError("invalid JSON at byte " + std::to_string(position) + ": " + ex.what());
    }

  private:
    bool open(bool is_object) {
        if (static_cast<int>(stack_.size()) >= max_depth_) {
            throw ParseError("JSON nested deeper than " + std::to_string(max_depth_) + " levels");
        }
        if (stack_.empty()) {
            stack_.reserve(4);  // a request's nesting, without moving frames
        }
        stack_.emplace_back().is_object = is_object;
        return true;
    }

    bool close() {
        // Only the container leaves its frame, not the frame's key index.
        Frame& frame = stack_.back();
        Value done =
            frame.is_object ? Value(std::move(frame.object)) : Value(std::move(frame.items));
        stack_.pop_back();
        return add(std::move(done));
    }

    bool add(Value v) {
        if (stack_.empty()) {
            result_ = std::move(v);
        } else if (stack_.back().is_object) {
            add_member(stack_.back(), std::move(v));
        } else {
            stack_.back().items.push_back(std::move(v));
        }
        return true;
    }

    // A repeated key keeps its first position and takes the new value.
    static void add_member(Frame& frame, Value v) {
        auto& members = frame.object.members;
        if (members.empty()) {
            // A request's objects have a few members: one allocation for them.
            members.reserve(4);
        }
        if (members.size() < kIndexFrom) {
            if (Value* existing = frame.object.find(frame.key)) {
                *existing = std::move(v);
            } else {
                members.emplace_back(std::move(frame.key), std::move(v));
            }
            return;
        }
        if (frame.index.empty()) {
            for (size_t i = 0; i < members.size(); ++i) {
                frame.index.emplace(members[i].first, i);
            }
        }
        auto [it, inserted] = frame.index.emplace(frame.key, members.size());
        if (inserted) {
            members.emplace_back(std::move(frame.key), std::move(v));
        } else {
            members[it->second].second = std::move(v);
        }
    }

    int max_depth_;
    std::vector<Frame> stack_;
    Value result_;
};

// Reads in one pass what requests are made of: objects, arrays, strings
// with the short escapes, \u escapes outside the surrogates and well-formed
// UTF-8, integers of at most 18 digits, true, false and null. On anything
// else (a float, a longer integer, a surrogate escape, a control, a nesting
// at the depth limit, any error) it gives up, and nlohmann reads the whole
// text again: what is accepted, the values and every error's text stay
// nlohmann's own.
class QuickReader {
  public:
    QuickReader(std::string_view text, Builder& builder, int max_depth)
        : text_(text), builder_(builder), max_depth_(max_depth) {}

    // Whether the whole text was read into the builder.
    bool read() {
        skip_space();
        for (;;) {
            // A value is due: at the top, after '[', ',' or ':'.
            if (at_end()) {
                return false;
            }
            const char c = text_[pos_];
            if (c == '[' || c == '{') {
                if (static_cast<int>(objects_.size()) >= max_depth_) {
                    return false;
                }
                ++pos_;
                objects_.push_back(c == '{');
                c == '{' ? builder_.start_object(0) : builder_.start_array(0);
                skip_space();
                if (!at_end() && text_[pos_] == (c == '{' ? '}' : ']')) {
                    ++pos_;
                    close();
                } else if (c == '[') {
                    continue;
                } else if (!key()) {
                    return false;
                } else {
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // A value is done: ',' or the end of its container.
            for (;;) {
                skip_space();
                if (objects_.empty()) {
                    return at_end();
                }
                if (at_end()) {
                    return false;
                }
                const char next = text_[pos_++];
                if (next == ',') {
                    skip_space();
                    if (objects_.back() && !key()) {
                        return false;
                    }
                    break;
                }
                if (next != (objects_.back() ? '}' : ']')) {
                    return false;
                }
                close();
            }
        }
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }

    void skip_space() {
        while (!at_end()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++pos_;
        }
    }

    void close() {
        objects_.back() ? builder_.end_object() : builder_.end_array();
        objects_.pop_back();
    }

    // A member's key and its ':'.
    bool key() {
        if (at_end() || text_[pos_] != '"' || !string(scratch_)) {
            return false;
        }
        builder_.key(scratch_);
        skip_space();
        if (at_end() || text_[pos_] != ':') {
            return false;
        }
        ++pos_;
        skip_space();
        return true;
    }

    bool scalar() {
        const char c = text_[pos_];
        if (c == '"') {
            if (!string(scratch_)) {
                return false;
            }
            builder_.string(scratch_);
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return integer();
        }
        const auto word = [&](std::string_view w) {
            if (text_.substr(pos_, w.size()) != w) {
                return false;
            }
            pos_ += w.size();
            return true;
        };
        if (word("true")) {
            return builder_.boolean(true);
        }
        if (word("false")) {
            return builder_.boolean(false);
        }
        return word("null") && builder_.null();
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    bool integer() {
        size_t p = pos_;
        const bool negative = text_[p] == '-';
        p += negative ? 1 : 0;
        if (p >= text_.size() || !is_digit(text_[p]) ||
            (text_[p] == '0' && p + 1 < text_.size() && is_digit(text_[p + 1]))) {
            return false;
        }
        constexpr size_t kMaxDigits = 18;  // always within 64 bits
        int64_t value = 0;
        const size_t first = p;
        for (; p < text_.size() && is_digit(text_[p]); ++p) {
            if (p - first == kMaxDigits) {
                return false;
            }
            value = value * 10 + (text_[p] - '0');
        }
        if (p < text_.size() && (text_[p] == '.' || text_[p] == 'e' || text_[p] == 'E')) {
            return false;
        }
        pos_ = p;
        builder_.number_integer(negative ? -value : value);
        return true;
    }

    // The string that starts at pos_ (its '"'), unescaped into `out`.
    bool string(std::string& out) {
        out.clear();
        size_t run = ++pos_;
        while (!at_end()) {
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if (byte == '"') {
                out.append(text_, run, pos_ - run);
                ++pos_;
                return true;
            }
            if (byte == '\\') {
                out.append(text_, run, pos_ - run);
                if (!escape(out)) {
                    return false;
                }
                run = pos_;
            } else if (byte < 0x20 || byte == 0x7F) {
                return false;
            } else if (byte < 0x80) {
                ++pos_;
            } else if (const size_t length = text::well_formed_utf8_length(text_, pos_)) {
                pos_ += length;
            } else {
                return false;
            }
        }
        return false;
    }

    // The escape at pos_ (its backslash).
    bool escape(std::string& out) {
        if (pos_ + 1 >= text_.size()) {
            return false;
        }
        const char kind = text_[pos_ + 1];
        pos_ += 2;
        switch (kind) {
            case '"':
            case '\\':
            case '/':
                out += kind;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return unicode_escape(out);
            default:
                return false;
        }
    }

    // The four hex digits after "\u"; a surrogate is left to nlohmann.
    bool unicode_escape(std::string& out) {
        if (pos_ + 4 > text_.size()) {
            return false;
        }
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            const int digit = is_digit(h)              ? h - '0'
                              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                       : -1;
            if (digit < 0) {
                return false;
            }
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            return false;
        }
        text::append_utf8(out, unit);
        return true;
    }

    std::string_view text_;
    Builder& builder_;
    int max_depth_;
    size_t pos_ = 0;
    std::vector<bool> objects_;  // the open containers, true for an object
    std::string scratch_;
};

}  // namespace

Value parse(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.max_bytes) {
        throw ParseError("JSON text of " + std::to_string(text.size()) +
                         " bytes exceeds the limit of " + std::to_string(limits.max_bytes));
    }
    // nlohmann would skip a byte-order mark silently; our files never have one.
    if (text.starts_with("\xEF\xBB\xBF")) {
        throw ParseError("JSON text starts with a UTF-8 byte-order mark");
    }
    // nlohmann takes a NUL byte for the end of the text and would ignore what
    // follows; JSON allows none anywhere, not even inside strings.
    if (text.find('\0') != std::string_view::npos) {
        throw ParseError("JSON text holds a NUL byte");
    }
    {
        Builder quick(limits.max_depth);
        if (QuickReader(text, quick, limits.max_depth).read()) {
            return quick.take();
        }
    }
    Builder builder(limits.max_depth);
    json::sax_parse(text, &builder, json::input_format_t::json, true, false);
    return builder.take();
}

}  // namespace hdb::json

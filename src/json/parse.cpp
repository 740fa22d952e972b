// The only file that sees nlohmann-json: its SAX parser checks the syntax
// and UTF-8, and the handler below builds our own Value.
#include "json/parse.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <vector>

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
        stack_.emplace_back().is_object = is_object;
        return true;
    }

    bool close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.is_object) {
            return add(Value(std::move(frame.object)));
        }
        return add(Value(std::move(frame.items)));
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
    Builder builder(limits.max_depth);
    json::sax_parse(text, &builder, json::input_format_t::json, true, false);
    return builder.take();
}

}  // namespace hdb::json

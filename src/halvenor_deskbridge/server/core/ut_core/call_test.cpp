#include <gtest/gtest.h>

#include "core/action.h"
#include "json/parse.h"
#include "json/write.h"

namespace hdb::server {
namespace {

// Handlers that echo what they received, as compact JSON.
Action echo(std::string name, std::vector<Param> params) {
    return {std::move(name), std::move(params),
            [](const Args& a) { return text_result(json::write_compact(json::Value(a.all()))); }};
}

const Action& click() {
    static const Action h = echo(
        "click", {required("x", Type::integer()), required("y", Type::integer()),
                  optional("button", Type::choice({"left", "right", "middle", "none"}), "left"),
                  optional("clicks", Type::integer(), 1),
                  optional("modifiers", Type::or_null(Type::list_of(Type::text())), nullptr)});
    return h;
}
const Action& press_keys() {
    static const Action h = echo("press_keys", {required("keys", Type::list_of(Type::text())),
                                                optional("repeat", Type::integer(), 1)});
    return h;
}
const Action& clean_up() {
    static const Action h =
        echo("clean_up", {optional("what", Type::or_null(Type::list_of(Type::text())), nullptr),
                          optional("scan_only", Type::boolean(), false)});
    return h;
}
const Action& status() {
    static const Action h = echo("settings", {});
    return h;
}

// The text the handler returned, or the refusal's text.
std::string run(const Action& h, const char* args, const char* name) {
    try {
        return call_action(h, json::parse(args).as_object(), name).at(0).text;
    } catch (const ToolError& e) {
        return e.what();
    }
}

struct Case {
    const Action& action;
    const char* name;
    const char* args;
    const char* expected;
};

TEST(Call, BindsConvertsAndExplainsInVietnamese) {
    const Case cases[] = {
        {click(), "click", R"({"x": 1, "y": 2})",
         R"({"x":1,"y":2,"button":"left","clicks":1,"modifiers":null})"},
        {click(), "click", R"({"x": 1})",
         "halvenor_computer click: thiếu tham số bắt buộc 'y'. Tham số dùng được: x, y, button, "
         "clicks, modifiers."},
        {click(), "click", R"({"y": 1, "foo": 2})",
         "halvenor_computer click: thiếu tham số bắt buộc 'x'. Tham số dùng được: x, y, button, "
         "clicks, modifiers."},
        {status(), "status", R"({"verbose": true})",
         "halvenor_computer status: không có tham số 'verbose'. Tham số dùng được: không có."},
        {press_keys(), "press_keys", R"({"keys": "a", "read-after": 1})",
         "halvenor_computer press_keys: tham số không khớp. Tham số dùng được: keys, repeat."},
        {press_keys(), "press_keys", R"({"keys": "a", "đọc_sau": 1})",
         "halvenor_computer press_keys: không có tham số 'đọc_sau'. Tham số dùng được: keys, "
         "repeat."},
        {press_keys(), "press_keys", R"({"keys": "ctrl + shift + t"})",
         R"({"keys":["ctrl","shift","t"],"repeat":1})"},
        {press_keys(), "press_keys", R"({"keys": "ctrl++"})", R"({"keys":["ctrl"],"repeat":1})"},
        {press_keys(), "press_keys", R"({"keys": ""})", R"({"keys":[],"repeat":1})"},
        {click(), "click", R"({"x": 1, "y": 2, "modifiers": " shift+ alt "})",
         R"({"x":1,"y":2,"button":"left","clicks":1,"modifiers":["shift","alt"]})"},
        {clean_up(), "clean_up", R"({"what": "temp, cache;recycle  bin"})",
         R"({"what":["temp","cache","recycle","bin"],"scan_only":false})"},
        {click(), "click", R"({"x": 10.5, "y": 11.5})",
         R"({"x":10,"y":12,"button":"left","clicks":1,"modifiers":null})"},
        {click(), "click", R"({"x": "abc", "y": 1})",
         "Tham số 'x' không hợp lệ ('abc'): phải là số nguyên."},
        {click(), "click", R"({"x": 1e300, "y": 1})",
         "Tham số 'x' không hợp lệ (1e+300): phải là số nguyên."},
        {click(), "click", R"({"x": 99999999999999999999, "y": 1})",
         "Tham số 'x' không hợp lệ (99999999999999999999): phải là số nguyên."},
        {click(), "click", R"({"x": 1, "y": 2, "button": "top"})",
         "Tham số 'button' không hợp lệ ('top'): chỉ nhận 'left', 'right', 'middle' hoặc "
         "'none'."},
        {click(), "click", R"({"button": "top", "x": "a", "y": 2})",
         "Tham số 'button' không hợp lệ ('top'): chỉ nhận 'left', 'right', 'middle' hoặc "
         "'none'."},
        {press_keys(), "press_keys", R"({"keys": [1]})",
         "Tham số 'keys' không hợp lệ ([1]): phải là chuỗi chữ."},
        {clean_up(), "clean_up", R"({"what": 5})",
         "Tham số 'what' không hợp lệ (5): phải là danh sách [...]."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.action, c.args, c.name), c.expected) << c.args;
    }
}

TEST(Call, HandlerRunsOnlyAfterBinding) {
    int runs = 0;
    Action h{"t", {required("a", Type::integer())}, [&runs](const Args&) {
                 ++runs;
                 return text_result("ok");
             }};
    EXPECT_THROW(call_action(h, json::Object{}, "t"), ToolError);
    EXPECT_THROW(call_action(h, json::parse(R"({"a": "x"})").as_object(), "t"), ToolError);
    EXPECT_EQ(runs, 0);
    call_action(h, json::parse(R"({"a": 1})").as_object(), "t");
    EXPECT_EQ(runs, 1);
}

TEST(Call, BadValueBecomesARefusalOtherErrorsPass) {
    Action bad{"t", {}, [](const Args&) -> Result { throw BadValue("KeyError", "'x'"); }};
    try {
        call_action(bad, {}, "click");
        FAIL();
    } catch (const ToolError& e) {
        EXPECT_STREQ(e.what(), "click: tham số không dùng được (KeyError: 'x').");
    }
    Action other{"t", {}, [](const Args&) -> Result { throw std::runtime_error("boom"); }};
    EXPECT_THROW(call_action(other, {}, "t"), std::runtime_error);
    Action refuses{"t", {}, [](const Args&) -> Result { throw ToolError("không"); }};
    EXPECT_THROW(call_action(refuses, {}, "t"), ToolError);
}

TEST(RoundFloats, HalvesGoToEvenAtAnyListDepth) {
    EXPECT_EQ(json::write_compact(round_floats(json::parse("[0.5, 1.5, 2.5, -1.5, [10.5, 3]]"))),
              "[0,2,2,-2,[10,3]]");
    EXPECT_EQ(json::write_compact(round_floats(json::parse("{\"a\": 1.5}"))), "{\"a\":1.5}");
    EXPECT_TRUE(round_floats(json::Value(1e300)).is_float());
}

}  // namespace
}  // namespace hdb::server

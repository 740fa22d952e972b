#include "json/parse.h"

#include "json/number_text.h"
#include "json/write.h"

#include <gtest/gtest.h>

#include <string>

namespace hdb::json {
namespace {

TEST(Parse, BuildsOrderedValues) {
    const Value v = parse(R"( {"z": 1, "a": [true, false, null, -2, 2.5, "t\u00e9\n"], "m": {}} )");
    ASSERT_TRUE(v.is_object());
    const Object& o = v.as_object();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o.members[0].first, "z");
    EXPECT_EQ(o.members[1].first, "a");
    EXPECT_EQ(o.members[2].first, "m");
    const Array& a = o.find("a")->as_array();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_TRUE(a[0].as_bool());
    EXPECT_FALSE(a[1].as_bool());
    EXPECT_TRUE(a[2].is_null());
    EXPECT_EQ(a[3].as_int(), -2);
    EXPECT_EQ(a[4].as_float(), 2.5);
    EXPECT_EQ(a[5].as_string(), "t\xc3\xa9\n");
    EXPECT_TRUE(o.find("m")->as_object().empty());
}

TEST(Parse, NumbersKeepTheirKind) {
    struct Case {
        const char* text;
        Kind kind;
        const char* big_digits;
    };
    const Case cases[] = {
        {"0", Kind::Int, nullptr},
        {"-0", Kind::Int, nullptr},
        {"9223372036854775807", Kind::Int, nullptr},
        {"-9223372036854775808", Kind::Int, nullptr},
        {"9223372036854775808", Kind::BigInt, "9223372036854775808"},
        {"18446744073709551615", Kind::BigInt, "18446744073709551615"},
        {"18446744073709551616", Kind::BigInt, "18446744073709551616"},
        {"-9223372036854775809", Kind::BigInt, "-9223372036854775809"},
        {"123456789012345678901234567890", Kind::BigInt, "123456789012345678901234567890"},
        {"1.0", Kind::Float, nullptr},
        {"1e2", Kind::Float, nullptr},
        {"-0.0", Kind::Float, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v = parse(c.text);
        EXPECT_EQ(v.kind(), c.kind);
        if (c.big_digits != nullptr) {
            EXPECT_EQ(v.as_big_int().digits, c.big_digits);
        }
    }
    EXPECT_EQ(parse("9223372036854775807").as_int(), INT64_MAX);
    EXPECT_EQ(parse("1e2").as_float(), 100.0);
}

// Decimal text is rounded correctly on every platform (expected: the shortest
// text of the nearest double).
TEST(Parse, FloatsRoundCorrectly) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.1", "0.1"},
        {"0.3", "0.3"},
        {"2.2250738585072014e-308", "2.2250738585072014e-308"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"4.9e-324", "5e-324"},
        {"9007199254740993.0", "9007199254740992.0"},
        {"123.456e-7", "1.23456e-05"},
        {"1.00000000000000011102230246251565404236316680908203125", "1.0"},
        {"1e23", "1e+23"},
        {"8.41e21", "8.41e+21"},
        {"-1.5E+10", "-15000000000.0"},
    };
    for (const auto& [text, repr] : cases) {
        EXPECT_EQ(float_repr(parse(text).as_float()), repr) << text;
    }
}

// A repeated key keeps the first key's place and the last value.
TEST(Parse, DuplicateKeysLastWins) {
    const Object o = parse(R"({"a": 1, "b": 2, "a": 3})").as_object();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o.members[0].first, "a");
    EXPECT_EQ(o.members[0].second, Value(3));
    EXPECT_EQ(o.members[1].first, "b");

    // Large objects take a different path for the look-up.
    std::string text = "{";
    for (int i = 0; i < 100; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    }
    text += R"("k5": "again", "k99": "last"})";
    const Object big = parse(text).as_object();
    ASSERT_EQ(big.size(), 100u);
    EXPECT_EQ(big.members[5].second, Value("again"));
    EXPECT_EQ(big.members[99].second, Value("last"));
    EXPECT_EQ(big.members[6].second, Value(6));
}

TEST(Parse, RefusesMalformedText) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{'a': 1}",
        "[1] x",
        "[1][2]",
        "01",
        "NaN",
        "1e400",  // beyond the double range
        "\"a",
        "\"tab\there\"",
        "\xEF\xBB\xBF{}",    // byte-order mark
        "\"\xC3\"",          // cut UTF-8 sequence
        "\"\xC0\xAF\"",      // overlong
        "\"\xED\xA0\x80\"",  // encoded surrogate
        "\"\xFF\"",
        "\"\\ud800\"",  // lone surrogate escape
        "[1 2]",
        "[,1]",
        "[1}",
        "{]",
        "{\"a\" 1}",
        "{\"a\":}",
        "{\"a\":1 \"b\":2}",
        "{1:2}",
        "{a\":1}",
        "{\"a\":1,b\":2}",
        "tru",
        "nulll",
        "-",
        "-a",
        "[-01]",
        "12a",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        std::string("[1]\0", 4),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse(text), ParseError);
    }
}

TEST(Parse, AcceptsEscapesAndSurrogatePairs) {
    EXPECT_EQ(parse(R"("\ud83d\ude00 \"\\\/\b\f\n\r\t")").as_string(),
              "\xF0\x9F\x98\x80 \"\\/\b\f\n\r\t");
    EXPECT_EQ(parse("\"Ti\xe1\xba\xbfng\"").as_string(), "Ti\xe1\xba\xbfng");
}

// Common text is read by a quick reader of its own, anything else by the
// general parser: a float beside a value sends the whole text to the
// general one, so each value is read both ways and must come out the same.
TEST(Parse, QuickAndGeneralReadingsAgree) {
    const std::string cases[] = {
        R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"status"}}})",
        R"( { "a" : [ 1 , -2 , 0 , -0 , 999999999999999999 , -999999999999999999 ] } )",
        "\t[\r\n[], {}, [[]], {\"\": {}}, true, false, null]\n",
        R"("\" \\ \/ \b \f \n \r \t \u00e9 \u20AC \u0000 \uFFFD")",
        "\"Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t \xc3\xa9 \xf0\x9f\x98\x80 \xef\xbf\xbd\"",
        R"({"a": 1, "b": 2, "a": {"c": [3]}})",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":"again","k16":"last"})",
        "123456789012345678",
        "\"\"",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const Value quick = parse("[" + text + "]");
        const Value general = parse("[" + text + ", 0.5]");
        ASSERT_EQ(general.as_array().size(), 2u);
        EXPECT_EQ(write_compact(quick.as_array()[0]), write_compact(general.as_array()[0]));
    }
}

TEST(Parse, EnforcesLimits) {
    EXPECT_THROW(parse("[1, 2, 3]", {.max_bytes = 8}), ParseError);
    EXPECT_NO_THROW(parse("[1, 2, 3]", {.max_bytes = 9}));

    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_NO_THROW(parse(nested(256)));
    EXPECT_THROW(parse(nested(257)), ParseError);
    EXPECT_NO_THROW(parse(R"({"a": {"b": 1}})", {.max_depth = 2}));
    EXPECT_THROW(parse(R"({"a": {"b": []}})", {.max_depth = 2}), ParseError);
    // Far deeper than the limit fails cleanly, without exhausting the stack.
    EXPECT_THROW(parse(nested(1000000), {.max_bytes = 4u << 20}), ParseError);
}

}  // namespace
}  // namespace hdb::json

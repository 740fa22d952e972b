#include "json/write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/parse.h"

namespace hdb::json {
namespace {

const Value& sample() {
    static const Value v(Object{{
        {"a", Array{1, 2.5, Object{{{"b", nullptr}, {"c", true}}}}},
        {"e", Array{}},
        {"f", Object{}},
        {"g", "x"},
    }});
    return v;
}

TEST(Write, ThreeStyles) {
    EXPECT_EQ(write_compact(sample()),
              R"({"a":[1,2.5,{"b":null,"c":true}],"e":[],"f":{},"g":"x"})");
    EXPECT_EQ(write_line(sample()),
              R"({"a": [1, 2.5, {"b": null, "c": true}], "e": [], "f": {}, "g": "x"})");
    EXPECT_EQ(
        write_indented(sample(), 2, "\r\n"),
        "{\r\n  \"a\": [\r\n    1,\r\n    2.5,\r\n    {\r\n      \"b\": null,\r\n      \"c\": "
        "true\r\n    }\r\n  ],\r\n  \"e\": [],\r\n  \"f\": {},\r\n  \"g\": \"x\"\r\n}");
    EXPECT_EQ(write_indented(Value(Array{}), 2, "\n"), "[]");
    EXPECT_EQ(write_indented(Value(7), 4, "\n"), "7");
    EXPECT_EQ(write_indented(Value(Array{1}), 0, "\n"), "[\n1\n]");
}

TEST(Write, EscapesStrings) {
    const Value s("a\"b\\c\n\r\t\b\f\x01\x1f\x7f/\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(
        write_line(s),
        "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f/\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"");
    EXPECT_EQ(write_line(s, true),
              R"("a\"b\\c\n\r\t\b\f\u0001\u001f\u007f/\u00e9\u20ac\ud83d\ude00")");
    EXPECT_EQ(write_compact(Value(std::string("nul\0", 4))), R"("nul\u0000")");
    // Keys are escaped too.
    EXPECT_EQ(write_line(Value(Object{{{"k\xc3\xa9\"", 1}}}), true), R"({"k\u00e9\"": 1})");
}

TEST(Write, InvalidUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(write_compact(Value("a\xff"
                                  "b")),
              "\"a\xef\xbf\xbd"
              "b\"");
    EXPECT_EQ(write_line(Value("a\xff"), true), R"("a\ufffd")");
}

// Text is looked at sixteen bytes at a time: each piece that needs care,
// placed at every character boundary of a text longer than one such block
// (plain ASCII, and Vietnamese, whose letters' sequences then fall across
// the blocks' edges) and at its end, is written as it is alone.
TEST(Write, EscapesAlikeWhereverTheyFallInPlainText) {
    struct Case {
        std::string piece;
        std::string as_is;  // without ascii_only
        std::string ascii;  // with ascii_only
    };
    const Case cases[] = {
        {"\"", "\\\"", "\\\""},
        {"\\", "\\\\", "\\\\"},
        {"\n", "\\n", "\\n"},
        {std::string(1, '\0'), "\\u0000", "\\u0000"},
        {"\x1f", "\\u001f", "\\u001f"},
        {"\x7f", "\x7f", "\\u007f"},
        {" ~", " ~", " ~"},
        {"\xc3\xa9", "\xc3\xa9", "\\u00e9"},
        {"\xe2\x82\xac", "\xe2\x82\xac", "\\u20ac"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\\ud83d\\ude00"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd", "\\ufffd"},
        // Invalid bytes from outside: each maximal invalid part is one U+FFFD.
        {"\xff", "\xef\xbf\xbd", "\\ufffd"},
        {"\xe2\x82", "\xef\xbf\xbd", "\\ufffd"},
        {"\xc3", "\xef\xbf\xbd", "\\ufffd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "\\ufffd\\ufffd\\ufffd"},
        {"\x80\xc3\xa9", "\xef\xbf\xbd\xc3\xa9", "\\ufffd\\u00e9"},
        // An escape and invalid bytes close after it.
        {"\"\xff", "\\\"\xef\xbf\xbd", "\\\"\\ufffd"},
    };
    // The texts around the pieces, a character and its ASCII form at a time.
    using Characters = std::vector<std::pair<std::string, std::string>>;
    Characters plain;
    for (const char ch : std::string("Zm9vYmFy+/0123456=")) {
        plain.emplace_back(std::string(1, ch), std::string(1, ch));
    }
    const Characters vietnamese = {
        {"T", "T"},
        {"\xe1\xbb\x95", "\\u1ed5"},
        {"n", "n"},
        {"g", "g"},
        {" ", " "},
        {"h", "h"},
        {"\xe1\xbb\xa3", "\\u1ee3"},
        {"p", "p"},
        {" ", " "},
        {"b", "b"},
        {"\xc3\xa1", "\\u00e1"},
        {"o", "o"},
        {" ", " "},
        {"\xc4\x91", "\\u0111"},
        {"\xc3\xa3", "\\u00e3"},
        {" ", " "},
        {"l", "l"},
        {"\xc6\xb0", "\\u01b0"},
        {"u", "u"},
    };
    for (const Characters& around : {plain, vietnamese}) {
        for (size_t at = 0; at <= around.size(); ++at) {
            std::string before, after, ascii_before, ascii_after;
            for (size_t k = 0; k < around.size(); ++k) {
                (k < at ? before : after) += around[k].first;
                (k < at ? ascii_before : ascii_after) += around[k].second;
            }
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.as_is << " after " << before);
                const Value text(before + c.piece + after);
                EXPECT_EQ(write_compact(text), "\"" + before + c.as_is + after + "\"");
                EXPECT_EQ(write_line(text, true),
                          "\"" + ascii_before + c.ascii + ascii_after + "\"");
            }
        }
    }
}

// Text that is well-formed UTF-8 is proved so and scanned for escapes in
// blocks of 64 bytes: each piece placed at every offset of an ASCII text
// longer than two blocks, and at its end, is written as it is alone. An
// ill-formed sequence anywhere makes the whole text be written by code point.
TEST(Write, PiecesAlikeAtEveryBlockOffset) {
    const auto fffd = [](int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += "\xef\xbf\xbd";
        }
        return out;
    };
    struct Case {
        std::string piece;
        std::string written;
    };
    const Case cases[] = {
        // Well-formed letters of each length, at the limits of the rare leads.
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xc2\x80\xdf\xbf", "\xc2\x80\xdf\xbf"},
        {"\xe1\xbb\x95\xe1\xbb\xa3", "\xe1\xbb\x95\xe1\xbb\xa3"},
        {"\xe0\xa0\x80\xed\x9f\xbf\xef\xbf\xbd", "\xe0\xa0\x80\xed\x9f\xbf\xef\xbf\xbd"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xf0\x90\x80\x80\xf1\x80\x80\x80\xf4\x8f\xbf\xbf",
         "\xf0\x90\x80\x80\xf1\x80\x80\x80\xf4\x8f\xbf\xbf"},
        // Ill-formed: overlong, too large, surrogate, truncated, stray.
        {"\xc0\x80", fffd(2)},
        {"\xc1\xbf", fffd(2)},
        {"\xe0\x9f\xbf", fffd(3)},
        {"\xed\xa0\x80", fffd(3)},
        {"\xf0\x8f\xbf\xbf", fffd(4)},
        {"\xf4\x90\x80\x80", fffd(4)},
        {"\xf5\x80\x80\x80", fffd(4)},
        {"\xf8\x80\x80\x80\x80", fffd(5)},
        {"\xff", fffd(1)},
        {"\xe1\xbb", fffd(1)},
        {"\xf0\x9f\x98", fffd(1)},
        {"\xc3", fffd(1)},
        {"\x80", fffd(1)},
        {"\xc3\xa9\xbf", "\xc3\xa9" + fffd(1)},
        {"\xe1\xc3\xa9", fffd(1) + "\xc3\xa9"},
        {"\xc3\"", fffd(1) + "\\\""},
        // Escapes, controls and DEL.
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n\r\t\b\f", "\\n\\r\\t\\b\\f"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01\x1f", "\\u0001\\u001f"},
        {"\x7f", "\x7f"},
        {" /~", " /~"},
        {"\xc3\xa9\"\xe1\xbb\x95\\", "\xc3\xa9\\\"\xe1\xbb\x95\\\\"},
    };
    const std::string filler =
        "iVBORw0KGgoAAAANSUhEUgAABQAAAALQCAIAAAD+/z9= Zm9vYmFy 0123456789 "
        "abcdefghijklmnopqrstuvwxyz "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ .,;:!?()[]{}<> C:/Users/Lan/Documents";
    ASSERT_GT(filler.size(), 140u);
    for (const Case& c : cases) {
        for (size_t at = 0; at <= filler.size(); ++at) {
            SCOPED_TRACE(testing::Message() << c.written << " at " << at);
            const std::string before = filler.substr(0, at), after = filler.substr(at);
            EXPECT_EQ(write_compact(Value(before + c.piece + after)),
                      "\"" + before + c.written + after + "\"");
        }
    }
}

// Long text is taken in chunks of a few kilobytes: letters and escapes fall
// across their edges at each offset of a line, plain runs longer than a
// block and than a chunk lie between escapes, and an ill-formed byte in a
// later chunk still sends the whole text the careful way.
TEST(Write, LongTextAcrossChunks) {
    const std::string line = "B\xe1\xba\xa3ng \"doanh thu\" \xe1\xbb\x9f D:\\C\xc3\xb4ng\x01\t\n";
    const std::string written =
        "B\xe1\xba\xa3ng \\\"doanh thu\\\" \xe1\xbb\x9f D:\\\\C\xc3\xb4ng\\u0001\\t\\n";
    const std::string run(100, 'a'), long_run(5000, 'b');
    for (size_t shift = 0; shift < line.size(); ++shift) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        std::string text(shift, 'x'), expected = "\"" + text;
        for (int k = 0; text.size() < 20000; ++k) {
            const std::string& plain = k == 50 ? long_run : k % 8 == 7 ? run : "";
            text += plain + line;
            expected += plain + written;
        }
        std::string out = "[";
        append_compact_string(out, text);
        EXPECT_EQ(out, "[" + expected + "\"");
        out = "[";
        append_compact_string(out, text + "\xe1\xbb");
        EXPECT_EQ(out, "[" + expected + "\xef\xbf\xbd\"");
    }
}

TEST(Write, NumbersInShortestForm) {
    const double inf = std::numeric_limits<double>::infinity();
    const Value v(Array{0, -5, INT64_MIN, BigInt{"123456789012345678901234567890"}, 1.0, 1e-05,
                        1e16, -0.0, std::nan(""), inf, -inf});
    EXPECT_EQ(write_compact(v),
              "[0,-5,-9223372036854775808,123456789012345678901234567890,1.0,1e-05,1e+16,-0.0,NaN,"
              "Infinity,-Infinity]");
}

TEST(Write, CompactTextParsesBackToTheSameValue) {
    const Value v = parse(
        R"({"name":"Ti\u1ebfng Vi\u1ec7t","n":[1,-2,3.25,18446744073709551616,1e+300],"o":{"x":null}})");
    EXPECT_EQ(parse(write_compact(v)), v);
    EXPECT_EQ(parse(write_line(v, true)), v);
    EXPECT_EQ(parse(write_indented(v, 2, "\r\n")), v);
}

}  // namespace
}  // namespace hdb::json
